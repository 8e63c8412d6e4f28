// The follow command's help page, printed whole through "%s".
#pragma once

extern const char* const kFollowHelpPage;  // vezer -F
