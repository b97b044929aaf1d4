#!/usr/bin/env python3
"""Reads every DBF file of the corpus with dbfread and with
`quorvel-dbf dump --typed --deleted skip`, and fails when a file dbfread
reads is not read by the tool, or when a value differs; the files dbfread
cannot read must be read by the tool or refused with a message.

Usage: dbfread_compare.py TOOL CORPUS_DIR

dbfread counts as reading a file when it reads it with the encoding it
guesses, else as Windows-1252 or Latin-1, a missing memo file tolerated.
The tool is given the same encoding, so that texts compare letter for
letter. dbfread's own shortcomings are allowed for where noted."""

import base64
import binascii
import datetime
import decimal
import glob
import json
import os
import struct
import subprocess
import sys

try:
    from dbfread import DBF
except ImportError:
    print("dbfread is not installed (Debian package python3-dbfread): skipped")
    sys.exit(77)


def dbfread_records(path):
    """(records, encoding, field types) as dbfread reads them, or None."""
    for ignore_missing in (False, True):
        for encoding in (None, "cp1252", "latin1"):
            try:
                # Values as a list: a dict would merge fields of the same name.
                table = DBF(path, ignore_missing_memofile=ignore_missing,
                            encoding=encoding, char_decode_errors="strict",
                            recfactory=lambda items: [v for _, v in items])
                records = list(table)
                return records, table.encoding, [f.type for f in table.fields]
            except UnicodeDecodeError:
                continue
            except Exception:
                break
    return None


# Files dbfread reads wrongly: the tool must read them, their values are not
# compared.
DBFREAD_MISREADS = {
    "tmontaigu+dbase-rs/tests/data/stations_with_deleted.dbf":
        "the header counts the record a byte short of its fields; dbfread steps "
        "over deleted records by the header and reads live ones by the fields, "
        "so it reads every later record a byte off and takes the end byte for "
        "a record",
}


def record_flags(path):
    """The first byte of each record as dbfread walks them (by the header)."""
    data = open(path, "rb").read()
    header_length, record_length = struct.unpack("<HH", data[8:12])
    flags = []
    at = header_length
    while record_length and at < len(data) and data[at] != 0x1A:
        flags.append(data[at:at + 1])
        at += record_length
    return flags


# How pictures begin (PNG, as Windows-1252 or Latin-1 decode its first byte;
# JPEG; GIF).
PICTURE_STARTS = ("\u2030PNG", "\x89PNG", "\xff\xd8\xff", "GIF8")


def base64_bytes(mine):
    """The bytes of a base64 text, or None."""
    if not isinstance(mine, str):
        return None
    try:
        return base64.b64decode(mine, validate=True)
    except (binascii.Error, ValueError):
        return None


def same(mine, theirs, field_type, null_flags, encoding):
    if field_type == "0":
        return True  # _NullFlags: dbfread shows it as a column, the tool never does
    if isinstance(theirs, bytes):
        # Binary memos: the tool gives their bytes in base64.
        return base64_bytes(mine) == theirs
    if theirs is None or theirs == "":
        return mine is None  # the tool gives blank texts as null
    if mine is None and null_flags:
        return True  # dbfread does not read _NullFlags
    if isinstance(theirs, bool):
        return mine is theirs
    if isinstance(theirs, float):
        return isinstance(mine, str) and float(mine) == theirs
    if isinstance(theirs, (int, decimal.Decimal)):
        return isinstance(mine, str) and decimal.Decimal(mine) == theirs
    if isinstance(theirs, datetime.datetime):
        return mine is not None and datetime.datetime.fromisoformat(mine) == theirs
    if isinstance(theirs, datetime.date):
        return mine == theirs.isoformat()
    if field_type == "V" and isinstance(mine, str) and theirs != mine:
        # dbfread keeps a short varchar's length byte (and the padding before it).
        tail = theirs[len(mine):]
        return theirs.startswith(mine) and tail[-1:] == chr(len(mine.encode("utf-8")))
    if field_type == "M" and theirs != mine and (
            "\x00" in theirs.rstrip("\x00") or theirs.startswith(PICTURE_STARTS)):
        # A picture in a dBASE memo, which the tool gives in base64: dbfread
        # decodes its bytes as text (a dBASE III one up to its first 1A).
        picture = base64_bytes(mine)
        return picture is not None and picture.startswith(theirs.encode(encoding))
    if field_type == "M" and isinstance(mine, str) and theirs != mine:
        # dbfread reads a dBASE IV memo 8 bytes past its end (the length it
        # reads counts the block's header).
        if theirs.startswith(mine) and len(theirs) - len(mine) <= 8:
            return True
        # dbfread ends a dBASE III memo at the first 1A (the end mark is two),
        # and a dBASE IV memo at the first 1F.
        return mine.startswith(theirs) and mine[len(theirs)] in "\x1a\x1f"
    return mine == theirs


