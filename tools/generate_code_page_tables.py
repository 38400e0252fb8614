#!/usr/bin/env python3
"""Writes src/charset/StoredTables.cpp, the mapping data of every table-backed code page.

The mappings come from asking the converters that Debian ships (the group `tools` of scripts/lib/packages.txt).
The output is committed, so building the library does not run this. src/charset/TableText.h describes the format.
"""

import base64
import bz2
import gzip
import re
import struct
import subprocess
import textwrap
from dataclasses import dataclass
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "src/charset/StoredTables.cpp"
BZIP2_WRAPPER_MAGIC = 0xB394A7E1
NO_BREAK_SPACE, YEN, EURO = 0x00A0, 0x00A5, 0x20AC

BYTES = range(1, 0x100)
PAIRS = [lead << 8 | trail for lead in range(0x81, 0xFF) for trail in range(0x30, 0xFF)]

# A mapping is a list of (code, unit), where a code above 0xFF is a lead and a trail byte.
# Of several codes for one unit, the first is the one to write.


def bytes_of(code):
    return code.to_bytes(2 if code > 0xFF else 1, "big")


def ask(command, questions):
    """Converts many short texts in one run. NUL parts them, being NUL in every page."""
    answers = subprocess.run(command, input=b"\0".join(questions) + b"\0", stdout=subprocess.PIPE, check=False)
    answers = answers.stdout.split(b"\0")[:-1]
    if len(answers) != len(questions):
        raise RuntimeError(f"{command} gave {len(answers)} answers to {len(questions)} questions")
    return answers


def mapping_of(decoder, encoder, codes):
    """Asks a pair of commands that convert to and from UTF-8 and leave out what they cannot convert."""
    texts = (text.decode() for text in ask(decoder, [bytes_of(code) for code in codes]))
    units = {code: ord(text) for code, text in zip(codes, texts) if len(text) == 1 and ord(text) <= 0xFFFF}
    # A pair that merely lost one of its bytes is no character.
    pairs = [(code, unit) for code, unit in units.items()
             if code <= 0xFF or unit not in (units.get(code >> 8), units.get(code & 0xFF))]
    written = dict(zip(pairs, ask(encoder, [chr(unit).encode() for _, unit in pairs])))
    return sorted(pairs, key=lambda pair: written[pair] != bytes_of(pair[0]))


def python(name):
    texts = ((code, bytes_of(code).decode(name, "ignore")) for code in BYTES)
    pairs = [(code, ord(text)) for code, text in texts if len(text) == 1]
    return sorted(pairs, key=lambda pair: chr(pair[1]).encode(name) != bytes_of(pair[0]))


def icu(name, codes=BYTES):
    uconv = ["uconv", "--callback", "skip"]
    return mapping_of(uconv + ["-f", name, "-t", "UTF-8"], uconv + ["-f", "UTF-8", "-t", name], codes)


def iconv(name):
    return mapping_of(["iconv", "-cs", "-f", name, "-t", "UTF-8"], ["iconv", "-cs", "-f", "UTF-8", "-t", name], BYTES)


def perl(name, codes=BYTES):
    def command(source, target):
        script = f'$_ = encode("{target}", decode("{source}", $_, Encode::FB_QUIET), Encode::FB_QUIET)'
        return ["perl", "-MEncode", "-0", "-lpe", script]

    return mapping_of(command(name, "UTF-8"), command("UTF-8", name), codes)


def perl_multi_byte(name):
    return perl(name, [*BYTES, *PAIRS])


def charmap(name):
    with gzip.open(f"/usr/share/i18n/charmaps/{name}.gz", "rt") as file:
        rows = re.findall(r"^<U([0-9A-F]{4})>\s+/x([0-9a-f]{2})\s", file.read(), re.MULTILINE)
    return [(int(code, 16), int(unit, 16)) for unit, code in rows if code != "00"]


def without(mapping, unwanted_code):
    return [(code, unit) for code, unit in mapping if code != unwanted_code]


def latin9(mapping):
    """Replaces the eight characters in which Latin-9 differs from Latin-1."""
    replacements = {byte: ord(bytes([byte]).decode("iso8859_15")) for byte in range(0x100)}
    return [(code, replacements[unit]) for code, unit in mapping]


def delta_section(mapping, code_format):
    modulus = 1 << 8 * struct.calcsize(code_format)
    section, last_code, last_unit = b"", 0, 0
    for code, unit in sorted(mapping, key=lambda pair: pair[1]):
        if code == last_code:
            raise ValueError(f"code {code:X} follows itself, which would end the section")
        section += struct.pack(f"<{code_format}H", (code - last_code) % modulus, unit - last_unit)
        last_code, last_unit = code, unit
    return section + struct.pack(code_format, 0)


def mapping_list(mapping, ascii_mode=True):
    if ascii_mode:
        mapping = [(code, unit) for code, unit in mapping if code >= 0x80 or unit in (NO_BREAK_SPACE, YEN)]
    singles = delta_section([pair for pair in mapping if pair[0] <= 0xFF], "B")
    doubles = delta_section([pair for pair in mapping if pair[0] > 0xFF], "H")
    return (b"au" if ascii_mode else b"xu") + singles + doubles


