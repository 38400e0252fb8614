"""Writes .Z streams of 9-bit codes made by `compress -b 9`, and judges each one without the library.

Usage: nine_bit_z_sweep.py DIRECTORY PROGRAM_FILE

The inputs are random bytes from fixed seeds and slices of PROGRAM_FILE. For each input NAME the directory gets NAME
(the input) and NAME.Z (what compress wrote), and a line "NAME VERDICT" is printed:

  expands    7-Zip and the reader below both give the input back, and no other data make the same stream;
  ambiguous  both give the input back, but compress turns other data into the very same stream: the bytes that
             compress wrote a code too wide for 9 bits into, where the code after it hides the extra bit;
  broken     either reader gives other bytes than the input, so compress lost them;
  refused    either reader refuses the stream.

compress fills its dictionary one code past what 9 bits hold and writes that code, 512, all the same: its low nine
bits read as 0 (as 1 after another 512) and its tenth bit is added to the next code. When that next code is odd
nothing shows, and the data behind the stream cannot be told from the data with a byte 0 in place of 512's string.
"""

import os
import random
import subprocess
import sys

WIDTH = 9
CLEAR = 256
FULL = 1 << WIDTH
GROUP_BITS = 8 * WIDTH


def expand(data):
    """Reads a .Z stream as its format says; None when it is invalid."""
    if len(data) < 3 or data[0] != 0x1F or data[1] != 0x9D:
        return None
    max_width, block = data[2] & 0x1F, bool(data[2] & 0x80)
    if not 9 <= max_width <= 16:
        return None
    strings = [bytes([b]) for b in range(256)] + [None] * ((1 << 16) - 256)
    width, position, start = 9, 24, 24
    next_code = 257 if block else 256
    out, previous = bytearray(), None
    while position + width <= len(data) * 8:
        code = int.from_bytes(data[position // 8:position // 8 + 4], "little") >> position % 8 & (1 << width) - 1
        position += width
        if block and code == CLEAR:
            if not out:
                return None
            position = start + -(-(position - start) // (8 * width)) * 8 * width
            start, width, next_code, previous = position, 9, 257, None
            continue
        if previous is None:
            if code >= 256:
                return None
            out += strings[code]
            previous = code
            continue
        if code > next_code or code == next_code == 1 << max_width:
            return None
        string = strings[previous] + strings[previous][:1] if code == next_code else strings[code]
        if next_code < 1 << max_width:
            strings[next_code] = strings[previous] + string[:1]
            next_code += 1
        out += string
        previous = code
        if next_code > (1 << width) - 1 and width < max_width:
            position = start + -(-(position - start) // (8 * width)) * 8 * width
            start, width = position, width + 1
    return bytes(out)


def codes_of(data):
    """The codes of a 9-bit block-mode stream: (code, its string, the strings that compress may hold in 512 by then).
    512 is made from the code before the first one read with a full dictionary and that one's first byte, unless that
    one is 512 itself."""
    strings = [bytes([b]) for b in range(256)] + [None] * (FULL - 256)
    position, start, next_code, previous, wide = 24, 24, 257, None, []
    codes = []
    while position + WIDTH <= len(data) * 8:
        code = int.from_bytes(data[position // 8:position // 8 + 4], "little") >> position % 8 & FULL - 1
        position += WIDTH
        if code == CLEAR:
            position = start + -(-(position - start) // GROUP_BITS) * GROUP_BITS
            start, next_code, previous, wide = position, 257, None, []
            codes.append((code, b"", []))
            continue
        string = strings[code] if previous is None or code != next_code else strings[previous] + strings[previous][:1]
        candidates = wide
        if previous is not None:
            if next_code < FULL:
                strings[next_code] = strings[previous] + string[:1]
                next_code += 1
            elif not wide:
                wide = [strings[previous] + string[:1]]
                candidates = wide + [strings[previous] + strings[previous][:1]]
        codes.append((code, string, candidates))
        previous = code
    return codes, strings


def compress(data):
    return subprocess.run(["compress", "-cf", "-b", str(WIDTH)], input=data, capture_output=True, check=True).stdout


def other_data_for(stream, expanded):
    """Data other than `expanded` that compress turns into `stream`, or None: a 512 is tried at each code of 0 whose
    next code is odd (or that ends the stream), the next code being that code or the even one before it."""
    codes, strings = codes_of(stream)
    pieces = [string for _, string, _ in codes]
    for index, (code, _, wides) in enumerate(codes):
        if code != 0:
            continue
        following = codes[index + 1][0] if index + 1 < len(codes) else None
        if following is not None and following % 2 == 0:
            continue
        for wide in wides:
            for meant in [following] if following is None else [following, following - 1]:
                guess = list(pieces)
                guess[index] = wide
                if meant != following:
                    if meant == CLEAR:
                        continue
                    guess[index + 1] = strings[meant]
                data = b"".join(guess)
                if data != expanded and compress(data) == stream:
                    return data
    return None


def by_seven_zip(path):
    result = subprocess.run(["7z", "x", "-so", path], capture_output=True)
    return result.stdout if result.returncode == 0 else None


SIZES = [(600, 1200), (1200, 5000), (5000, 50_000)]  # the smaller, the likelier that no code of 0 can be 512


def inputs(program):
    yield "random-2000", random.Random(1).randbytes(2000)
    for seed in range(60):
        chance = random.Random(seed)
        size = chance.randint(*SIZES[seed % len(SIZES)])
        if seed % 2:
            yield f"random-{seed}", chance.randbytes(size)
        else:
            start = chance.randrange(len(program) - size)
            yield f"program-{seed}", program[start:start + size]


def verdict(plain, stream, path):
    judged = [by_seven_zip(path), expand(stream)]
    if None in judged:
        return "refused"
    if any(output != plain for output in judged):
        return "broken"
    return "ambiguous" if other_data_for(stream, plain) is not None else "expands"


def main(directory, program_path):
    with open(program_path, "rb") as file:
        program = file.read()
    for name, plain in inputs(program):
        path = os.path.join(directory, name)
        stream = compress(plain)
        with open(path, "wb") as file:
            file.write(plain)
        with open(path + ".Z", "wb") as file:
            file.write(stream)
        print(name, verdict(plain, stream, path + ".Z"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
