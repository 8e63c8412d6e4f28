// The manage command's help page ("vezer -M -?"), printed whole through "%s".
#pragma once

extern const char* const kManageHelpPage;  // vezer -M
