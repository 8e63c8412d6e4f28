// The help pages, one per top-level command, each printed whole through "%s".
#pragma once

extern const char* const kTopLevelHelpPage;    // vezer -?
extern const char* const kManageHelpPage;      // vezer -M
extern const char* const kCreateHelpPage;      // vezer -C
extern const char* const kDeleteHelpPage;      // vezer -D
extern const char* const kCreateCopyHelpPage;  // vezer -CC
extern const char* const kTransformHelpPage;   // vezer -T
extern const char* const kSplitHelpPage;       // vezer -S
extern const char* const kFollowHelpPage;      // vezer -F
