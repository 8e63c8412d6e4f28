// The configuration text writer on a small system decoded from hand-built reply bytes: the exact plain
// text, the markup form, the capacity rules, the values that need "^" marks, and the round trip through
// the snapshot parser.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/kx_core.h"
#include "config/reply_fixture_test.h"
#include "config/snapshot.h"
#include "config/snapshot_parser.h"

namespace {

// The records of this test's small system, written with the reply fixture's field writers: fewer fields
// than the fixture's own records fill, so that the text shows which ones the writer reads.
class Reply : public ReplyFixture {
  public:
    // Every decode of this fixture sees generation 7, which the Core line shows as "GE: 7".
    Reply() { generation(7); }

    // A 128-byte controller record. Comparing with the expected text: the name at 36 becomes CN
    // and the BIOS build at 56 becomes BB. 0x1000 at 88 becomes MX, 0xABC at 96 becomes CSN, and 8
    // at 104 becomes NP. The 16-bit words at 108, 110, 116 and 118 become VI, DI, SVI and SDI, and
    // the 64-bit value at 120 becomes ID.
    std::uint32_t controller(const std::string& name, const std::string& bios) {
        const std::uint32_t at = take(128);
        u32(at, 9662);
        text(at + 36, name);
        text(at + 56, bios);
        u64(at + 88, 0x1000);
        u64(at + 96, 0xABC);
        u32(at + 104, 8);
        u16(at + 108, 0x1022);
        u16(at + 110, 0x7805);
        u32(at + 112, 0);
        u16(at + 116, 0x1043);
        u16(at + 118, 0x8442);
        u64(at + 120, 0x500605B000000001ull);
        return at;
    }

    // A 256-byte physical device record: ID at 4, the route at 12, and the type at 36. The route
    // shows as HD and as DeviceN in the path name. In the expected text 4609 shows as Core and
    // 4608 as Disk. The identity text sits at 136. Callers fill the other fields by offset.
    std::uint32_t physical(std::uint64_t id, std::uint16_t route, std::uint32_t type,
                           const std::string& identity) {
        const std::uint32_t at = take(256);
        u32(at, 9660);
        u64(at + 4, id);
        u16(at + 12, route);
        u32(at + 36, type);
        u32(at + 44, 0x3000);
        text(at + 136, identity);
        return at;
    }

    // A logical device of first x second elements, its parents and spares, at their record offsets.
    std::uint32_t logical(std::uint64_t id, std::uint16_t route, std::uint32_t first, std::uint32_t second,
                          std::uint32_t parents, std::uint32_t spares) {
        // Elements follow the 512-byte header at 64 bytes each, then parents and spares at 16
        // bytes each. For smallSystem's 1 x 2 array with one parent and one spare that is 512 +
        // 128 + 32 = 672 bytes, also stored at 144.
        const std::uint32_t size = 512 + first * second * 64 + (parents + spares) * 16;
        const std::uint32_t at = take(size);
        u32(at, 9661);
        u32(at + 8, 512);
        u32(at + 12, 7158);
        u64(at + 44, id);
        u16(at + 52, route);
        u64(at + 80, 0x8000);
        u64(at + 96, 0x100000005ull);
        // The element count at 104 is first times second, and the text shows first and second as
        // "1ST:" and "2ND:".
        u32(at + 104, first * second);
        u32(at + 108, first);
        u32(at + 112, second);
        u32(at + 116, parents);
        u32(at + 128, 0x80000000u);
        u32(at + 140, spares);
        u32(at + 144, size);
        // 12345 at 148 shows in the text as TPC: 12.3450. 0x10203 at 152 shows as AT: 0x0203, only
        // its low 16 bits.
        u32(at + 148, 12345);
        u32(at + 152, 0x10203);
        u32(at + 164, 1);
        u32(at + 168, 50);
        text(at + 176, "My Array");
        u32(at + 208, 1);
        return at;
    }
    // Offset of the i-th 64-byte slot after the header. With i equal to the element count it gives
    // the first parent slot, which is how smallSystem uses index 2.
    static std::uint32_t elementAt(std::uint32_t record, std::uint32_t i) { return record + 512 + 64 * i; }

