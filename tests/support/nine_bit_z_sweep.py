"""Writes .Z streams of 9-bit codes made by `compress -b 9`, and judges each one without the library.

Usage: nine_bit_z_sweep.py DIRECTORY PROGRAM_FILE

The inputs are random bytes from fixed seeds and slices of PROGRAM_FILE. For each input NAME the directory gets NAME
(the input) and NAME.Z (what compress wrote), and a line "NAME VERDICT" is printed:

  expands    7-Zip and the reader below both give the input back, and no code of the stream can be a hidden 512;
  ambiguous  both give the input back, but compress turns other data into the very same stream;
  unclear    both give the input back, and a hidden 512 fits the codes up to a clearing code, but none of the other
             data tried gives the same stream, as compress would clear elsewhere for them;
  broken     either reader gives other bytes than the input, so compress lost them;
  refused    either reader refuses the stream.

compress fills its dictionary one code past what 9 bits hold and writes that code, 512, all the same: its low nine
bits read as 0 (as 1 after another 512) and its tenth bit is added to the next code. When that next code is odd
nothing shows, and the stream also stands for the data with the string of 512 in place of the byte 0.
"""

import os
import random
import subprocess
import sys

WIDTH = 9
CLEAR = 256
WIDE = 1 << WIDTH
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


class Run:
    """The codes from one clearing to the next, with the dictionary as it is once full."""

    def __init__(self):
        self.codes = []
        self.strings = [bytes([b]) for b in range(256)] + [None] * (WIDE - 256)
        self.pairs = set()  # (prefix code, last byte) of the strings that the dictionary knows
        self.full_at = None  # the index of the first code read with a full dictionary

    def wide_strings(self):
        """What 512 may stand for: the code before the first full one, and the first byte of that one, which is the
        code's own first byte when it is 512 itself."""
        previous = self.strings[self.codes[self.full_at - 1]]
        options = [previous + self.strings[self.codes[self.full_at]][:1]]
        return options + [previous + previous[:1]] if self.codes[self.full_at] == 0 else options


def runs_of(stream):
    """The runs of a 9-bit block-mode stream, and the bit after its last code (None past the end)."""
    runs, run = [], Run()
    position, start, next_code = 24, 24, 257
    while position + WIDTH <= len(stream) * 8:
        code = int.from_bytes(stream[position // 8:position // 8 + 4], "little") >> position % 8 & WIDE - 1
        position += WIDTH
        if code == CLEAR:
            position = start + -(-(position - start) // GROUP_BITS) * GROUP_BITS
            start, next_code = position, 257
            runs.append(run)
            run = Run()
            continue
        if run.codes:
            previous = run.codes[-1]
            if next_code < WIDE:
                string = run.strings[previous] + run.strings[previous if code == next_code else code][:1]
                run.strings[next_code] = string
                run.pairs.add((previous, string[-1]))
                next_code += 1
            elif run.full_at is None:
                run.full_at = len(run.codes)
        run.codes.append(code)
    runs.append(run)
    last_bit = stream[position // 8] >> position % 8 & 1 if position < len(stream) * 8 else None
    return runs, last_bit


def meanings(code, carried):
    """The codes that compress may have written where `code` is read, after a 512 when `carried`."""
    if carried:
        return ([code - 1, code] + ([WIDE] if code == 1 else [])) if code % 2 else []
    return [code] + ([WIDE] if code == 0 else [])


def hidden_wide_code_fits(stream):
    """Whether a reading with a 512 fits the codes up to a clearing code or the end: compress writes, at each code,
    the longest string it knows, and that string, when it is 512's, is left unknown if 512 may be its own first code."""
    runs, last_bit = runs_of(stream)
    for number, run in enumerate(runs):
        if run.full_at is None:
            continue
        maker = run.codes[run.full_at - 1]
        wide_first = run.strings[maker][0]
        wide_pair = None if run.codes[run.full_at] == 0 else (maker, run.strings[run.codes[run.full_at]][0])
        readings = {maker: False}  # code meant: whether a 512 is in the reading
        for index in range(run.full_at, len(run.codes)):
            following = {}
            for meant, hidden in readings.items():
                for option in meanings(run.codes[index], meant == WIDE):
                    if option == CLEAR:
                        return True  # a clearing code that a 512 made odd
                    pair = (meant, wide_first if option == WIDE else run.strings[option][0])
                    longer = pair in run.pairs or (index > run.full_at and pair == wide_pair)
                    if meant == WIDE or not longer:
                        following[option] = following.get(option, False) or hidden or option == WIDE
            readings = following
        ends = number == len(runs) - 1
        if any(hidden and (meant != WIDE or ends and last_bit != 0) for meant, hidden in readings.items()):
            return True
    return False


def compress(data):
    return subprocess.run(["compress", "-cf", "-b", str(WIDTH)], input=data, capture_output=True, check=True).stdout


def other_data_for(stream, expanded):
    """Data other than `expanded` that compress turns into `stream`, or None. A 512 is tried at each code of 0 whose
    next code is odd or that ends the stream, with that next code or the even one before it."""
    runs, _ = runs_of(stream)
    for number, run in enumerate(runs):
        if run.full_at is None:
            continue
        before = [b"".join(r.strings[c] for c in r.codes) for r in runs[:number]]
        after = [b"".join(r.strings[c] for c in r.codes) for r in runs[number + 1:]]
        for index in range(run.full_at, len(run.codes)):
            if run.codes[index] != 0:
                continue
            following = run.codes[index + 1] if index + 1 < len(run.codes) else None
            for wide in run.wide_strings() if index == run.full_at else run.wide_strings()[:1]:
                for meant in [None] if following is None else meanings(following, True):
                    if meant in (CLEAR, WIDE):
                        continue
                    pieces = [run.strings[c] for c in run.codes]
                    pieces[index] = wide
                    if meant is not None:
                        pieces[index + 1] = run.strings[meant]
                    data = b"".join(before + [b"".join(pieces)] + after)
                    if data != expanded and compress(data) == stream:
                        return data
    return None


def by_seven_zip(path):
    result = subprocess.run(["7z", "x", "-so", path], capture_output=True)
    return result.stdout if result.returncode == 0 else None


SIZES = [(600, 1200), (1200, 5000), (5000, 50_000)]  # the smaller, the likelier that no code of 0 can be 512


def ending_in_zero_or_wide(plain):
    """Two inputs whose streams end in a code of 0 read with a full dictionary, within a byte: a cut of `plain` and a
    byte 0, and the same cut and the string of 512, whose tenth bit then lies in the padding."""
    for cut in range(len(plain), 0, -1):
        ending = plain[:cut] + b"\0"
        (*_, run), _ = runs_of(compress(ending))
        ends_within_a_byte = (24 + WIDTH * len(run.codes)) % 8 != 0
        if run.full_at is not None and run.full_at < len(run.codes) - 1 and run.codes[-1] == 0 and ends_within_a_byte:
            return ending, plain[:cut] + run.wide_strings()[0]
    raise ValueError("no cut ends in a code of 0")


def inputs(program):
    plain = random.Random(1).randbytes(2000)
    yield "random-2000", plain
    ending_in_zero, ending_in_wide = ending_in_zero_or_wide(plain)
    yield "ending-in-0", ending_in_zero
    yield "ending-in-512", ending_in_wide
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
    if other_data_for(stream, plain) is not None:
        return "ambiguous"
    return "unclear" if hidden_wide_code_fits(stream) else "expands"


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
