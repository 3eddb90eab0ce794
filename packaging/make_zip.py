#!/usr/bin/python3
"""Packs a folder into a zip that is the same bytes whoever makes it, wherever and whenever.

    make_zip.py OUTPUT.zip FOLDER [NAME]

The zip holds one folder, NAME (by default FOLDER's own name), with everything under FOLDER. Its
entries are sorted by name; each carries the time SOURCE_DATE_EPOCH (in UTC) when that is set, or
else the newest modification time under FOLDER; folders are 0755, files 0644, or 0755 when their
owner may run them; there are no extra fields (no owner, no further time stamps). The umask, the
time zone, the locale and the order in which the file system lists a folder make no difference.
"""
import os
import stat
import sys
import time
import zipfile

# The earliest time a zip entry can carry (DOS time).
EARLIEST = (1980, 1, 1, 0, 0, 0)


def entries(folder):
    """(path in the zip, path on disk) of every folder and file under FOLDER, sorted."""
    found = []
    for parent, folders, files in os.walk(folder):
        relative = os.path.relpath(parent, folder)
        for name in folders + files:
            path = os.path.join(parent, name)
            inside = name if relative == "." else relative.replace(os.sep, "/") + "/" + name
            found.append((inside + ("/" if os.path.isdir(path) else ""), path))
    return sorted(found)


def entry_time(paths):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    seconds = int(epoch) if epoch else max((os.stat(p).st_mtime for p in paths), default=0)
    return max(EARLIEST, time.gmtime(seconds)[:6])


def main(output, folder, name):
    listed = entries(folder)
    when = entry_time([path for _, path in listed])
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        top = zipfile.ZipInfo(name + "/", when)
        top.external_attr = (stat.S_IFDIR | 0o755) << 16
        archive.writestr(top, b"")
        for inside, path in listed:
            info = zipfile.ZipInfo(name + "/" + inside, when)
            info.create_system = 3  # Unix: the modes below are read as Unix modes
            if inside.endswith("/"):
                info.external_attr = (stat.S_IFDIR | 0o755) << 16
                archive.writestr(info, b"")
                continue
            mode = 0o755 if os.stat(path).st_mode & stat.S_IXUSR else 0o644
            info.external_attr = (stat.S_IFREG | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    folder = os.path.normpath(sys.argv[2])
    main(sys.argv[1], folder, sys.argv[3] if len(sys.argv) == 4 else os.path.basename(folder))
