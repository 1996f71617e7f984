#!/usr/bin/env python3
"""The least that a package rebuilt from an older one in the cache must fetch from the server.

    least_fetch.py OLDER NEWER

prints the bytes of NEWER that OLDER cannot give: all of NEWER (its local headers and data
descriptors, the bytes between entries, the central directory and the end records) but the packed
data of each entry that OLDER holds with the same name, CRC-32, packed and unpacked sizes, method
and flags, neither of them encrypted.
"""

import os
import sys
import zipfile

ENCRYPTED = 0x1


def reusable_key(info):
    if info.flag_bits & ENCRYPTED:
        return None
    return (info.filename, info.CRC, info.compress_size, info.file_size, info.compress_type,
            info.flag_bits)


def main():
    older_path, newer_path = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(older_path) as older, zipfile.ZipFile(newer_path) as newer:
        held = {reusable_key(info) for info in older.infolist()} - {None}
        reused = sum(info.compress_size for info in newer.infolist()
                     if reusable_key(info) in held)
    print(os.path.getsize(newer_path) - reused)


if __name__ == "__main__":
    main()