    // A 64-byte SEP record whose vendor, product and revision texts become VID, PID and REV. The
    // "^" in the product comes out as "_".
    std::uint32_t sep(std::uint64_t id, std::uint16_t route) {
        const std::uint32_t at = take(64);
        u32(at, 9663);
        u64(at + 4, id);
        u16(at + 12, route);
        text(at + 20, "ACME");
        text(at + 28, "Encl ^ 12");
        text(at + 44, "0001");
        return at;
    }
};

// Pads with blanks up to width. s must be no longer than width, or the subtraction wraps.
std::string padded(const std::string& s, std::size_t width) {
    return s + std::string(width - s.size(), ' ');
}

// One controller, the group's own device, one disk, a RAID1 with a spare and a parent, one SEP.
Reply smallSystem() {
    Reply r;
    r.controller("RC 2000 Pro", "BIOS 1.0+3a");
    r.physical(0x10, 0, 4609, "CORE-IDENT");
    const std::uint32_t disk =
        r.physical(0x11, 12, 4608, padded("WDC WD40^EFRX", 40) + padded("WX1234", 20) + "01");
    // Capacity, feature bits, port type, firmware, largest and total free space, and vendor text.
    // These appear as SI, FE, PT, FW, LS, TS and VI.
    r.u64(disk + 28, 0x100000);
    r.u32(disk + 84, 3);
    r.u32(disk + 88, 2);
    r.text(disk + 128, "  1A 2");
    r.u64(disk + 200, 0x800);
    r.u64(disk + 208, 0x900);
    r.text(disk + 216, "ATA");
    const std::uint32_t ld = r.logical(0x20, 3, 1, 2, 1, 1);
    // Element 0 points at the disk (ID 0x11, route 12). Element 1 points at ID 0x12, route 13,
    // which has no device record. The value at 48, 0 or 0x30, shows as ER: NoError or ER:
    // Fail_Offline.
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t e = Reply::elementAt(ld, i);
        r.u64(e, 0x11 + i);
        r.u16(e + 8, static_cast<std::uint16_t>(12 + i));
        r.u64(e + 16, 0x800);
        r.u64(e + 24, 0x7000);
        r.u64(e + 32, 0x800);
        r.u64(e + 40, 0x7000);
        r.u32(e + 48, i == 0 ? 0 : 0x30);
    }
    // The first 16 bytes after the two elements hold the parent (ID 0x30, route 4) and the next 16
    // the spare (ID 0x13, route 14). The text prints the spare line before the parent line.
    const std::uint32_t parent = Reply::elementAt(ld, 2);
    r.u64(parent, 0x30);
    r.u16(parent + 8, 4);
    r.u64(parent + 16, 0x13);
    r.u16(parent + 24, 14);
    r.sep(0x40, 20);
    return r;
}

struct DecodedCore {
    // The path "." and name "Core1" produce the "//./Core1/Route0/DeviceN" names in the text.
    // KX_DecodeConfig fills the core from the fixture's bytes.
    explicit DecodedCore(const Reply& reply) : core(".", "Core1", KX_DetachedCore{}) {
        core.KX_DecodeConfig(reply.data(), 65536, ConfigLayout::kCurrent);
    }
    std::string write(std::uint32_t capacity, bool compact, bool markup, bool resolve = false) {
        // One byte past the capacity holds 0x7f as a sentinel, so the check below catches any
        // write beyond the capacity.
        std::vector<char> buffer(capacity + 1, '\x7f');
        const std::uint32_t length =
            core.KX_WriteConfigText(buffer.data(), capacity, resolve, compact, markup);
        EXPECT_EQ('\x7f', buffer[capacity]) << "the writer went past the capacity";
        EXPECT_EQ(length, core.textLength);
        // Below the minimum the writer returns 0 and writes nothing, so there is no terminator to
        // check.
        if (capacity < kConfigTextMinimumCapacity) return std::string(buffer.data(), length);
        EXPECT_LT(length, capacity);
        EXPECT_EQ('\0', buffer[length]);
        return std::string(buffer.data(), length);
    }
    KX_Core core;
};

