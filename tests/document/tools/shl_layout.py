#!/usr/bin/env python3
"""Writes an atlas sheet index from its published layout.

Usage: shl_layout.py OUT STATE DATASET...
Each DATASET is "path|sheet1|sheet2..." (UTF-8); a data set without sheets is
just its path.
"""
import struct
import sys

MARKER = 0x7F7F7F7F


def build(state, datasets):
    names = b""
    offsets = []
    sheets = []
    for number, (path, sheet_names) in enumerate(datasets, start=1):
        offsets.append(len(names))
        names += path.encode("utf-8") + b"\0"
        for sheet in sheet_names:
            raw = sheet.encode("utf-8")[:63]
            sheets.append(struct.pack("<I64s", number, raw))
    map_count = len(datasets)
    map_length = 12 + 4 * map_count + len(names)
    map_list = struct.pack("<III", MARKER, map_length, map_count)
    map_list += b"".join(struct.pack("<I", o) for o in offsets) + names
    sheet_count = len(sheets)
    sheet_length = 12 + 68 * sheet_count
    sheet_list = struct.pack("<III", MARKER, sheet_length, sheet_count) + b"".join(sheets)
    head = struct.pack("<4sIIIIIIIII24s", b"SHL\0", 64, 0x00010000, state, map_count, 64,
                       map_length, sheet_count, 64 + map_length, sheet_length, b"")
    return head + map_list + sheet_list


def main():
    out, state = sys.argv[1], int(sys.argv[2])
    datasets = []
    for arg in sys.argv[3:]:
        parts = arg.split("|")
        datasets.append((parts[0], parts[1:]))
    with open(out, "wb") as f:
        f.write(build(state, datasets))


if __name__ == "__main__":
    main()
