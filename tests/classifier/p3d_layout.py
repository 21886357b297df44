#!/usr/bin/env python3
"""Writes 3D sign library files (".p3d") from the file layout, byte for byte.

    p3d_layout.py OUT [--version V] [--length-delta D] [--count-delta C]
                      [--empty] [--bare]

The head is '<4sIII' (signature, file length, version, record count), a
creation byte and 7 reserved bytes. Every record is a 48-byte head
'<IIII32s' (length, type, key, length value, name) and its body:
  type 1/6 image:    '<II' block length (parameters + 8), value; then the
                     parameters (a 16-byte tree head '<iiii')
  type 2 texture:    the texture, its own length first
  type 4 rule:       the rule '<iii' (length, distance 1, distance 2)
  type 5 material:   72 bytes
  type 3 other:      opaque bytes
Without --bare the library holds the default image 0x4F0000 named
"Default", an image 0x4F0001 "Hut", a texture 0x540000 "Wood", a rule
0x520001 "Near" with the distances 100 and 200, a material 0x4D0000
"Stone" and an 'S' record 0x530000.
"""
import struct
import sys

TREE = struct.pack('<iiii', 0x73DD73DD, 16, 1, 0)


def record(rtype, key, name, body):
    head = struct.pack('<IIII32s', 48 + len(body), rtype, key, 0, name.encode('cp1251'))
    return head + body


def image(key, name, value=0, rtype=1):
    return record(rtype, key, name, struct.pack('<II', len(TREE) + 8, value) + TREE)


def library_records():
    return [
        image(0x4F0000, 'Default'),
        image(0x4F0001, 'Hut', value=1, rtype=6),
        record(2, 0x540000, 'Wood', struct.pack('<ii', 8, 0x11223344)),
        record(4, 0x520001, 'Near', struct.pack('<iii', 12, 100, 200)),
        record(5, 0x4D0000, 'Stone', bytes(range(72))),
        record(3, 0x530000, 'Other', b'\x01\x02\x03\x04'),
    ]


def main(argv):
    out = argv[1]
    version, delta, count_delta, empty, bare = 101, 0, 0, False, False
    i = 2
    while i < len(argv):
        a = argv[i]
        if a == '--version':
            version = int(argv[i + 1]); i += 2
        elif a == '--length-delta':
            delta = int(argv[i + 1]); i += 2
        elif a == '--count-delta':
            count_delta = int(argv[i + 1]); i += 2
        elif a == '--empty':
            empty = True; i += 1
        elif a == '--bare':
            bare = True; i += 1
        else:
            raise SystemExit('unknown argument ' + a)
    if empty:
        open(out, 'wb').close()
        return
    records = [] if bare else library_records()
    body = b''.join(records)
    length = 24 + len(body)
    head = struct.pack('<4sIII', b'P3D\0', length + delta, version, len(records) + count_delta)
    head += struct.pack('<B7s', 0, b'\0' * 7)
    with open(out, 'wb') as f:
        f.write(head + body)


if __name__ == '__main__':
    main(sys.argv)
