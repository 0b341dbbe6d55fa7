#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets that the package generator does not
make: Sort Order files, settings files (XML and binary) and ZIP archives.

usage: fuzzseeds.py <seeds folder> <test fixtures folder>
"""
import io
import pathlib
import plistlib
import shutil
import stat
import struct
import sys
import zipfile


def sort_order(order, records, year, receipt):
    out = struct.pack(">h", len(order) - 1)
    out += b"".join(struct.pack(">h", i) for i in order)
    out += struct.pack(">h", len(records) - 1)
    for tag, lock, constraint in records:
        out += struct.pack(">i", tag)
        out += bytes([len(lock)]) + lock + bytes([len(constraint)]) + constraint
    return out + struct.pack(">ih", year, receipt)


def archive(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED
            if mode:
                info.create_system = 3
                info.external_attr = mode << 16
            z.writestr(info, data)
    return buffer.getvalue()


def main():
    seeds = pathlib.Path(sys.argv[1])
    fixtures = pathlib.Path(sys.argv[2])

    so = seeds / "fuzz_sortorder"
    (so / "worked").write_bytes(
        sort_order([2, 0, 1], [(0, b"", b""), (1, b"", b"C"), (2, b"L", b"")], 2010, 0))
    (so / "empty").write_bytes(sort_order([], [], 2010, 0))
    (so / "shared").write_bytes(
        sort_order([0, 1, 2, 3], [(0, b"B", b""), (0, b"L", b"C"), (1, b"", b"")], 2011, 77))

    pl = seeds / "fuzz_plist"
    for folder in sorted(fixtures.iterdir()):
        source = folder / "Velk.plist"
        if not source.is_file():
            continue
        shutil.copy(source, pl / ("xml-" + folder.name))
        try:
            value = plistlib.loads(source.read_bytes())
            (pl / ("binary-" + folder.name)).write_bytes(
                plistlib.dumps(value, fmt=plistlib.FMT_BINARY))
        except Exception:  # a fixture made to be odd
            pass

    zp = seeds / "fuzz_zip"
    (zp / "plain").write_bytes(archive([
        ("TRIPS", b"A001T\r" * 20, 0), ("PS", b"     1H\r", 0),
        ("sub/", b"", stat.S_IFDIR | 0o755), ("sub/inner/file.txt", b"x", 0)]))
    (zp / "escapes").write_bytes(archive([
        ("ok.txt", b"1", 0), ("../escape.txt", b"2", 0), ("/abs.txt", b"3", 0)]))
    (zp / "self").write_bytes(archive([("package.zip", b"not an archive", 0)]))
    (zp / "link").write_bytes(archive([("link", b"/etc/passwd", stat.S_IFLNK | 0o777),
                                       ("link/through.txt", b"x", 0)]))
    (zp / "deep").write_bytes(archive([("d/" * 40 + "f.txt", b"deep", 0)]))


if __name__ == "__main__":
    main()