// The plain form's first line has "BufferSize: ", the number left-aligned in six columns, two
// blanks and a line feed. That is 21 characters for numbers of up to six digits.
std::string lengthLine(std::size_t total) {
    std::string number = std::to_string(total);
    return "BufferSize: " + padded(number, 6) + "  \n";
}

// Driver texts sit between "^" marks so their blanks stay inside one token, and any "^" inside
// them becomes "_". Firmware has no marks: its inner blank becomes "_" and its leading blanks
// stay. Physical and logical path names are followed by two blanks.
const char* const kSmallBody =
    "CO: 1 GE: 7 NM: //./Core1/Route0/Device0 BN: CORE-IDENT\n"
    "CD: 0 CN: ^RC 2000 Pro^ CSN: 0x0000000000000abc BB: ^BIOS 1.0+3a^ MX: 0x0000000000001000 NP: 8 "
    "VI: 0x1022 DI: 0x7805 SVI: 0x1043 SDI: 0x8442 ID: 0x500605b000000001 \n"
    "PD: 0 TY: Core ST: Online ID: 0x0000000000000010 NM: //./Core1/Route0/Device0  \n"
    "PD: 1 TY: Disk ST: Online ID: 0x0000000000000011 NM: //./Core1/Route0/Device12 CD: 0 CH: 1 RT: 0 "
    "HD: 12 FE: 0x00000003 GS: N SI: 0x0000000000100000 LS: 0x0000000000000800 TS: 0x0000000000000900 "
    "MO: ^WDC WD40_EFRX                           ^ SN: ^WX1234              ^ FW:   1A_2 PT: 0x00000002 "
    "VI: ^ATA^ \n"
    "LD: 0 ST: NORMAL ID: 0x0000000000000020 NM: //./Core1/Route0/Device3  OSN: NONE RT: 0 HD: 3 "
    "SI: 0x0000000000008000 1ST: 1 2ND: 2 CA: R TY: RAID1 GE: 0x00000005 TPST: 0x0000000000000000 TPSI: 0 "
    "TPC: 12.3450 TP: 50 TTY: NOT_ACTIVE TST: NOT_ACTIVE DS: 0 PRE: 1 AT: 0x0203 RC: 1 "
    "CF: 0x0000000000000000 CT: 0x0000000000000000 DP: ^My Array^  \n"
    "LE: 0 RT: 0 HD: 12 ID: 0x0000000000000011 SO: 0x0000000000000800 SS: 0x0000000000007000 "
    "DO: 0x0000000000000800 DS: 0x0000000000007000 ER: NoError \n"
    "LE: 1 RT: 0 HD: 13 ID: 0x0000000000000012 SO: 0x0000000000000800 SS: 0x0000000000007000 "
    "DO: 0x0000000000000800 DS: 0x0000000000007000 ER: Fail_Offline \n"
    "SP: 0 RT: 0 HD: 14 ID: 0x0000000000000013 \n"
    "PA: 0 RT: 0 HD: 4 ID: 0x0000000000000030 \n"
    "SEP: 0 ID: 0x0000000000000040 NM: //./Core1/Route0/Device20 VID: ^ACME^ PID: ^Encl _ 12^ "
    "REV: ^0001^ SN: NONE \n";

TEST(ConfigTextWriter, WritesTheExactPlainCompactText) {
    DecodedCore decoded(smallSystem());
    const std::string body = kSmallBody;
    // The length line counts itself: 21 characters plus the body.
    EXPECT_EQ(lengthLine(21 + body.size()) + body, decoded.write(524288, true, false));
}

