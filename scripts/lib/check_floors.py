"""Checks that each folder of src/ includes only from itself and the floors below it,
and that the public headers and the examples include nothing of the core."""

import re
import sys
from pathlib import Path

FLOORS = ["platform", "base", "charset", "foundation", "crypto", "compress", "xml", "net", "zip", "clients", "api"]

# The headers in angle brackets, other than the standard library's, that any floor may include.
PROCESSOR_HEADERS = re.compile(r"\w*intrin\.h")
# The others that a floor above the platform layer may include.
LIBRARY_HEADERS = {"base": re.compile(r"bzlib\.h"), "api": re.compile(r"velmora/\w+\.h")}

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)')


def is_standard(header):
    return "." not in header and "/" not in header


def may_include(path, bracket, header):
    if path.parts[0] in ("include", "examples"):
        return is_standard(header) or header.startswith("velmora/")
    floor = path.parts[1]
    if bracket == '"':
        return header.split("/")[0] in FLOORS[: FLOORS.index(floor) + 1]
    if is_standard(header) or PROCESSOR_HEADERS.fullmatch(header):
        return True
    if floor == "platform":
        return path.suffix == ".cpp" or "internal" in path.parts
    return floor in LIBRARY_HEADERS and LIBRARY_HEADERS[floor].fullmatch(header)


def leaks_internals(path, header):
    return header.startswith("platform/internal/") and not (
        path.parts[1] == "platform" and (path.suffix == ".cpp" or "internal" in path.parts)
    )


def offences():
    for path in sorted(path for top in ("src", "include", "examples") for path in Path(top).rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inc"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and (not may_include(path, *match.groups()) or leaks_internals(path, match[2])):
                yield f"{path}:{number}: may not include {match[2]}"


if __name__ == "__main__":
    sys.exit("\n".join(offences()) or None)
