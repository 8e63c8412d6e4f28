/*
 * Turns the tokenizer's stream of tag and value tokens into a ConfigSnapshot. run takes one
 * top-level token at a time, and dispatch passes it to the reader for its record tag. Each reader
 * pulls its fields in a fixed order through valueOf and the typed helpers; a token that matches no
 * tag is skipped. State carries across records: current_ is the logical device that later LE: and
 * SP: records fill, lastRoute_ decides whether an LD: record opens a new array slot, and
 * handedBack_ lets a reader return one token it read too far. Any false return stops the parse,
 * and run records where it stopped in the error.
 */
#include "config/snapshot_parser.h"

#include <cstring>
#include <memory>
#include <new>

#include "config/snapshot_values.h"

namespace {

// A null token, which the tokenizer returns at the end of the text, never matches, so running out
// of text reads as a missing tag.
bool equals(const char* token, const char* tag) {
    return token != nullptr && std::strcmp(token, tag) == 0;
}

// Walks the tokens of one text into one snapshot. Every record reader returns false at a syntax error.
class SnapshotParser {
  public:
    // current_ starts at the first part of the first slot, so LE: or SP: records that come before
    // any LD: are written there even though no slot is counted yet.
    SnapshotParser(ConfigTokenizer* tokenizer, ConfigSnapshot* snapshot)
        : tokenizer_(tokenizer), snapshot_(snapshot), current_(&snapshot->Arrays[0].Parts[0]) {}

    const SnapshotLoadError& error() const { return error_; }

    int run() {
        ConfigSnapshot& s = *snapshot_;
        // Only the counts are reset; record contents from an earlier load stay until a record
        // overwrites them.
        s.ControllerCount = 0;
        s.DiskCount = 0;
        s.ArrayCount = 0;
        s.SepCount = 0;
        for (;;) {
            const char* token = topLevelToken();
            // The end of the text and "Done:" both count as success, so a text that stops between
            // records returns 1.
            if (token == nullptr || equals(token, "Done:")) return 1;
            // Cleared for each record so that an error names only the record being read.
            record_ = "";
            recordNumber_ = -1;
            field_ = "";
            if (!dispatch(token)) {
                // tooLarge has already set kTooLarge, and that is kept; any other false return is
                // a syntax error.
                if (error_.problem == SnapshotProblem::kNone) error_.problem = SnapshotProblem::kSyntax;
                error_.record = record_;
                error_.recordNumber = recordNumber_;
                error_.field = field_;
                error_.textOffset = tokenizer_->position;
                return 0;
            }
        }
    }

  private:
    const char* next() { return nextConfigToken(tokenizer_); }

    // A record that read one token past its end hands it back to the top level.
    const char* topLevelToken() {
        // The handed-back token is still in tokenizer_->token because nothing has been read since.
        if (handedBack_) {
            handedBack_ = false;
            return tokenizer_->token;
        }
        return next();
    }
    void handBack() { handedBack_ = true; }

    bool dispatch(const char* token) {
        static const char* const kRecordTags[] = {
            "BufferSize:", "CO:", "CD:", "PD:", "LD:", "LE:", "SP:", "PA:", "SEP:"};
        // The tags are distinct, so at most one matches and record_ stays "" for a token that is
        // skipped.
        for (const char* tag : kRecordTags)
            if (equals(token, tag)) record_ = tag;
        // The value is read and discarded; only a missing value fails.
        if (equals(token, "BufferSize:")) return next() != nullptr;
        if (equals(token, "CO:")) return groupHeader();
        if (equals(token, "CD:")) return controllerRecord();
        if (equals(token, "PD:")) return diskRecord();
        if (equals(token, "LD:")) return logicalDeviceRecord();
        if (equals(token, "LE:")) return elementRecord();
        if (equals(token, "SP:")) return spareRecord();
        if (equals(token, "PA:")) return parentRecord();
        if (equals(token, "SEP:")) return sepRecord();
        // Only this one token is consumed, so a skipped token's value comes back to run as its own
        // top-level token.
        return true;  // anything else is skipped
    }