TEST(ConfigTextWriter, NonCompactBreaksAfterMaxArraySizeAndPortType) {
    DecodedCore decoded(smallSystem());
    std::string body = kSmallBody;
    // Non-compact text differs only by a line feed after MX and after PT, so the expected length
    // grows by 2.
    for (const char* field : {"MX: 0x0000000000001000 ", "PT: 0x00000002 "}) {
        const std::size_t at = body.find(field);
        ASSERT_NE(std::string::npos, at) << field;
        body.insert(at + std::strlen(field), "\n");
    }
    EXPECT_EQ(lengthLine(21 + body.size()) + body, decoded.write(524288, false, false));
}

TEST(ConfigTextWriter, MarkupFormNestsTheRecords) {
    Reply r;
    r.controller("RC", "");
    r.physical(0x10, 0, 4609, "");
    // A 1 x 1 logical device with no parents or spares. The text types it UNKNOWN, where
    // smallSystem's 1 x 2 array is RAID1. Its element offsets and sizes stay zero because none are
    // set.
    const std::uint32_t ld = r.logical(0x20, 3, 1, 1, 0, 0);
    r.u64(Reply::elementAt(ld, 0), 0x11);
    r.u16(Reply::elementAt(ld, 0) + 8, 12);
    DecodedCore decoded(r);
    // The empty identity and BIOS build come out as NONE, and path names keep a trailing blank
    // inside their tags.
    const std::string expected =
        "<Core>\n"
        "  <Number>1</Number>\n"
        "  <Generation>7</Generation>\n"
        "  <Name>//./Core1/Route0/Device0</Name>\n"
        "  <Build>NONE</Build>\n"
        "  <Controller>\n"
        "    <Number>0</Number>\n"
        "    <Name>RC</Name>\n"
        "    <SerialNumber>0x0000000000000abc</SerialNumber>\n"
        "    <BiosBuild>NONE</BiosBuild>\n"
        "    <MaxArraySize>0x0000000000001000</MaxArraySize>\n"
        "    <NumberOfPorts>8</NumberOfPorts>\n"
        "    <PciVendorID>0x1022</PciVendorID>\n"
        "    <PciDeviceID>0x7805</PciDeviceID>\n"
        "    <PciSubVendorID>0x1043</PciSubVendorID>\n"
        "    <PciSubDeviceID>0x8442</PciSubDeviceID>\n"
        "    <ID>0x500605b000000001</ID>\n"
        "  </Controller>\n"
        "  <PhysicalDevice>\n"
        "    <Number>0</Number>\n"
        "    <Type>Core</Type>\n"
        "    <State>Online</State>\n"
        "    <ID>0x0000000000000010</ID>\n"
        "    <Name>//./Core1/Route0/Device0 </Name>\n"
        "  </PhysicalDevice>\n"
        "  <LogicalDevice>\n"
        "    <Number>0</Number>\n"
        "    <State>NORMAL</State>\n"
        "    <ID>0x0000000000000020</ID>\n"
        "    <Name>//./Core1/Route0/Device3 </Name>\n"
        "    <OSName>NONE</OSName>\n"
        "    <CoreRoute>0</CoreRoute>\n"
        "    <DeviceRoute>3</DeviceRoute>\n"
        "    <Capacity>0x0000000000008000</Capacity>\n"
        "    <FirstCount>1</FirstCount>\n"
        "    <SecondCount>1</SecondCount>\n"
        "    <Cache>R</Cache>\n"
        "    <Type>UNKNOWN</Type>\n"
        "    <Generation>0x00000005</Generation>\n"
        "    <TransformProtectStart>0x0000000000000000</TransformProtectStart>\n"
        "    <TransformProtectSize>0</TransformProtectSize>\n"
        "    <TransformPercentComplete>12.3450</TransformPercentComplete>\n"
        "    <TaskPriority>50</TaskPriority>\n"
        "    <TransformType>NOT_ACTIVE</TransformType>\n"
        "    <TransformState>NOT_ACTIVE</TransformState>\n"
        "    <DistributedSpareCount>0</DistributedSpareCount>\n"
        "    <PreferredLogicalElement>1</PreferredLogicalElement>\n"
        "    <Attributes>0x0203</Attributes>\n"
        "    <ReferenceCount>1</ReferenceCount>\n"
        "    <CopyFromID>0x0000000000000000</CopyFromID>\n"
        "    <CopyToID>0x0000000000000000</CopyToID>\n"
        "    <DeviceName>My Array</DeviceName>\n"
        "    <LogicalElement>\n"
        "      <Number>0</Number>\n"
        "      <CoreRoute>0</CoreRoute>\n"
        "      <DeviceRoute>12</DeviceRoute>\n"
        "      <ID>0x0000000000000011</ID>\n"
        "      <Offset>0x0000000000000000</Offset>\n"
        "      <Size>0x0000000000000000</Size>\n"
        "      <DataOffset>0x0000000000000000</DataOffset>\n"
        "      <DataSize>0x0000000000000000</DataSize>\n"
        "      <Error>NoError</Error>\n"
        "    </LogicalElement>\n"
        "  </LogicalDevice>\n"
        "</Core>\n";
    EXPECT_EQ(expected, decoded.write(65536, false, true));

    // Derives the compact form by dropping line feeds and any blank that starts the text or
    // follows a '>', which is exactly the indentation.
    std::string compact;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == '\n') continue;
        if (expected[i] == ' ' && (compact.empty() || compact.back() == '>')) continue;
        compact += expected[i];
    }
    // Only the indentation and line breaks go; the blank inside the path names stays.
    EXPECT_EQ(compact, decoded.write(65536, true, true));
}

