// Consistency check of a message catalogue, run by the tests over the real one: every entry has a
// template for every language, ids ascend, severities are 1-4, and every template's inserts are
// well formed and are, as a multiset, the English template's (a translation may reorder them).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "monitor/message_catalogue.h"

// One line per problem found ("message 1015 NLD: inserts differ from English"); empty when the
// catalogue is sound. A "%" or "!" outside a well-formed insert is a problem: no template uses
// either as plain text.
std::vector<std::string> checkCatalogue(std::span<const CatalogueEntry> catalogue);
