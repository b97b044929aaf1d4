"""Small dBASE III tables (and their .dbt memo files) for the damaged-disc
tests, written from field lists and record values."""

import struct

BLOCK = 512  # a dBASE III memo block


def write_dbf(path, fields, rows, memo_version=False):
    """fields: [(name, letter, length)], rows: [[text per field]]; every value
    is left-justified and blank-filled (memo fields: the block number,
    right-justified)."""
    record_length = 1 + sum(length for _, _, length in fields)
    header_length = 32 + 32 * len(fields) + 1
    version = 0x83 if memo_version else 0x03
    out = bytearray(struct.pack("<BBBBIHH20x", version, 103, 7, 15, len(rows), header_length,
                                record_length))
    for name, letter, length in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), letter.encode(), length, 0)
    out += b"\r"
    for row in rows:
        out += b" "
        for (_, letter, length), value in zip(fields, row):
            text = value.encode("cp1252")
            out += text.rjust(length) if letter == "M" else text.ljust(length)
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)
    return header_length, record_length


def write_dbt(path, memos):
    """memos: texts; returns the block number of each (0 for an empty one)."""
    out = bytearray(BLOCK)
    blocks = []
    for text in memos:
        if not text:
            blocks.append(0)
            continue
        blocks.append(len(out) // BLOCK)
        out += text.encode("cp1252") + b"\x1a\x1a"
        out += b"\0" * (-len(out) % BLOCK)
    out[0:4] = struct.pack("<I", len(out) // BLOCK)
    with open(path, "wb") as f:
        f.write(out)
    return blocks