def tool_records(tool, path, encoding):
    run = subprocess.run([tool, "dump", "--format", "json", "--typed", "--deleted", "skip", "--encoding", encoding,
                          path], capture_output=True)
    if run.returncode != 0:
        return None, run.stderr.decode("utf-8", "replace").strip()
    # Numbers stay text so that no digit is lost; key order and repeats kept.
    rows = [json.loads(line, parse_float=str, parse_int=str, object_pairs_hook=list)
            for line in run.stdout.decode("utf-8").split("\n") if line]
    return [[v for _, v in row] for row in rows], ""


def main():
    tool, corpus = sys.argv[1], sys.argv[2]
    files = sorted(p for p in glob.glob(os.path.join(corpus, "**", "*"), recursive=True)
                   if p.lower().endswith(".dbf"))
    if not files:
        print(f"no DBF files below {corpus}: skipped")
        return 77
    read_by_dbfread = read_by_both = 0
    failures = []
    for path in files:
        name = os.path.relpath(path, corpus)
        theirs = dbfread_records(path)
        if theirs is None:
            # A file dbfread cannot read: the tool reads it or says why.
            run = subprocess.run([tool, "dump", "--typed", path], capture_output=True)
            if run.returncode not in (0, 2) or (run.returncode == 2 and not run.stderr):
                failures.append(f"{name}: status {run.returncode} {run.stderr[:200]!r}")
            continue
        read_by_dbfread += 1
        records, encoding, types = theirs
        mine, error = tool_records(tool, path, encoding)
        if mine is None:
            failures.append(f"{name}: not read: {error}")
            continue
        if name in DBFREAD_MISREADS:
            read_by_both += 1
            continue
        # dbfread reads only records flagged blank; the tool skips those
        # flagged deleted ("*") and keeps any other flag.
        kept = [f for f in record_flags(path) if f != b"*"]
        if len(kept) == len(mine):
            mine = [m for m, f in zip(mine, kept) if f == b" "]
        shown = [t for t in types if t != "0"]
        theirs_shown = [[v for v, t in zip(r, types) if t != "0"] for r in records]
        if len(mine) != len(records):
            failures.append(f"{name}: {len(mine)} records, dbfread {len(records)}")
            continue
        bad = [(i + 1, k, m, t) for i, (mr, tr) in enumerate(zip(mine, theirs_shown))
               for k, (m, t) in enumerate(zip(mr, tr))
               if not same(m, t, shown[k], "0" in types, encoding)]
        if bad or any(len(m) != len(t) for m, t in zip(mine, theirs_shown)):
            failures.append(f"{name}: {len(bad)} values differ, first {bad[:1]!r}")
            continue
        read_by_both += 1
    print(f"dbfread reads {read_by_dbfread} files; the tool reads {read_by_both} of them "
          "with the same values")
    for f in failures:
        print("FAIL", f)
    return 1 if failures or read_by_dbfread == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
