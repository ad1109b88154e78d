#!/usr/bin/env python3
"""Writes the code page 932 table the player decodes and encodes Shift-JIS
game text with, taken whole from this machine's glibc iconv, whose CP932 is
the reference: the web's C library has no CP932 of its own, and one table
used everywhere makes both builds read a game's text alike.

Usage: Cp932Table.py OUTPUT.inc"""

import ctypes
import sys

LEADS = [b for b in range(0x81, 0xA0)] + [b for b in range(0xE0, 0xFD)]
FIRST_TRAIL, LAST_TRAIL = 0x40, 0xFC
NONE = 0xFFFF


class Iconv:
    def __init__(self, to_code, from_code):
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.libc.gnu_get_libc_version.restype = ctypes.c_char_p  # fails off glibc, as it should
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        self.handle = self.libc.iconv_open(to_code.encode(), from_code.encode())
        if self.handle in (None, ctypes.c_void_p(-1).value):
            sys.exit(f"Cp932Table: iconv cannot convert {from_code} to {to_code}")

    def convert(self, data):
        """The converted bytes, or None when iconv rejects the input."""
        self.libc.iconv(self.handle, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(64)
        in_ptr = ctypes.c_char_p(ctypes.addressof(source))
        out_ptr = ctypes.c_char_p(ctypes.addressof(target))
        in_left = ctypes.c_size_t(len(data))
        out_left = ctypes.c_size_t(64)
        failed = ctypes.c_size_t(-1).value
        if self.libc.iconv(self.handle, ctypes.byref(in_ptr), ctypes.byref(in_left),
                           ctypes.byref(out_ptr), ctypes.byref(out_left)) == failed:
            return None
        if self.libc.iconv(self.handle, None, None, ctypes.byref(out_ptr), ctypes.byref(out_left)) == failed:
            return None
        return target.raw[:64 - out_left.value]


def one_code_point(utf32):
    if utf32 is None or len(utf32) != 4:
        return NONE
    code_point = int.from_bytes(utf32, "big")
    if code_point >= NONE:
        sys.exit(f"Cp932Table: U+{code_point:X} does not fit the table")
    return code_point


def main():
    decoder = Iconv("UTF-32BE", "CP932")
    encoder = Iconv("CP932", "UTF-32BE")
    single = [one_code_point(decoder.convert(bytes([b]))) for b in range(256)]
    double = []
    for lead in LEADS:
        for trail in range(256):
            code_point = one_code_point(decoder.convert(bytes([lead, trail])))
            if FIRST_TRAIL <= trail <= LAST_TRAIL:
                double.append(code_point)
            elif code_point != NONE:
                sys.exit(f"Cp932Table: trail byte {trail:#x} outside the table's range")
    encodings = []
    for code_point in range(NONE):
        if 0xD800 <= code_point <= 0xDFFF:
            continue
        encoded = encoder.convert(code_point.to_bytes(4, "big"))
        if encoded is None:
            continue
        if len(encoded) not in (1, 2):
            sys.exit(f"Cp932Table: U+{code_point:X} encodes to {len(encoded)} bytes")
        encodings.append((code_point, int.from_bytes(encoded, "big")))

    def rows(values, per_line=12):
        return "\n".join("    " + ", ".join(values[i:i + per_line]) + ","
                         for i in range(0, len(values), per_line))

    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write("// Generated at build time from glibc iconv's CP932 by tools/Cp932Table.py.\n")
        out.write(f"inline constexpr std::size_t kFirstTrail = {FIRST_TRAIL:#x};\n")
        out.write(f"inline constexpr std::size_t kTrailCount = {LAST_TRAIL - FIRST_TRAIL + 1};\n")
        out.write("// The code point of each single byte; 0xFFFF where the byte is none.\n")
        out.write("constexpr char16_t kSingleBytes[256] = {\n" + rows([f"0x{v:04X}" for v in single]) + "\n};\n")
        out.write("// The code point of each lead byte (in order) with each trail byte.\n")
        out.write(f"constexpr char16_t kDoubleBytes[{len(double)}] = {{\n" + rows([f"0x{v:04X}" for v in double]) + "\n};\n")
        out.write("// Every code point iconv encodes, ascending, with its bytes (a lead byte high).\n")
        out.write(f"constexpr Encoding kEncodings[{len(encodings)}] = {{\n"
                  + rows([f"{{0x{c:04X}, 0x{b:04X}}}" for c, b in encodings], 6) + "\n};\n")


if __name__ == "__main__":
    main()
