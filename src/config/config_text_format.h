// Builds the text of one configuration record in the plain or the markup form: the field notations, the
// "^" marks and the element nesting live here, the record writers only say which fields come in which
// order.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_text.h"

// Number notations of the text.
std::string decimalText(std::int64_t value);
std::string hex4Text(std::uint32_t value);   // "0x" and 4 lower-case digits
std::string hex8Text(std::uint32_t value);   // "0x" and 8
std::string hex16Text(std::uint64_t value);  // "0x" and 16
std::string percentText(double value);       // four decimals, at least three characters wide

class RecordText {
  public:
    // depth is the indentation level of the markup elements this record opens (1 for a record under the
    // root, 2 for an element of a logical device).
    RecordText(const ConfigTextFlags& flags, int depth) : flags_(flags), depth_(depth) {}

    // Markup only: opens or closes a containing element (<name> ... </name>).
    void open(const char* element);
    void close(const char* element);

    // A value already written in its notation (numbers, fixed names).
    void field(const char* tag, const char* element, const std::string& value);
    // A text from the driver written bare in the plain form: NONE when empty or only separators, "^" as
    // "_" so that it cannot open a quoted token.
    void bareText(const char* tag, const char* element, const char* value);
    // A text that may hold blanks: between "^" marks in the plain form ("^" inside as "_"), NONE when empty.
    void quotedText(const char* tag, const char* element, const char* value);
    // A firmware revision: bare, its leading blanks kept and every later separator written as "_".
    void firmwareText(const char* tag, const char* element, const char* value);
    // The device name closing a logical device line: "^name^" and two blanks, or "NONE" and one.
    void deviceNameText(const char* tag, const char* element, const char* value);
    // The group's build text: bare and followed directly by the line feed that ends the group line.
    void buildText(const char* tag, const char* element, const char* value);

    // Plain form: the extra line break of the non-compact variant.
    void looseLineBreak();
    // Plain form: the line feed ending a record's line.
    void endLine();

    const std::string& text() const { return text_; }

  private:
    void leaf(const char* tag, const char* element, const std::string& plainValue, const std::string& value,
              const char* plainAfter);
    void indent();

    ConfigTextFlags flags_;
    int depth_;
    std::string text_;
};
