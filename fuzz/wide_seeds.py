#!/usr/bin/env python3
"""Packs each DBF file of a folder, with its memo file when it has one, into
the input layout of wide_reader_fuzzer: byte 0 even for .dbt, odd for .fpt;
bytes 1..4 the table's size, little-endian; the table; the memo file. Each
part is cut to LIMIT bytes so that the fuzzer explores headers rather than
copying records.

Usage: wide_seeds.py CORPUS_DIR OUT_DIR [LIMIT]"""

import glob
import os
import struct
import sys


def memo_beside(table):
    stem = os.path.splitext(os.path.basename(table))[0].lower()
    folder = os.path.dirname(table)
    for ext in (".fpt", ".dbt"):
        for name in os.listdir(folder):
            if name.lower() == stem + ext:
                return os.path.join(folder, name)
    return None


def main():
    corpus, out = sys.argv[1], sys.argv[2]
    limit = int(sys.argv[3]) if len(sys.argv) > 3 else 16384
    os.makedirs(out, exist_ok=True)
    tables = sorted(p for p in glob.glob(os.path.join(corpus, "**", "*"), recursive=True)
                    if p.lower().endswith(".dbf"))
    for i, table in enumerate(tables):
        data = open(table, "rb").read()[:limit]
        memo = memo_beside(table)
        memo_data = open(memo, "rb").read()[:limit] if memo else b""
        kind = 1 if memo and memo.lower().endswith(".fpt") else 0
        with open(os.path.join(out, "seed-%03d" % i), "wb") as f:
            f.write(bytes([kind]) + struct.pack("<I", len(data)) + data + memo_data)
    print(len(tables), "seeds in", out)


if __name__ == "__main__":
    main()
