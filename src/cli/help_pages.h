// The help pages, one per top-level command, each printed whole through "%s". The array commands' and
// the follow command's pages live with their commands.
#pragma once

#include "arrays/help_pages.h"
#include "monitor/help_page_follow.h"

extern const char* const kTopLevelHelpPage;  // vezer -?
extern const char* const kManageHelpPage;    // vezer -M