def mac_japanese_patch(shift_jis):
    """What turns 932 into 10001. Where the two only read a JIS X 0208 symbol differently, 932's reading stays."""
    removals = [YEN, 0x2211, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3]
    singles = [(0xA0, NO_BREAK_SPACE), (0xFD, 0x00A9), (0xFE, 0x2122)]
    doubles = sorted(pair for pair in set(perl_multi_byte("MacJapanese")) - set(shift_jis) if pair[0] >= 0x8200)
    return (b"ad" + b"".join(struct.pack("<H", unit) for unit in removals) + b"\0\0"
            + b"".join(struct.pack("<BH", code, unit) for code, unit in singles) + b"\0"
            + b"".join(bytes_of(code) + struct.pack("<H", unit) for code, unit in doubles) + b"\0\0")


def ascii_pages():
    pages = {page: python(f"cp{page}") for page in (
        437, 720, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 864, 865, 866, 869, 874, *range(1250, 1259))}
    pages |= {28590 + part: python(f"iso8859_{part}") for part in (*range(1, 12), 13, 15)}
    pages |= {page: python(name) for page, name in {
        708: "iso8859_6", 10000: "mac_roman", 10004: "mac_arabic", 10006: "mac_greek", 10010: "mac_romanian",
        10029: "mac_latin2", 10079: "mac_iceland", 10081: "mac_turkish", 10082: "mac_croatian", 20127: "ascii",
        20866: "koi8_r", 21866: "koi8_u", 38598: "iso8859_8"}.items()}
    pages |= {page: iconv(name) for page, name in {
        10007: "CP10007", 10017: "MAC-UK", 20261: "T.61-8BIT", 20269: "ISO_6937"}.items()}
    pages[10005] = perl("MacHebrew")

    # Text labelled ISO 8859 is often written in a Windows page, which has the euro at 0x80.
    for page in (*range(28591, 28597), 28598, 28599):
        pages[page] = without(pages[page], 0x80) + [(0x80, EURO)]
    pages[28597] = without(pages[28597], 0x80)
    pages[20127].append((0x20, NO_BREAK_SPACE))
    return pages


def non_ascii_pages():
    pages = {page: python(f"cp{page % 20000:03}") for page in (37, 500, 1026, 1140, 20424)}
    pages |= {page: icu(f"ibm-{page % 20000}") for page in (
        870, 875, 1047, *range(1141, 1150),
        20273, 20277, 20278, 20280, 20284, 20285, 20290, 20297, 20420, 20838, 20871, 21025)}
    pages |= {page: iconv(name) for page, name in {
        20106: "DIN_66003", 20107: "SEN_850200_B", 20108: "NS_4551-1",
        20423: "IBM423", 20880: "IBM880", 20905: "IBM905"}.items()}
    pages[10021] = perl("MacThai")
    pages[20105] = charmap("ISO_646.IRV")
    pages[20924] = latin9(pages[1047])

    for page in range(20105, 20109):
        pages[page].append((0x20, NO_BREAK_SPACE))
    pages[20290].append((0x40, NO_BREAK_SPACE))
    return pages


def multi_byte_pages():
    pages = {page: perl_multi_byte(name) for page, name in {
        932: "cp932", 936: "cp936", 949: "cp949", 950: "cp950", 1361: "johab", 51949: "euc-kr"}.items()}
    pages[51932] = [pair for pair in icu("euc-jp-2007", [*BYTES, *PAIRS]) if pair[0] > 0xFF]
    pages[932] += [(0x20, NO_BREAK_SPACE), (0x5C, YEN)]
    return pages


def stored_text(raw):
    packed = struct.pack("<II", BZIP2_WRAPPER_MAGIC, len(raw)) + bz2.compress(raw, 3)
    marker, data = ("c", packed) if len(packed) < len(raw) else ("x", raw)
    return marker + base64.b64encode(data).decode()


@dataclass
class Row:
    text: str
    multi_byte: bool = False
    patch: str = "nullptr"


def collect():
    """Gives the raw tables by the name of their constant, and the rows by page."""
    multi_byte = multi_byte_pages()
    raw = {page: mapping_list(mapping) for page, mapping in (ascii_pages() | multi_byte).items()}
    raw |= {page: mapping_list(mapping, ascii_mode=False) for page, mapping in non_ascii_pages().items()}

    tables = {f"kText{page}": raw[page] for page in sorted(raw)}
    tables["kPatch10001"] = mac_japanese_patch(multi_byte[932])
    rows = {page: Row(f"kText{page}", page in multi_byte) for page in raw}
    rows[10001] = Row("kText932", True, "kPatch10001")
    rows[51936] = Row("kText936", True)
    return tables, rows


def constant(name, raw):
    lines = "\n".join(f'    "{line}"' for line in textwrap.wrap(stored_text(raw), 112))
    return f"constexpr char {name}[] =\n{lines};\n"


def source(tables, rows):
    constants = "\n".join(constant(name, raw) for name, raw in tables.items())
    index = "\n".join(f"    {{{page}, {str(row.multi_byte).lower()}, {row.text}, {row.patch}}},"
                      for page, row in sorted(rows.items()))
    return f"""\
// Generated by tools/{Path(__file__).name}. Do not edit.
// clang-format off

#include "charset/StoredTables.h"

namespace Zandrel {{
namespace {{

{constants}
}} // namespace

constinit const std::array<StoredTable, kStoredTableCount> kStoredTables = {{{{
{index}
}}}};

static_assert(kStoredTableCount == {len(rows)});

}} // namespace Zandrel
"""


if __name__ == "__main__":
    OUTPUT.write_text(source(*collect()))