    // Expect tag, then return its value token (null when either is missing).
    const char* valueOf(const char* tag) {
        // Set before reading, so a missing tag or value is reported under this field.
        field_ = tag;
        // A wrong token is consumed, not handed back.
        if (!equals(next(), tag)) return nullptr;
        return next();
    }
    bool skip(const char* tag) { return valueOf(tag) != nullptr; }
    // A field value that does not read is 0, as a "%d" or "%x" read leaves it: only a missing tag or
    // value stops the parse.
    bool decimal(const char* tag, std::int32_t* out) {
        const char* v = valueOf(tag);
        if (v != nullptr) (void)parseDecimalValue(v, out);
        return v != nullptr;
    }
    bool hex64(const char* tag, std::uint64_t* out) {
        const char* v = valueOf(tag);
        if (v != nullptr) (void)parseHex64Value(v, out);
        return v != nullptr;
    }
    bool hex32(const char* tag, std::uint32_t* out) {
        const char* v = valueOf(tag);
        if (v != nullptr) (void)parseHex32Value(v, out);
        return v != nullptr;
    }
    bool hex16(const char* tag, std::uint16_t* out) {
        const char* v = valueOf(tag);
        if (v != nullptr) (void)parseHex16Value(v, out);
        return v != nullptr;
    }
    bool real(const char* tag, float* out) {
        const char* v = valueOf(tag);
        if (v != nullptr) (void)parseRealValue(v, out);
        return v != nullptr;
    }
    template <std::size_t N>
    bool text(const char* tag, char (&out)[N]) {
        const char* v = valueOf(tag);
        // N is the whole array width, terminator included, so copyTextValue cuts to N - 1
        // characters.
        if (v != nullptr) copyTextValue(v, out, N);
        return v != nullptr;
    }
    // An optional field: when the next token is not tag, that token is dropped.
    template <std::size_t N>
    bool optionalText(const char* tag, char (&out)[N]) {
        field_ = tag;
        const char* t = next();
        // An absent tag returns true without a value, and out keeps what it held.
        if (!equals(t, tag)) return true;
        const char* v = next();
        if (v != nullptr) copyTextValue(v, out, N);
        return v != nullptr;
    }
    bool optionalHex64(const char* tag, std::uint64_t* out) {
        field_ = tag;
        const char* t = next();
        // The caller's record has already been reset, so an absent ID: or LS: leaves the field at
        // zero.
        if (!equals(t, tag)) return true;
        const char* v = next();
        if (v != nullptr) (void)parseHex64Value(v, out);
        return v != nullptr;
    }
    // Notes that the configuration holds more than the snapshot's table has room for; returns false.
    bool tooLarge(SnapshotTable table, std::uint32_t capacity, std::int32_t array = -1) {
        // Setting the problem here keeps run from changing it to kSyntax.
        error_.problem = SnapshotProblem::kTooLarge;
        error_.table = table;
        error_.capacity = capacity;
        error_.array = array;
        return false;
    }
    // The array number of the current logical device, -1 before the first one of this load.
    std::int32_t currentArray() const { return haveLastRoute_ ? lastRoute_ : -1; }

    // The record number after a record tag: it must convert and lie in [0, limit). The writer numbers
    // records from 0 in the driver's order, so a number past the room means more records than fit.
    bool recordNumber(std::uint32_t limit, std::uint32_t* out, SnapshotTable table, std::int32_t array = -1) {
        // An empty field_ in the error marks the record number as the place of failure.
        field_ = "";
        const char* v = next();
        std::int32_t number = 0;
        // Unlike a field value, a record number that does not convert stops the parse.
        if (v == nullptr || !parseDecimalValue(v, &number)) return false;
        recordNumber_ = number;
        // A negative number is a syntax error, and only a number past the room is too large: with
        // limit 65, "PD: 65" gives kTooLarge with capacity 65.
        if (number < 0) return false;
        if (static_cast<std::uint32_t>(number) >= limit) return tooLarge(table, limit, array);
        *out = static_cast<std::uint32_t>(number);
        return true;
    }

    bool groupHeader() {
        // The first next() reads the header's own value; that value, GE: and NM: are all
        // discarded.
        if (next() == nullptr || !skip("GE:") || !skip("NM:")) return false;
        // The build text belongs to the controller the next controller record fills.
        const std::uint32_t k = snapshot_->ControllerCount;
        // k is the slot the next CD: record fills; once every slot is used, BN: is still read but
        // not stored.
        if (k < kSnapshotMaxControllers) return text("BN:", snapshot_->Controllers[k].Build);
        return skip("BN:");
    }

    // The group header put the build text into the controller record before the record itself came.
    static void resetKeepingBuild(SnapshotController* c) {
        // The build text is copied out because the value reset clears the whole record.
        char build[sizeof c->Build];
        std::memcpy(build, c->Build, sizeof build);
        *c = SnapshotController{};
        std::memcpy(c->Build, build, sizeof build);
    }

