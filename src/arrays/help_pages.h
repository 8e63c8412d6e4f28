// The help pages of the array commands, each printed whole through "%s".
#pragma once

extern const char* const kCreateHelpPage;      // vezer -C
extern const char* const kDeleteHelpPage;      // vezer -D
extern const char* const kCreateCopyHelpPage;  // vezer -CC
extern const char* const kTransformHelpPage;   // vezer -T
extern const char* const kSplitHelpPage;       // vezer -S
