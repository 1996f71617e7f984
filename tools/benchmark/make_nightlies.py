#!/usr/bin/env python3
"""Makes the nightlies that tools/benchmark-delta.sh fetches from one another.

    make_nightlies.py FOLDER GAMES

writes into FOLDER, packed by Info-ZIP's zip as a publisher's script would pack a build folder
(entries in the order of their sorted paths, with the time-stamp fields zip writes):

    TRVK-win32-nightly-r1000.zip   the older nightly: 1,600 entries, about 320 MB deflated
    TRVK-win32-nightly-r1001.zip   the next one: 3 % of the entries changed (trolvik.exe and
                                   changes.log among them), 5 added and 4 removed; the entries
                                   that did not change keep their time stamps
    TRVK-win32-nightly-r1002.zip   the same contents as r1001, but every entry's time stamp new
                                   (a build that writes every file again)

Each trolvik.exe begins with GAMES/<revision>/trolvik.exe, a game whose version resource names the
nightly's revision, so that the updater can tell which one is installed. Beside each package its
central directory as a table (<package>.entries.tsv): name, CRC-32, packed size, size, method,
flags, local header offset and where the local header says the packed data begins, one entry a
line, after a first line with the offset of the central directory. The contents are the same on
every run.
"""

import os
import random
import subprocess
import sys
import tempfile
import time
import zipfile

ENTRIES = 1600
CHANGED_SHARE = 0.03
ADDED = 5
REMOVED = 4
OLD_TIME = time.mktime((2026, 12, 30, 3, 0, 0, 0, 0, -1))
NEW_TIME = time.mktime((2026, 12, 31, 3, 0, 0, 0, 0, -1))
FOLDERS = ["bin", "data/maps", "data/sounds", "data/textures", "data/units", "scripts", "docs"]
WORDS = [b"troll", b"bridge", b"gold", b"stone", b"river", b"tower", b"north", b"shield",
         b"winter", b"ember", b"forge", b"raven", b"= 0;", b"{", b"}", b"\n"]


def content(path, version, size):
    """Bytes that deflate to about 70 % of their size, as a game's files do on average."""
    rng = random.Random(f"{path}:{version}")
    chunks = []
    left = size
    while left > 0:
        length = min(left, 4096)
        if rng.random() < 0.66:
            chunks.append(rng.randbytes(length))
        else:
            text = b" ".join(rng.choice(WORDS) for _ in range(length // 4))
            chunks.append(text[:length].ljust(length, b" "))
        left -= length
    return b"".join(chunks)


def sizes(rng):
    """Many small files, a fair number of medium ones and a few large ones."""
    roll = rng.random()
    if roll < 0.70:
        return rng.randint(2_000, 60_000)
    if roll < 0.96:
        return rng.randint(100_000, 900_000)
    return rng.randint(2_000_000, 6_000_000)


def older_files():
    rng = random.Random("r1000")
    files = {"trolvik.exe": 12_000_000, "changes.log": 200_000}
    while len(files) < ENTRIES:
        folder = rng.choice(FOLDERS)
        files[f"{folder}/file{len(files):04d}.dat"] = sizes(rng)
    return files


def newer_files(older):
    """The next nightly: which files it has, and which of them are new or changed."""
    rng = random.Random("r1001")
    names = sorted(older)
    others = [name for name in names if name not in ("trolvik.exe", "changes.log")]
    removed = set(rng.sample(others, REMOVED))
    kept = [name for name in others if name not in removed]
    changed = set(rng.sample(kept, round(ENTRIES * CHANGED_SHARE) - 2)) | {"trolvik.exe",
                                                                          "changes.log"}
    files = {name: older[name] for name in names if name not in removed}
    for index in range(ADDED):
        name = f"{rng.choice(FOLDERS)}/added{index}.dat"
        files[name] = sizes(rng)
        changed.add(name)
    return files, changed


def write_tree(folder, files, version_of, time_of, game):
    for name, size in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path) or folder, exist_ok=True)
        with open(path, "wb") as out:
            start = game if name == "trolvik.exe" else b""
            out.write(start + content(name, version_of(name), size - len(start)))
        os.utime(path, (time_of(name), time_of(name)))


def pack(folder, files, package):
    listing = "\n".join(sorted(files)) + "\n"
    if os.path.exists(package):
        os.remove(package)
    subprocess.run(["zip", "-q", "-@", os.path.abspath(package)], cwd=folder,
                   input=listing.encode(), check=True)
    with zipfile.ZipFile(package) as archive, open(package, "rb") as raw, \
            open(package + ".entries.tsv", "w") as table:
        table.write(f"{archive.start_dir}\n")
        for info in archive.infolist():
            raw.seek(info.header_offset)
            header = raw.read(30)
            data = info.header_offset + 30 + int.from_bytes(header[26:28], "little") + \
                int.from_bytes(header[28:30], "little")
            table.write(f"{info.filename}\t{info.CRC}\t{info.compress_size}\t{info.file_size}\t"
                        f"{info.compress_type}\t{info.flag_bits}\t{info.header_offset}\t{data}\n")


def main():
    out, games = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    older = older_files()
    newer, changed = newer_files(older)
    plans = [
        ("r1000", older, lambda name: 1000, lambda name: OLD_TIME),
        ("r1001", newer, lambda name: 1001 if name in changed else 1000,
         lambda name: NEW_TIME if name in changed else OLD_TIME),
        ("r1002", newer, lambda name: 1001 if name in changed else 1000,
         lambda name: NEW_TIME),
    ]
    for revision, files, version_of, time_of in plans:
        with tempfile.TemporaryDirectory(dir=out) as folder:
            with open(os.path.join(games, revision, "trolvik.exe"), "rb") as game:
                write_tree(folder, files, version_of, time_of, game.read())
            pack(folder, files, os.path.join(out, f"TRVK-win32-nightly-{revision}.zip"))
    print(f"{len(older)} entries, then {len(newer)}: {len(changed)} changed or added, "
          f"{REMOVED} removed")


if __name__ == "__main__":
    main()