// Without logical devices or SEPs, only the Core, controller and physical lines remain. The
// identity "CORE IDENT 64" goes out as BN without "^" marks.
TEST(ConfigTextWriter, GroupWithOnlyItsOwnDevice) {
    Reply r;
    r.controller("RC", "B");
    r.physical(0x10, 0, 4609, "CORE IDENT 64");
    DecodedCore decoded(r);
    const std::string body =
        "CO: 1 GE: 7 NM: //./Core1/Route0/Device0 BN: CORE IDENT 64\n"
        "CD: 0 CN: ^RC^ CSN: 0x0000000000000abc BB: ^B^ MX: 0x0000000000001000 NP: 8 VI: 0x1022 DI: 0x7805 "
        "SVI: 0x1043 SDI: 0x8442 ID: 0x500605b000000001 \n"
        "PD: 0 TY: Core ST: Online ID: 0x0000000000000010 NM: //./Core1/Route0/Device0  \n";
    EXPECT_EQ(lengthLine(21 + body.size()) + body, decoded.write(32768, true, false));
}

TEST(ConfigTextWriter, BufferBelowTheMinimumGetsNoText) {
    DecodedCore decoded(smallSystem());
    // A capacity of 32767 gets an empty text, while 32768 in GroupWithOnlyItsOwnDevice gets the
    // full one.
    EXPECT_EQ("", decoded.write(32767, true, false));
}

