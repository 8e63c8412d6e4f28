// The SMART report as a JSON document ("-M -sg --json", schema "vezer.smart/1"): every log and the
// attribute values of each disk, with what the text leaves out (the attributes' worst values and flags,
// the raw values as numbers). docs/json.md describes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/json_writer.h"

inline constexpr char kSmartSchema[] = "vezer.smart/1";

// Builds one group's object, {"group": N, "disks": [...]}, as the report walks the disks.
class SmartJson {
  public:
    explicit SmartJson(std::uint32_t group);
    void beginDisk(int number);
    // The disk is not asked: "foreign" (another vendor's RAID disk) or "sas" (SMART is for ATA disks).
    void skipDisk(const char* reason);
    // Decodes reply (length bytes) as report number report (0 to 6) and adds it.
    void addReport(int report, const unsigned char* reply, std::size_t length);
    // The driver refused report number report with status; the disk's later reports were not asked.
    void failedReport(int report, std::uint32_t status);
    void endDisk();
    std::string finish();

  private:
    JsonWriter json_;
    bool skipped_ = false;
    const char* skipReason_ = nullptr;
};
