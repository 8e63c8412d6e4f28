/*
 * Supplies the number notations and RecordText, which accumulates one record's text in a string.
 * open and close add markup elements and track the depth, and each field method chooses between
 * the plain "tag value" form and a markup leaf through leaf(). In the plain form, driver texts get
 * NONE when empty and have "^" replaced by "_". Markup leaves receive the value without that
 * replacement. Line feeds and indentation are added only where the flags ask for them.
 */
#include "config/config_text_format.h"

#include <cinttypes>
#include <cstdio>

namespace {

bool isSeparator(char c) {
    // Only blank, line feed and carriage return count as separators; a tab is kept as text.
    return c == ' ' || c == '\n' || c == '\r';
}

// Returns true for the empty string as well, so empty and separator-only texts are treated alike.
bool isBlankText(const char* value) {
    for (const char* p = value; *p != '\0'; ++p) {
        if (!isSeparator(*p)) return false;
    }
    return true;
}

std::string caretsReplaced(const char* value) {
    std::string out(value);
    for (char& c : out) {
        if (c == '^') c = '_';
    }
    return out;
}

}  // namespace

std::string decimalText(std::int64_t value) {
    char out[24];
    // 24 bytes hold the 20 characters of the most negative 64-bit value plus the NUL.
    std::snprintf(out, sizeof out, "%" PRId64, value);
    return out;
}

std::string hex4Text(std::uint32_t value) {
    char out[16];
    // Only the low 16 bits are written, e.g. 0x12345 becomes 0x2345.
    std::snprintf(out, sizeof out, "0x%04x", value & 0xFFFFu);
    return out;
}

std::string hex8Text(std::uint32_t value) {
    char out[16];
    std::snprintf(out, sizeof out, "0x%08x", value);
    return out;
}

std::string hex16Text(std::uint64_t value) {
    char out[24];
    std::snprintf(out, sizeof out, "0x%016" PRIx64, value);
    return out;
}

std::string percentText(double value) {
    char out[64];
    std::snprintf(out, sizeof out, "%3.4f", value);
    return out;
}

void RecordText::indent() {
    // Adds two blanks per level, only in the non-compact form; only the markup paths call it.
    if (!flags_.compact) text_.append(static_cast<std::size_t>(2 * depth_), ' ');
}

void RecordText::open(const char* element) {
    if (!flags_.markup) return;
    indent();
    text_ += '<';
    text_ += element;
    text_ += '>';
    if (!flags_.compact) text_ += '\n';
    ++depth_;
}

void RecordText::close(const char* element) {
    if (!flags_.markup) return;
    // The depth drops before indenting so that the closing tag lines up with its opening tag.
    --depth_;
    indent();
    text_ += "</";
    text_ += element;
    text_ += '>';
    if (!flags_.compact) text_ += '\n';
}

void RecordText::leaf(const char* tag, const char* element, const std::string& plainValue,
                      const std::string& value, const char* plainAfter) {
    // Markup ignores tag and plainAfter and writes value, not plainValue.
    if (flags_.markup) {
        indent();
        text_ += '<';
        text_ += element;
        text_ += '>';
        text_ += value;
        text_ += "</";
        text_ += element;
        text_ += '>';
        if (!flags_.compact) text_ += '\n';
        return;
    }
    text_ += tag;
    text_ += ' ';
    text_ += plainValue;
    text_ += plainAfter;
}

void RecordText::field(const char* tag, const char* element, const std::string& value) {
    leaf(tag, element, value, value, " ");
}

void RecordText::bareText(const char* tag, const char* element, const char* value) {
    if (isBlankText(value)) {
        field(tag, element, "NONE");
        return;
    }
    leaf(tag, element, caretsReplaced(value), value, " ");
}

void RecordText::quotedText(const char* tag, const char* element, const char* value) {
    if (*value == '\0') {
        field(tag, element, "NONE");
        return;
    }
    leaf(tag, element, "^" + caretsReplaced(value) + "^", value, " ");
}

void RecordText::firmwareText(const char* tag, const char* element, const char* value) {
    if (isBlankText(value)) {
        // Blanks alone would leave the field without a value token and shift every later field.
        field(tag, element, "NONE");
        return;
    }
    std::string written(value);
    bool started = false;
    // Leading separators are kept, and each separator after the first other character becomes "_",
    // e.g. "  1.0 A" gives "  1.0_A". The markup leaf gets the same rewritten text.
    for (char& c : written) {
        if (!isSeparator(c)) {
            started = true;
        } else if (started) {
            c = '_';
        }
    }
    leaf(tag, element, caretsReplaced(written.c_str()), written, " ");
}

void RecordText::deviceNameText(const char* tag, const char* element, const char* value) {
    if (*value == '\0') {
        field(tag, element, "NONE");
        return;
    }
    // Two blanks follow the quoted name, while the NONE case goes through field and gets one.
    leaf(tag, element, "^" + caretsReplaced(value) + "^", value, "  ");
}

void RecordText::buildText(const char* tag, const char* element, const char* value) {
    if (isBlankText(value)) {
        // Unlike the other empty cases, NONE here gets no trailing blank, and it is written in
        // markup too.
        leaf(tag, element, "NONE", "NONE", "");
        return;
    }
    leaf(tag, element, caretsReplaced(value), value, "");
}

void RecordText::looseLineBreak() {
    if (!flags_.markup && !flags_.compact) text_ += '\n';
}

void RecordText::endLine() {
    if (!flags_.markup) text_ += '\n';
}