// Near the end of the buffer records are left out whole, the text stays parseable and the length line
// gives the length actually written.
TEST(ConfigTextWriter, FullBufferLeavesRecordsOutWhole) {
    Reply r;
    // Twenty 4 x 4 logical devices of 512 + 16 x 64 = 1536 bytes each make the full text longer
    // than 40000 characters. Every capacity tried therefore cuts it.
    for (std::uint16_t i = 0; i < 20; ++i) {
        const std::uint32_t ld = r.logical(0x100 + i, static_cast<std::uint16_t>(30 + i), 4, 4, 0, 0);
        (void)ld;
    }
    DecodedCore decoded(r);
    const std::string full = decoded.write(524288, true, false);
    ASSERT_GT(full.size(), 40000u);
    for (bool markup : {false, true}) {
        // Capacities from 32768 in steps of 97 probe many cut points. Each text must leave at
        // least one byte of the capacity for the terminator.
        for (std::uint32_t capacity = 32768; capacity < 34000; capacity += 97) {
            const std::string text = decoded.write(capacity, true, markup);
            ASSERT_LE(text.size(), capacity - 1);
            if (markup) {
                // Compact markup has no trailing line feed, so a text with records dropped must
                // still end with the root's closing tag.
                EXPECT_EQ("</Core>", text.substr(text.size() - 7)) << capacity;
                continue;
            }
            // The plain text must state its own length and match the full text after the length
            // line. This shows records were dropped from the end and none was cut partway.
            EXPECT_EQ(lengthLine(text.size()), text.substr(0, 21)) << capacity;
            EXPECT_EQ(full.substr(21, text.size() - 21), text.substr(21)) << capacity;
            auto snapshot = std::make_unique<ConfigSnapshot>();
            EXPECT_EQ(1, parseConfigSnapshotText(text.data(), static_cast<std::uint32_t>(text.size()),
                                                 snapshot.get()))
                << capacity;
        }
    }
}

// Driver texts that would break the token stream: blanks in the controller name and BIOS build, "^" in a
// disk's texts, a firmware revision of blanks alone.
TEST(ConfigTextWriter, DriverTextsStayOneTokenEach) {
    // Each case gives the driver texts and what the snapshot parser must return for them.
    struct Case {
        const char* name;
        const char* bios;
        const char* firmware;
        const char* identity;
        const char* expectName;
        const char* expectBios;
        const char* expectFirmware;
        const char* expectBuild;
    } cases[] = {
        {"RAID Ctl X", "v 2.0 + 7", "1.0", "M", "RAID Ctl X", "v 2.0 + 7", "1.0", "M"},
        {"^Ctl^", "^^", "  A B ", "^MODEL", "_Ctl_", "__", "A_B_", "_MODEL"},
        {"", "  ", "        ", "   ", "", "  ", "NONE", "NONE"},
    };
    // In the second case "^" turns to "_", and firmware "  A B " comes back as "A_B_": the writer
    // keeps the leading blanks, which the parser skips as separators. In the third case, blanks
    // alone come back as NONE for firmware and build. Inside "^" marks the BIOS build keeps its
    // two blanks.
    for (const Case& c : cases) {
        Reply r;
        r.controller(c.name, c.bios);
        // The disk is the only physical device here, so the Core line's build text reads its
        // identity.
        const std::uint32_t disk = r.physical(0x11, 12, 4608, c.identity);
        r.text(disk + 128, c.firmware);
        DecodedCore decoded(r);
        const std::string text = decoded.write(524288, true, false);
        auto s = std::make_unique<ConfigSnapshot>();
        ASSERT_EQ(1, parseConfigSnapshotText(text.data(), static_cast<std::uint32_t>(text.size()), s.get()))
            << text;
        ASSERT_EQ(1u, s->ControllerCount) << text;
        ASSERT_EQ(1u, s->DiskCount) << text;
        // An empty controller name comes back as NONE rather than the empty expectName.
        EXPECT_STREQ(*c.name == '\0' ? "NONE" : c.expectName, s->Controllers[0].Name) << text;
        EXPECT_STREQ(c.expectBios, s->Controllers[0].BiosBuild) << text;
        EXPECT_STREQ(c.expectFirmware, s->Disks[0].FirmwareRevision) << text;
        EXPECT_STREQ(c.expectBuild, s->Controllers[0].Build) << text;
        // Reading the route correctly after FW shows that the firmware text stayed a single token.
        EXPECT_EQ(12, s->Disks[0].DeviceRoute) << text;
    }
}

TEST(ConfigTextWriter, OsNameIsNoneWithoutALookup) {
    DecodedCore decoded(smallSystem());
    // With this decoded core, OSN is NONE whether or not the lookup is asked for.
    for (bool resolve : {false, true}) {
        const std::string text = decoded.write(524288, true, false, resolve);
        EXPECT_NE(std::string::npos, text.find(" OSN: NONE ")) << resolve;
    }
}

