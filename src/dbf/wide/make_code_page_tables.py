#!/usr/bin/env python3
"""Writes the engine's code-page tables from the iconv of the machine that
builds it (glibc's), so that every build, Windows' too, decodes a DBF text
to the same UTF-8, byte for byte.

Also listed: the names of the other code pages iconv has that do not keep
ASCII (UTF-16, UTF-32, UTF-7, ...), which the engine refuses by name.

Taken: every code page iconv lists that maps each byte to at most one
character (all its names, so that any of them may be given; one that does
not keep ASCII, EBCDIC, is then refused for the same reason as on Linux),
the four double-byte code pages of the language-driver table
with their aliases, and UTF-8. What iconv holds back to combine with a
following mark (CP1255's points, CP1258's accents) is kept as a table of
compositions, as iconv applies them.

usage: make_code_page_tables.py OUTPUT.cpp
"""
import ctypes
import subprocess
import sys
import unicodedata

libc = ctypes.CDLL(None, use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv_close.argtypes = [ctypes.c_void_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
FAILED = ctypes.c_size_t(-1).value
EINVAL = 22

# The double-byte code pages of the language-driver table, each with the
# other names iconv gives the same table.
DOUBLE_BYTE = {
    "CP932": ["WINDOWS-31J", "MS932", "IBM-943", "CSWINDOWS31J"],
    "CP936": ["GBK", "MS936", "WINDOWS-936"],
    "CP949": ["UHC"],
    "CP950": ["BIG5-HKSCS:1999"],
}
UTF8_NAMES = ["UTF-8", "UTF8", "ISO-10646/UTF8", "ISO-10646/UTF-8"]


class Decoder:
    """One iconv conversion to UTF-32LE, one text at a time."""

    def __init__(self, name):
        self.cd = libc.iconv_open(b"UTF-32LE", name.encode())
        if self.cd in (None, FAILED):
            raise LookupError(name)
        self.out = ctypes.create_string_buffer(4096)

    def close(self):
        libc.iconv_close(self.cd)

    def run(self, data):
        """(characters, 'ok' | 'invalid' | 'incomplete') for `data` alone."""
        libc.iconv(self.cd, None, None, None, None)
        src = ctypes.create_string_buffer(bytes(data), len(data))
        inp = ctypes.c_void_p(ctypes.addressof(src))
        inl = ctypes.c_size_t(len(data))
        o = ctypes.c_void_p(ctypes.addressof(self.out))
        ol = ctypes.c_size_t(len(self.out))
        rc = libc.iconv(self.cd, ctypes.byref(inp), ctypes.byref(inl), ctypes.byref(o),
                        ctypes.byref(ol))
        errno = ctypes.get_errno()
        state = "ok"
        if rc == FAILED:
            state = "incomplete" if errno == EINVAL else "invalid"
        libc.iconv(self.cd, None, None, ctypes.byref(o), ctypes.byref(ol))  # what it held back
        raw = self.out.raw[:len(self.out) - ol.value]
        chars = [int.from_bytes(raw[i:i + 4], "little") for i in range(0, len(raw), 4)]
        return chars, state, inl.value


INVALID = 0xFFFFFFFF       # no character: U+FFFD, and the decoding goes on after the byte
LEAD = 0xFFFFFFFE          # the first byte of a pair
INVALID_PAIR = 0xFFFFFFFD  # a pair iconv refuses as a whole: one U+FFFD for both bytes


def single_byte_table(decoder):
    """The characters of bytes 0..255, or None for a code page that is not
    one byte per character."""
    table = []
    for b in range(256):
        chars, state, _ = decoder.run([b])
        # A byte that needs another, gives two characters, or gives none
        # (a shift of state: IBM's double-byte EBCDIC) is no single byte.
        if state == "incomplete" or len(chars) > 1 or (state == "ok" and not chars):
            return None
        table.append(chars[0] if state == "ok" and chars else INVALID)
    return table


def compositions(decoder, table):
    """{(first character, byte): composed character} as iconv applies them."""
    marks = [b for b in range(256)
             if table[b] != INVALID and unicodedata.combining(chr(table[b]))]
    found = {}
    paths = [[b] for b in range(256) if table[b] != INVALID]
    for _ in range(3):  # a letter with up to three marks
        longer = []
        for path in paths:
            first = decoder.run(path)[0]
            if len(first) != 1:
                continue
            for mark in marks:
                chars, state, _ = decoder.run(path + [mark])
                if state == "ok" and len(chars) == 1:
                    key = (first[0], mark)
                    assert found.get(key, chars[0]) == chars[0], key
                    found[key] = chars[0]
                    longer.append(path + [mark])
        paths = longer
    return found


def double_byte_table(decoder):
    singles, pairs = [], {}
    for b in range(256):
        chars, state, _ = decoder.run([b])
        if state == "incomplete":
            singles.append(LEAD)
            row = []
            for t in range(256):
                chars2, state2, left = decoder.run([b, t])
                assert state2 != "incomplete", (b, t)
                if state2 == "ok" and left == 0 and len(chars2) == 1:
                    row.append(chars2[0])
                elif state2 == "invalid" and left == 0:
                    # glibc's CP949 refuses an unassigned pair after taking both bytes.
                    row.append(INVALID_PAIR)
                else:
                    row.append(INVALID)
            pairs[b] = row
        else:
            assert len(chars) <= 1
            singles.append(chars[0] if state == "ok" and chars else INVALID)
    return singles, pairs


def iconv_names():
    listing = subprocess.run(["iconv", "-l"], capture_output=True, text=True, check=True).stdout
    names = []
    for line in listing.split():
        name = line.strip().rstrip(",").rstrip("/")
        if name:
            names.append(name)
    return names


def words(values):
    return ",".join("0x%X" % v for v in values)


def main():
    out_path = sys.argv[1]
    tables = []        # (singles, pairs, compositions)
    by_content = {}    # single-byte table contents -> index
    names = {}         # NAME -> index
    ascii_probe = list(b"\r\n" + bytes(range(0x20, 0x7F)))
    changes_ascii = set()  # names the engine refuses as it refuses them on Linux
    for name in iconv_names():
        try:
            decoder = Decoder(name)
        except LookupError:
            continue
        try:
            table = single_byte_table(decoder)
            if table is None:
                chars, state, _ = decoder.run(ascii_probe)
                if state != "ok" or chars != ascii_probe:
                    changes_ascii.add(name.upper())
                continue
            key = tuple(table)
            if key not in by_content:
                by_content[key] = len(tables)
                tables.append((table, {}, compositions(decoder, table)))
            names.setdefault(name.upper(), by_content[key])
        finally:
            decoder.close()
    for name, aliases in DOUBLE_BYTE.items():
        decoder = Decoder(name)
        singles, pairs = double_byte_table(decoder)
        decoder.close()
        index = len(tables)
        tables.append((singles, pairs, {}))
        names[name] = index
        for alias in aliases:
            try:
                other = Decoder(alias)
            except LookupError:
                continue
            if double_byte_table(other) == (singles, pairs):
                names[alias.upper()] = index
            other.close()

    lines = [
        "// Generated by make_code_page_tables.py from the building machine's iconv; do not edit.",
        '#include "dbf/wide/code_page_tables.h"',
        "",
        "namespace dbf {",
        "namespace {",
        "",
    ]
    entries = []
    for i, (singles, pairs, comps) in enumerate(tables):
        lines.append("constexpr char32_t kSingles%d[256] = {%s};" % (i, words(singles)))
        pair_ref = "nullptr"
        if pairs:
            leads = [0] * 256
            rows = []
            for n, lead in enumerate(sorted(pairs)):
                leads[lead] = n
                rows.extend(pairs[lead])
            lines.append("constexpr std::uint16_t kLeads%d[256] = {%s};" % (i, words(leads)))
            lines.append("constexpr char32_t kPairs%d[%d] = {%s};" % (i, len(rows), words(rows)))
            pair_ref = "kLeads%d, kPairs%d" % (i, i)
        else:
            pair_ref = "nullptr, nullptr"
        comp_ref = "nullptr, 0"
        if comps:
            items = sorted(comps.items())
            lines.append("constexpr CodePageComposition kCompositions%d[%d] = {%s};" % (
                i, len(items), ",".join("{0x%X,0x%X,0x%X}" % (f, b, r) for (f, b), r in items)))
            comp_ref = "kCompositions%d, %d" % (i, len(items))
        entries.append("{kSingles%d, %s, %s}" % (i, pair_ref, comp_ref))
    lines.append("constexpr CodePageTable kTables[] = {%s};" % ",\n".join(entries))
    names.update({n: -1 for n in UTF8_NAMES})
    lines.append("constexpr CodePageName kNames[] = {%s};" % ",\n".join(
        '{"%s", %s}' % (n, "nullptr" if i < 0 else "&kTables[%d]" % i)
        for n, i in sorted(names.items())))
    changes_ascii -= set(names)
    lines.append("constexpr const char* kAsciiChangingNames[] = {%s};" % ",\n".join(
        '"%s"' % n for n in sorted(changes_ascii)))
    lines += [
        "",
        "}  // namespace",
        "",
        "std::span<const CodePageName> CodePageNames() {",
        "  return kNames;",
        "}",
        "",
        "std::span<const char* const> AsciiChangingCodePageNames() {",
        "  return kAsciiChangingNames;",
        "}",
        "",
        "}  // namespace dbf",
        "",
    ]
    with open(out_path, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
