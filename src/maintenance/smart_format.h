// The SMART report's text for each decoded page: the title block, every line of the layout, or the
// page's own "Device reports no ..." line when its version test failed.
#pragma once

#include <string>

#include "maintenance/smart_pages.h"

std::string formatLogDirectory(const SmartLogDirectory& log);
std::string formatSummaryErrorLog(const SmartSummaryErrorLog& log);
std::string formatSelfTestLog(const SmartSelfTestLog& log);
std::string formatComprehensiveErrorLog(const SmartComprehensiveErrorLog& log);
std::string formatExtendedErrorLog(const SmartExtendedErrorLog& log);
std::string formatExtendedSelfTestLog(const SmartExtendedSelfTestLog& log);
std::string formatAttributes(const SmartAttributes& attributes);

// Pieces of an attribute line: the 22-character name (nullptr for ids the report skips), the raw value
// text and the assessment.
const char* smartAttributeName(std::uint8_t id);
std::string smartRawValueText(const SmartAttribute& attribute);
const char* smartAssessment(const SmartAttribute& attribute);

// The self-test status and device state texts, by the decoded value (the status from bits 7:4, the state
// from bits 3:0 of the drive's byte).
const char* selfTestStatusText(std::uint8_t status);
const char* deviceStateText(std::uint8_t state);