// Every field the text carries comes back from the snapshot parser as the objects held it.
TEST(ConfigTextWriter, RoundTripThroughTheSnapshotParser) {
    DecodedCore decoded(smallSystem());
    const std::string text = decoded.write(524288, true, false);
    auto s = std::make_unique<ConfigSnapshot>();
    ASSERT_EQ(1, parseConfigSnapshotText(text.data(), static_cast<std::uint32_t>(text.size()), s.get()));
    const KX_Core& core = decoded.core;

    ASSERT_EQ(1u, s->ControllerCount);
    const KX_C_ControllerDevice& c = *core.controllers[0];
    const SnapshotController& sc = s->Controllers[0];
    EXPECT_EQ(static_cast<std::int32_t>(c.controllerNumber), sc.Number);
    EXPECT_STREQ(c.name, sc.Name);
    EXPECT_STREQ(c.biosBuild, sc.BiosBuild);
    EXPECT_EQ(c.maxArraySize, sc.MaxArraySize);
    EXPECT_EQ(c.serialNumber, sc.SerialNumber);
    EXPECT_STREQ("CORE-IDENT", sc.Build);
    EXPECT_EQ(static_cast<std::int32_t>(c.numberOfPorts), sc.NumberOfPorts);
    EXPECT_EQ(c.pciVendorId, sc.PciVendorID);
    EXPECT_EQ(c.pciDeviceId, sc.PciDeviceID);
    EXPECT_EQ(c.pciSubVendorId, sc.PciSubVendorID);
    EXPECT_EQ(c.pciSubDeviceId, sc.PciSubDeviceID);
    EXPECT_EQ(c.sasAddress, sc.ID);

    ASSERT_EQ(2u, s->DiskCount);
    // The group's own device is parsed as the first disk, with type Core.
    EXPECT_STREQ("Core", s->Disks[0].Type);
    EXPECT_STREQ("//./Core1/Route0/Device0", s->Disks[0].Name);
    const KX_C_PhysicalDevice& p = *core.physicalDevices[1];
    const SnapshotDisk& d = s->Disks[1];
    EXPECT_STREQ("Disk", d.Type);
    EXPECT_STREQ("Online", d.State);
    EXPECT_STREQ(p.pathName, d.Name);
    EXPECT_EQ(p.CoreRoute, d.CoreRoute);
    EXPECT_EQ(p.DeviceRoute, d.DeviceRoute);
    EXPECT_EQ(p.ID, d.ID);
    EXPECT_EQ(p.capacity, d.Capacity);
    // "GS: N" in the text comes back as 0.
    EXPECT_EQ(0, d.GlobalSpare);
    EXPECT_EQ(p.featureBits, d.Features);
    EXPECT_EQ(p.largestFreeSpace, d.LargestFreeSpace);
    EXPECT_EQ(p.totalFreeSpace, d.TotalFreeSpace);
    EXPECT_STREQ(p.serialNumber, d.SerialNumber);
    EXPECT_STREQ("WDC WD40_EFRX                           ", d.Model);  // "^" cannot be carried
    EXPECT_STREQ("1A_2", d.FirmwareRevision);
    EXPECT_EQ(p.portType, d.PortType);
    EXPECT_EQ(p.controllerNumber, d.Controller);
    EXPECT_EQ(p.channelNumber, d.Channel);
    EXPECT_STREQ(p.vendorId, d.VendorID);

    ASSERT_EQ(1u, s->ArrayCount);
    ASSERT_EQ(1, s->Arrays[0].PartCount);
    const KX_C_LogicalDevice& l = *core.logicalDevices[0];
    const SnapshotLogicalDevice& sl = s->Arrays[0].Parts[0];
    EXPECT_STREQ("//./Core1/Route0/Device3", sl.Name);
    EXPECT_EQ(l.CoreRoute, sl.CoreRoute);
    EXPECT_EQ(l.DeviceRoute, sl.DeviceRoute);
    EXPECT_EQ(l.ID, sl.ID);
    EXPECT_EQ(l.capacity, sl.Capacity);
    EXPECT_EQ(1, sl.FirstCount);
    EXPECT_EQ(2, sl.SecondCount);
    EXPECT_STREQ("R", sl.Cache);
    EXPECT_STREQ("NORMAL", sl.State);
    EXPECT_STREQ("RAID1", sl.Type);
    // Generation compares as 32 bits, the width the text carries in GE: 0x00000005.
    EXPECT_EQ(static_cast<std::uint32_t>(l.generation), sl.Generation);
    EXPECT_EQ(l.protectStart, sl.TransformProtectStart);
    EXPECT_EQ(static_cast<std::int32_t>(l.protectSize), sl.TransformProtectSize);
    // TPC: 12.3450 parses back as a float, so it is compared within float precision.
    EXPECT_FLOAT_EQ(12.345f, sl.TransformPercentComplete);
    EXPECT_STREQ("NOT_ACTIVE", sl.TransformType);
    EXPECT_STREQ("NOT_ACTIVE", sl.TransformState);
    EXPECT_EQ(0, sl.DistributedSpareCount);
    EXPECT_EQ(1, sl.PreferredLogicalElement);
    EXPECT_EQ(50, sl.TaskPriority);
    // Only the low 16 bits of the attributes are written: AT: 0x0203 for 0x10203.
    EXPECT_EQ(l.attributes & 0xFFFF, sl.Attributes);
    EXPECT_STREQ(l.deviceName, sl.DeviceName);
    EXPECT_EQ(1, sl.ReferenceCount);
    EXPECT_EQ(l.copySourceId, sl.CopyFromID);
    EXPECT_EQ(l.copyDestinationId, sl.CopyToID);
    EXPECT_STREQ("NONE", sl.OSName);
    // Both elements must come back, including the one whose ID has no device record.
    for (std::uint32_t i = 0; i < 2; ++i) {
        const KX_C_LogicalElement& e = *l.elements[i];
        const SnapshotElement& se = sl.Elements[i];
        EXPECT_EQ(e.CoreRoute, se.CoreRoute) << i;
        EXPECT_EQ(e.DeviceRoute, se.DeviceRoute) << i;
        EXPECT_EQ(e.ID, se.ID) << i;
        EXPECT_EQ(e.offset, se.Offset) << i;
        EXPECT_EQ(e.size, se.Size) << i;
        EXPECT_EQ(e.dataOffset, se.DataOffset) << i;
        EXPECT_EQ(e.dataSize, se.DataSize) << i;
    }
    EXPECT_STREQ("NoError", sl.Elements[0].Error);
    EXPECT_STREQ("Fail_Offline", sl.Elements[1].Error);
    // Only the spare is compared here; the parent line is written but not checked.
    ASSERT_EQ(1, sl.SpareCount);
    EXPECT_EQ(l.spares[0]->ID, sl.Spares[0].ID);
    EXPECT_EQ(l.spares[0]->DeviceRoute, sl.Spares[0].DeviceRoute);
    EXPECT_EQ(l.spares[0]->CoreRoute, sl.Spares[0].CoreRoute);

    ASSERT_EQ(1u, s->SepCount);
    const KX_C_SEPDevice& e = *core.seps[0];
    EXPECT_EQ(e.ID, s->Seps[0].ID);
    EXPECT_STREQ(e.pathName, s->Seps[0].Name);
    EXPECT_STREQ(e.vendor, s->Seps[0].Vendor);
    // The product keeps its blanks inside "^" marks while its "^" becomes "_". The SEP serial,
    // never set, comes back as NONE.
    EXPECT_STREQ("Encl _ 12", s->Seps[0].Product);
    EXPECT_STREQ(e.revision, s->Seps[0].Revision);
    EXPECT_STREQ("NONE", s->Seps[0].SerialNumber);
}

}  // namespace
