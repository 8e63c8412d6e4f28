// The help pages, one per top-level command, each printed whole through "%s". The commands' own pages live
// with their commands; the top-level page is the entry point's.
#pragma once

#include "arrays/help_pages.h"
#include "manage/help_page_manage.h"
#include "monitor/help_page_follow.h"

extern const char* const kTopLevelHelpPage;  // vezer -?