    bool controllerRecord() {
        ConfigSnapshot& s = *snapshot_;
        const bool hasRoom = s.ControllerCount < kSnapshotMaxControllers;
        SnapshotController dropped{};
        // With no room left, the record is read into a local copy so its tokens are consumed and
        // checked, and nothing is stored.
        SnapshotController& c = hasRoom ? s.Controllers[s.ControllerCount] : dropped;
        resetKeepingBuild(&c);
        const char* v = next();
        if (v == nullptr) return false;
        (void)parseDecimalValue(v, &c.Number);
        if (!text("CN:", c.Name) || !hex64("CSN:", &c.SerialNumber) || !text("BB:", c.BiosBuild) ||
            !hex64("MX:", &c.MaxArraySize) || !decimal("NP:", &c.NumberOfPorts) ||
            !hex16("VI:", &c.PciVendorID) || !hex16("DI:", &c.PciDeviceID) ||
            !hex16("SVI:", &c.PciSubVendorID) || !hex16("SDI:", &c.PciSubDeviceID) ||
            !optionalHex64("ID:", &c.ID)) {
            return false;
        }
        // The controller is counted only after every field has been read; a record that fails
        // keeps its partial data in an uncounted slot.
        if (hasRoom) ++s.ControllerCount;
        return true;
    }

    void countDisk() {
        // The count stops at 65, and a record number seen twice counts twice.
        if (snapshot_->DiskCount < kSnapshotMaxDisks) ++snapshot_->DiskCount;
    }

    bool diskRecord() {
        std::uint32_t d = 0;
        if (!recordNumber(kSnapshotMaxDisks, &d, SnapshotTable::kDisks)) return false;
        // recordNumber limited d to 0 to 64, so d indexes Disks directly.
        SnapshotDisk& disk = snapshot_->Disks[d];
        const char* type = valueOf("TY:");
        if (type == nullptr) return false;
        static const char* const kTypes[] = {"Disk", "Unknown", "Legacy", "Core", "Promise"};
        bool known = false;
        for (const char* name : kTypes) known = known || equals(type, name);
        // The record is left as an earlier load filled it, and the rest of its tokens reach run
        // one at a time.
        if (!known) return true;  // abandoned: not counted, the rest is read at the top level
        // The record is cleared only once its type is known.
        disk = SnapshotDisk{};
        copyTextValue(type, disk.Type, sizeof disk.Type);
        if (!text("ST:", disk.State) || !hex64("ID:", &disk.ID) || !text("NM:", disk.Name)) return false;

        field_ = "CD:";
        const char* t = next();
        // For any token other than CD:, the disk ends here and that token is handed back to start
        // the next record.
        if (!equals(t, "CD:")) {
            // The short form written for the group's own device.
            countDisk();
            if (t != nullptr) handBack();
            return true;
        }
        const char* v = next();
        if (v == nullptr) return false;
        (void)parseDecimalValue(v, &disk.Controller);
        if (!decimal("CH:", &disk.Channel) || !decimal("RT:", &disk.CoreRoute) ||
            !decimal("HD:", &disk.DeviceRoute) || !hex32("FE:", &disk.Features)) {
            return false;
        }
        const char* spare = valueOf("GS:");
        // Any value other than exactly "Y" or "N", or no value at all, is a syntax error.
        if (equals(spare, "Y")) {
            disk.GlobalSpare = 1;
        } else if (equals(spare, "N")) {
            disk.GlobalSpare = 0;
        } else {
            return false;
        }
        if (!hex64("SI:", &disk.Capacity) || !optionalHex64("LS:", &disk.LargestFreeSpace) ||
            !optionalHex64("TS:", &disk.TotalFreeSpace) || !text("MO:", disk.Model) ||
            !text("SN:", disk.SerialNumber)) {
            return false;
        }
        disk.FirmwareRevision[0] = '\0';
        if (!text("FW:", disk.FirmwareRevision) || !hex32("PT:", &disk.PortType) ||
            !text("VI:", disk.VendorID)) {
            return false;
        }
        countDisk();
        return true;
    }

