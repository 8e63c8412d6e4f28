#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: small, well-formed inputs built here from the layouts the parsers
read, so that fuzzing starts past the first checks instead of finding each field by chance.

    tests/fuzz/make_seeds.py            rewrites tests/fuzz/corpus/ and sim/fuzz/corpus/

The files are kept in the repository; run this again after changing a layout here.
"""
import json
import shutil
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def u16(value):
    return struct.pack("<H", value)


def u32(value):
    return struct.pack("<I", value)


def put(block, at, data):
    block[at:at + len(data)] = data


# --- firmware images: LSI firmware (MPI 1.x and MPI 2), LSI BIOS option ROM, native ---------------------

MPI1_SIGNATURE = (0x5AEAA55A, 0xA55AEAA5, 0x5AA55AEA)
MPI2_SIGNATURE = (0x5AFAA55A, 0xA55AFAA5, 0x5AA55AFA)
NATIVE_MAGIC = 0x09012000


def lsi_firmware(signature, version_at, version, length=256):
    image = bytearray(length)
    for i, word in enumerate(signature):
        put(image, 4 + 4 * i, u32(word))
    put(image, version_at, u32(version))
    return bytes(image)


def lsi_bios(vendor, device, length=512):
    image = bytearray(length)
    put(image, 0, u16(0xAA55))
    put(image, 0x20, u16(vendor))
    put(image, 0x22, u16(device))
    return bytes(image)


def native_image(pairs, regions, name=b"FW 1.02.03"):
    """pairs: (vendor, device) tuples; regions: (flash target, data length) tuples. The data follow the
    region table; the word at 4 balances the 32-bit word sum to 0."""
    header = 68 + 8 * len(regions)
    image = bytearray(header + sum(length for _, length in regions))
    put(image, 0, u32(NATIVE_MAGIC))
    for j, (vendor, device) in enumerate(pairs):
        put(image, 8 + 4 * j, u16(vendor) + u16(device))
    put(image, 28, u32(len(pairs)))
    put(image, 36, u32(header))
    put(image, 44, name.ljust(20, b"\0"))
    put(image, 64, u32(len(regions)))
    at = header
    for k, (target, length) in enumerate(regions):
        put(image, 68 + 8 * k, u32(target) + u32(length))
        put(image, at, bytes((k + i) & 0xFF for i in range(length)))
        at += length
    assert len(image) % 4 == 0
    total = sum(struct.unpack_from("<I", image, i)[0] for i in range(0, len(image), 4))
    put(image, 4, u32(-total & 0xFFFFFFFF))
    return bytes(image)


def firmware_seeds():
    return {
        "lsi-mpi1.bin": lsi_firmware(MPI1_SIGNATURE, 36, 0x01020304),
        "lsi-mpi2.bin": lsi_firmware(MPI2_SIGNATURE, 20, 0x05060708),
        "lsi-bios.bin": lsi_bios(0x1000, 0x0058),
        "native-one-region.bin": native_image([(0x1D62, 0x0820)], [(0x0, 256)]),
        "native-three-regions.bin": native_image([(0x182F, 0x0005), (0x1166, 0x0241)],
                                                 [(0x0, 128), (0x10000, 64), (0x18000, 32)]),
    }


# --- SMART pages: the report number, then the reply (16 sectors of 512 bytes, short replies allowed) -----

def smart_command(page, at):
    put(page, at, bytes([0x00, 0x01, 0x08, 0x10, 0x20, 0x30, 0xE0, 0xC8, 0x78, 0x56, 0x34, 0x12]))


def smart_error(page, at):
    put(page, at, bytes([0x00, 0x40, 0x08, 0x10, 0x20, 0x30, 0xE0, 0x51]) + bytes(range(1, 20)) +
        bytes([0x03, 0x02, 0x01]))


def smart_extended_command(page, at):
    put(page, at, bytes([0x00, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xE0, 0x25, 0x00,
                         0x78, 0x56, 0x34, 0x12]))


def smart_extended_error(page, at):
    put(page, at, bytes([0x00, 0x40, 0x00, 0x08, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xE0, 0x51]) +
        bytes(range(0xA0, 0xB3)) + bytes([0x09, 0x34, 0x12]))


def smart_seeds():
    seeds = {}
    directory = bytearray(512)
    put(directory, 0, u16(1) + u16(1) + u16(16) + u16(16))
    put(directory, 12, u16(1) + u16(1))
    seeds["0-directory.bin"] = bytes([0]) + directory

    summary = bytearray(512)
    put(summary, 0, bytes([1, 1]))
    put(summary, 452, u16(3))
    smart_command(summary, 2)
    smart_error(summary, 62)
    seeds["1-summary.bin"] = bytes([1]) + summary

    self_test = bytearray(512)
    put(self_test, 0, u16(1))
    self_test[508] = 2
    put(self_test, 2, bytes([0x01, 0x00, 0x0B, 0x0A, 0x22, 0x44, 0x33, 0x22, 0x11]))
    put(self_test, 26, bytes([0x02, 0x10, 0x0C, 0x00, 0x00]))
    seeds["2-self-test.bin"] = bytes([2]) + self_test

    comprehensive = bytearray(8192)
    put(comprehensive, 0, bytes([1, 7]))
    put(comprehensive, 452, u16(7))
    smart_command(comprehensive, 2)
    smart_error(comprehensive, 62)
    smart_error(comprehensive, 512 + 92 + 60)
    seeds["3-comprehensive.bin"] = bytes([3]) + comprehensive

    extended = bytearray(8192)
    extended[0] = 1
    put(extended, 2, u16(6))
    put(extended, 500, u16(6))
    smart_extended_command(extended, 4)
    smart_extended_error(extended, 94)
    smart_extended_error(extended, 512 + 128 + 90)
    seeds["4-extended-error.bin"] = bytes([4]) + extended

    extended_self_test = bytearray(512)
    extended_self_test[0] = 1
    put(extended_self_test, 2, u16(1))
    put(extended_self_test, 4, bytes([0x05, 0x0F, 0x10, 0x00, 0x07, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11]))
    seeds["5-extended-self-test.bin"] = bytes([5]) + extended_self_test

    attributes = bytearray(512)
    put(attributes, 0, u16(0x10))
    rows = [(1, 100, 6, [0] * 6), (3, 97, 21, [0x88, 0x13, 0xA0, 0x0F, 0, 0]),
            (194, 40, 0, [0x23, 0x00, 0x12, 0x00, 0x2D, 0x00]), (194, 70, 60, [0x23, 0, 0x12, 0, 0x14, 0]),
            (190, 60, 60, [0x2A, 0x01, 0, 0, 0, 0]), (9, 99, 0, [0x10, 0x27, 0, 0, 0, 0])]
    for i, (ident, current, threshold, raw) in enumerate(rows):
        at = 2 + 12 * i
        put(attributes, at, bytes([ident, 0x0F, 0x00, current, current]) + bytes(raw) + bytes([threshold]))
    seeds["6-attributes.bin"] = bytes([6]) + attributes
    return seeds


# --- configuration replies: the first byte picks the layout (bit 0: previous) and the text form ----------
# (bit 1: markup), the rest is the reply's record area

TAG_PHYSICAL, TAG_LOGICAL, TAG_CONTROLLER, TAG_SEP = 9660, 9661, 9662, 9663


def u64(value):
    return struct.pack("<Q", value)


def config_records(previous):
    """A controller, two disks, a mirror of both and an enclosure (SEP)."""
    controller = bytearray(128)
    put(controller, 0, u32(TAG_CONTROLLER))
    put(controller, 4, u64(0x100))
    put(controller, 36, b"Ctl0")
    disks = []
    for n in range(2):
        disk = bytearray(128 if previous else 256)
        put(disk, 0, u32(TAG_PHYSICAL))
        put(disk, 4, u64(0x200 + n))
        put(disk, 28, u64(2_000_000))
        disks.append(disk)
    array = bytearray(512 + 2 * 64)
    put(array, 0, u32(TAG_LOGICAL))
    put(array, 44, u64(0x300))
    put(array, 80, u64(1_000_000))
    put(array, 104, u32(2))  # elements, as 1 span of 2 members
    put(array, 108, u32(1))
    put(array, 112, u32(2))
    put(array, 144, u32(len(array)))
    put(array, 176, b"Mirror")
    for n in range(2):
        put(array, 512 + 64 * n, u64(0x200 + n))
        put(array, 512 + 64 * n + 24, u64(1_000_000))
    sep = bytearray(64)
    put(sep, 0, u32(TAG_SEP))
    put(sep, 4, u64(0x400))
    return bytes(controller + b"".join(disks) + array + sep)


def config_reply_seeds():
    return {"current.bin": b"\x00" + config_records(False),
            "previous-markup.bin": b"\x03" + config_records(True)}


# --- text and line inputs -------------------------------------------------------------------------------

def event_seeds():
    return {
        "critical.txt": b"00012: [00] (01015) CR - Array 1 has gone critical. =END= (1)(0)(0)(0)(0)(0)(0)(0)\n",
        "config-change.txt": b"4294967295: [ff] (01037) IN - Config Change. =END= (0)(0)(0)(0)(0)(0)(0)(7)\n",
        "negative.txt": b"1: [00] (1) WA - t =END= (-1)(2147483647)(0)(0)(0)(0)(0)(-2147483648)\n",
    }


def smtp_seeds():
    # The first byte picks the size of the pieces the reply arrives in.
    return {
        "greeting.txt": b"\x00220 mail.example ESMTP ready\r\n",
        "multiline.txt": b"\x03250-mail.example\r\n250-SIZE 10240000\r\n250 HELP\r\n",
        "data.txt": b"\x0f354 End data with <CR><LF>.<CR><LF>\r\n",
        "refused.txt": b"\x01550 5.1.1 mailbox unavailable\r\n",
    }


def mail_config_seeds():
    return {
        "vezer.cfg": b"MAILADDR admin@example.org\nMAILSERVER mail.example.org\nPROGRAM /usr/local/bin/alert\n"
                     b"FROMUSER vezer@example.org\n",
        "crlf.cfg": b"MAILADDR a@b\r\nMAILSERVER 127.0.0.1\r\nUNKNOWN key\r\n\r\nMAILADDR c@d\r\n",
    }


def follow_state_seeds():
    # Groups may come in any order; the largest sequence number is 32 bits.
    return {
        "state": b"vezer follow state 1\ngroup 0 next 43\ngroup 2 next 7\n",
        "out-of-order": b"vezer follow state 1\ngroup 7 next 4294967295\ngroup 1 next 0\n",
    }


def control_line_seeds():
    lines = [
        {"words": ["dump"]},
        {"words": ["journal", "--clear"]},
        {"words": ["inject", "--command", "4096", "--status", "38", "--count", "2"]},
        {"words": ["stale", "--count", "1"]},
        {"words": ["reply", "--read", "0x1000", "--file", "reply.bin"], "file": "00ff10"},
        {"words": ["disk", "fail", "2"]},
        {"words": ["event", "1015", "1", "flags=3"]},
        {"words": ["clock", "advance", "3600"]},
    ]
    return {f"line-{i}.json": (json.dumps(line) + "\n").encode() for i, line in enumerate(lines)}


# --- storage device control replies of the OS device mapping: the first byte picks the reply ------------

def inquiry_record(next_offset, vendor_product):
    inquiry = bytearray(36)
    put(inquiry, 8, vendor_product.ljust(24, b" "))
    return bytes([0, 1, 0, 0]) + u32(len(inquiry)) + u32(next_offset) + bytes(inquiry)


def os_mapping_seeds():
    # Adapter inquiry data: two buses; bus 1 chains a disk to the configuration device.
    first = 4 + 2 * 8
    disk = inquiry_record(first + 48, b"ATA     Disk")
    config = inquiry_record(0, b"KMT-LUX Configuration")
    buses = bytes([2, 0, 0, 0]) + bytes([0, 7, 0, 0]) + u32(0) + bytes([2, 7, 0, 0]) + u32(first)
    inquiry = buses + disk + config

    page = bytearray(56)
    put(page, 12, u32(200))
    page += b"KMT-LUX Array 12".ljust(200, b"\0")

    extents = u32(2) + u32(0)
    for disk_number in (3, 5):
        extents += u32(disk_number) + u32(0) + struct.pack("<qq", 1 << 20, 1 << 30)
    return {"inquiry.bin": bytes([0]) + inquiry, "array-page.bin": bytes([1]) + bytes(page),
            "extents.bin": bytes([2]) + extents}


# --- Portable Executable files with a version resource (the versions report reads the driver's) --------

def pad4(b):
    while len(b) % 4:
        b.append(0)


def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def version_node(key, value, value_length, text, children):
    """One VS_VERSIONINFO node: wLength, wValueLength, wType, the key, padding, the value, the children."""
    b = bytearray(6) + utf16z(key)
    pad4(b)
    b += value
    for child in children:
        pad4(b)
        b += child
    put(b, 0, u16(len(b)) + u16(value_length) + u16(1 if text else 0))
    return bytes(b)


def version_block(strings, table="040904b0"):
    nodes = [version_node(key, utf16z(value), len(value) + 1, True, []) for key, value in strings]
    fixed = bytearray(52)
    put(fixed, 0, u32(0xFEEF04BD))
    return version_node("VS_VERSION_INFO", bytes(fixed), 52, False, [
        version_node("StringFileInfo", b"", 0, True, [version_node(table, b"", 0, True, nodes)]),
        version_node("VarFileInfo", b"", 0, True,
                     [version_node("Translation", bytes([0x09, 0x04, 0xB0, 0x04]), 4, False, [])]),
    ])


def pe_image(block, pe32_plus=True):
    """DOS header, PE headers, one .rsrc section at file offset 0x200 (address 0x3000) holding the type,
    name and language directories, the data entry and the version block."""
    rva, file_offset = 0x3000, 0x200
    optional_size = 240 if pe32_plus else 224
    image = bytearray(file_offset)
    put(image, 0, b"MZ")
    put(image, 0x3C, u32(0x40))
    put(image, 0x40, b"PE\0\0")
    coff = 0x44
    put(image, coff, u16(0x8664 if pe32_plus else 0x14C) + u16(1))
    put(image, coff + 16, u16(optional_size))
    optional = coff + 20
    put(image, optional, u16(0x20B if pe32_plus else 0x10B))
    count_at = optional + (108 if pe32_plus else 92)
    put(image, count_at, u32(16))
    resource_directory = count_at + 4 + 2 * 8

    resource = bytearray(0x58)
    put(resource, 14, u16(1))                       # type directory: one id entry
    put(resource, 0x10, u32(16) + u32(0x80000018))  # RT_VERSION, to the name directory
    put(resource, 0x18 + 14, u16(1))
    put(resource, 0x28, u32(1) + u32(0x80000030))   # name 1, to the language directory
    put(resource, 0x30 + 14, u16(1))
    put(resource, 0x40, u32(0x409) + u32(0x48))     # English, to the data entry
    put(resource, 0x48, u32(rva + 0x58) + u32(len(block)))
    resource += block

    put(image, resource_directory, u32(rva) + u32(len(resource)))
    section = optional + optional_size
    put(image, section, b".rsrc")
    put(image, section + 8, u32(len(resource)) + u32(rva) + u32(len(resource)) + u32(file_offset))
    return bytes(image + resource)


def pe_version_seeds():
    strings = [("FileDescription", "rorudo RAID driver"), ("FileVersion", "5.1.2.3"),
               ("CompanyName", "Example"), ("ProductVersion", "5.1")]
    return {"pe32plus.sys": pe_image(version_block(strings)),
            "pe32.sys": pe_image(version_block(strings[:2], "040904e4"), pe32_plus=False)}


CORPORA = {
    ROOT / "tests/fuzz/corpus/config_reply": config_reply_seeds,
    ROOT / "tests/fuzz/corpus/pe_version": pe_version_seeds,
    ROOT / "tests/fuzz/corpus/os_mapping": os_mapping_seeds,
    ROOT / "tests/fuzz/corpus/firmware_image": firmware_seeds,
    ROOT / "tests/fuzz/corpus/smart_pages": smart_seeds,
    ROOT / "tests/fuzz/corpus/event_record": event_seeds,
    ROOT / "tests/fuzz/corpus/smtp_reply": smtp_seeds,
    ROOT / "tests/fuzz/corpus/mail_config": mail_config_seeds,
    ROOT / "tests/fuzz/corpus/follow_state": follow_state_seeds,
    ROOT / "sim/fuzz/corpus/control_line": control_line_seeds,
}


def main():
    for folder, make in CORPORA.items():
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name, data in make().items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