    bool logicalDeviceRecord() {
        ConfigSnapshot& s = *snapshot_;
        std::uint32_t number = 0;
        // The record number only gets bounds-checked; slots are assigned in the order records
        // appear.
        if (!recordNumber(kSnapshotMaxArrays, &number, SnapshotTable::kArrays)) return false;  // not stored
        // The fields are read into locals first because the slot to write depends on HD:, which
        // comes last of them.
        char state[sizeof(SnapshotLogicalDevice::State)] = {};
        char name[sizeof(SnapshotLogicalDevice::Name)] = {};
        char osName[sizeof(SnapshotLogicalDevice::OSName)] = {};
        std::uint64_t id = 0;
        std::int32_t coreRoute = 0;
        std::int32_t deviceRoute = 0;
        if (!text("ST:", state) || !hex64("ID:", &id) || !text("NM:", name) || !text("OSN:", osName) ||
            !decimal("RT:", &coreRoute) || !decimal("HD:", &deviceRoute)) {
            return false;
        }

        // A record with the same device route as the one just completed is the second part of its slot.
        std::uint32_t slot = 0;
        std::int32_t part = 0;
        // Routes 3, 3, 4 give slot 0 part 0, slot 0 part 1, then slot 1 part 0.
        if (haveLastRoute_ && deviceRoute == lastRoute_ && s.ArrayCount > 0) {
            slot = s.ArrayCount - 1;
            part = 1;
        } else {
            if (s.ArrayCount >= kSnapshotMaxArrays)
                return tooLarge(SnapshotTable::kArrays, kSnapshotMaxArrays);
            slot = s.ArrayCount++;
            // A counted slot always has a part, even when the record fails further on.
            s.Arrays[slot].PartCount = 1;
        }
        SnapshotLogicalDevice& ld = s.Arrays[slot].Parts[part];
        // The whole part is cleared, including its Elements, Spares and SpareCount.
        std::memset(&ld, 0, sizeof ld);
        copyTextValue(osName, ld.OSName, sizeof ld.OSName);
        copyTextValue(state, ld.State, sizeof ld.State);
        ld.ID = id;
        ld.CoreRoute = coreRoute;
        copyTextValue(name, ld.Name, sizeof ld.Name);
        ld.DeviceRoute = deviceRoute;
        ld.SpareCount = 0;

        if (!hex64("SI:", &ld.Capacity) || !decimal("1ST:", &ld.FirstCount) ||
            !decimal("2ND:", &ld.SecondCount) || !text("CA:", ld.Cache) || !text("TY:", ld.Type) ||
            !hex32("GE:", &ld.Generation) || !hex64("TPST:", &ld.TransformProtectStart) ||
            !decimal("TPSI:", &ld.TransformProtectSize) || !real("TPC:", &ld.TransformPercentComplete) ||
            !decimal("TP:", &ld.TaskPriority) || !text("TTY:", ld.TransformType) ||
            !optionalText("TST:", ld.TransformState) || !decimal("DS:", &ld.DistributedSpareCount) ||
            !decimal("PRE:", &ld.PreferredLogicalElement) || !hex32("AT:", &ld.Attributes)) {
            return false;
        }
        ld.ReferenceCount = 0;
        if (!decimal("RC:", &ld.ReferenceCount) || !hex64("CF:", &ld.CopyFromID) ||
            !hex64("CT:", &ld.CopyToID) || !text("DP:", ld.DeviceName)) {
            return false;
        }
        // A second part becomes valid only after all its fields are read; if it fails, the slot
        // keeps PartCount 1.
        s.Arrays[slot].PartCount = part + 1;
        lastRoute_ = deviceRoute;
        haveLastRoute_ = true;
        // The LE: and SP: records that follow attach to this part.
        current_ = &ld;
        return true;
    }

    bool elementRecord() {
        std::uint32_t e = 0;
        // The element number is the index itself; elements are cleared one by one, so numbers the
        // text skips keep old contents.
        if (!recordNumber(kSnapshotMaxElements, &e, SnapshotTable::kMembers, currentArray())) return false;
        SnapshotElement& el = current_->Elements[e];
        el = SnapshotElement{};
        if (!decimal("RT:", &el.CoreRoute) || !decimal("HD:", &el.DeviceRoute) || !hex64("ID:", &el.ID) ||
            !hex64("SO:", &el.Offset) || !hex64("SS:", &el.Size) || !hex64("DO:", &el.DataOffset) ||
            !hex64("DS:", &el.DataSize)) {
            return false;
        }
        field_ = "ER:";
        const char* t = next();
        // ER: is optional; without it the error text is left empty and the token read is handed
        // back.
        if (equals(t, "ER:")) {
            const char* v = next();
            if (v == nullptr) return false;
            copyTextValue(v, el.Error, sizeof el.Error);
            return true;
        }
        el.Error[0] = '\0';
        if (t != nullptr) handBack();
        return true;
    }

    bool spareRecord() {
        SnapshotLogicalDevice& ld = *current_;
        // SpareCount was zeroed when the part was filled, so the 16th spare of one device gives
        // kTooLarge with capacity 15.
        if (ld.SpareCount < 0 || static_cast<std::uint32_t>(ld.SpareCount) >= kSnapshotMaxSpares)
            return tooLarge(SnapshotTable::kSpares, kSnapshotMaxSpares, currentArray());
        SnapshotSpare& sp = ld.Spares[ld.SpareCount];
        // The value after SP: is skipped, not checked as a record number.
        if (next() == nullptr || !decimal("RT:", &sp.CoreRoute) || !decimal("HD:", &sp.DeviceRoute) ||
            !hex64("ID:", &sp.ID)) {
            return false;
        }
        // A spare is counted only when all three of its fields have been read.
        ++ld.SpareCount;
        return true;
    }

    // Parent records are checked for their tags and then discarded; nothing is stored.
    bool parentRecord() { return next() != nullptr && skip("RT:") && skip("HD:") && skip("ID:"); }

    bool sepRecord() {
        std::uint32_t n = 0;
        if (!recordNumber(kSnapshotMaxSeps, &n, SnapshotTable::kEnclosures)) return false;
        SnapshotSep& sep = snapshot_->Seps[n];
        sep = SnapshotSep{};
        if (!hex64("ID:", &sep.ID) || !text("NM:", sep.Name) || !text("VID:", sep.Vendor) ||
            !text("PID:", sep.Product) || !text("REV:", sep.Revision) || !text("SN:", sep.SerialNumber)) {
            return false;
        }
        // The count stops at 16, as DiskCount does for disks.
        if (snapshot_->SepCount < kSnapshotMaxSeps) ++snapshot_->SepCount;
        return true;
    }

    ConfigTokenizer* tokenizer_;
    ConfigSnapshot* snapshot_;
    SnapshotLogicalDevice* current_;  // where "LE:" and "SP:" records go
    // Set by handBack; at most one token can be waiting at a time.
    bool handedBack_ = false;
    // Stays false until the first LD: record of this parse completes, so the first LD: record
    // always opens a new slot.
    bool haveLastRoute_ = false;
    std::int32_t lastRoute_ = 0;
    // Where the parse is, for the error: the record's tag and number and the field being read.
    const char* record_ = "";
    std::int64_t recordNumber_ = -1;
    const char* field_ = "";
    SnapshotLoadError error_;
};

}  // namespace

int parseConfigSnapshot(ConfigTokenizer* tokenizer, ConfigSnapshot* snapshot, SnapshotLoadError* error) {
    // A missing tokenizer or snapshot is reported as kNoText and leaves the snapshot untouched.
    if (tokenizer == nullptr || snapshot == nullptr) {
        if (error != nullptr) *error = SnapshotLoadError{SnapshotProblem::kNoText};
        return 0;
    }
    SnapshotParser parser(tokenizer, snapshot);
    const int result = parser.run();
    // The error is copied on success too, where its problem is kNone.
    if (error != nullptr) *error = parser.error();
    return result;
}

int parseConfigSnapshotText(const char* text, std::uint32_t length, ConfigSnapshot* snapshot,
                            SnapshotLoadError* error) {
    if (error != nullptr) *error = SnapshotLoadError{SnapshotProblem::kNoText};
    if (snapshot == nullptr) return 0;
    // Lowering the length by one keeps length + 1 from wrapping to 0, so the capacity is at least
    // 1.
    if (length == UINT32_MAX) --length;
    // The token buffer is one byte larger than the text, so even a token that spans the whole text
    // fits with its terminator.
    const std::uint32_t capacity = length + 1;
    std::unique_ptr<char[]> token(new (std::nothrow) char[capacity]);
    // If the allocation fails, the function returns 0 and error keeps the kNoText it was given
    // above.
    if (!token) return 0;
    ConfigTokenizer tokenizer;
    startConfigTokenizer(&tokenizer, text, length, token.get(), capacity);
    return parseConfigSnapshot(&tokenizer, snapshot, error);
}
