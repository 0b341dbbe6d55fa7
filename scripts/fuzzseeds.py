#!/usr/bin/env python3
"""Writes the seeds of the fuzz targets that the package generator does not
make: Sort Order files, settings files (XML and binary), ZIP archives, hotel
files, FTP listings, web bid answers, calendar files and typed dates and
times.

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

    # The hotel archives the tests download, unpacked.
    ht = seeds / "fuzz_hotels"
    for source in sorted((fixtures / "downloads").glob("*DrevDatFiles.zip")):
        with zipfile.ZipFile(source) as z:
            for name in z.namelist():
                if name.lower().endswith(".dat"):
                    (ht / ("fixture-" + pathlib.Path(name).name)).write_bytes(z.read(name))
    (ht / "small").write_bytes(
        b"Hotels\r\nnum=1\r\nbase=ATL\r\nmonth=03\r\nyear=2011\r\nversion=1\r\n[hotels]\r\n"
        b"1=DFW Grand Hotel (555-1001) trans hotel van\r\n2=ORD Inn\r\n[pairings]\r\n"
        b"A0010305=1,2\r\nA0020307=2\r\n")

    ftp = seeds / "fuzz_ftp"
    (ftp / "unix").write_bytes(
        b"drwxr-xr-x   2 ftp      ftp          4096 Dec 31 23:59 assets\r\n"
        b"-rw-r--r--   1 ftp      ftp        104857 Mar 03 14:05 Mar11DrevDatFiles.zip\r\n"
        b"-rw-r--r--   1 ftp ftp 10 Mar 03 14:05 .version999.txt\r\n"
        b"-rw-r--r--   1 ftp ftp 10 Mar 03 14:05 version1.10.2.txt\r\n"
        b"lrwxrwxrwx   1 ftp ftp 10 Jan  5  2010 latest -> version168.txt\r\n")
    (ftp / "dos").write_bytes(
        b"12-31-2010  11:59PM       <DIR>          assets\r\n"
        b"03-03-11  02:05PM               512 version168.txt\r\n")
    (ftp / "name").write_bytes(b"version99.0.0.txt")
    # A name with a letter whose upper case is two letters.
    (ftp / "unicase").write_bytes(b"03-03-11  02:05PM  512 version\xd6\x87168.txt\r\n")

    wb = seeds / "fuzz_webbid"
    (wb / "receipt").write_bytes(b"12345 Bid received 01/05/2010 14:05\r\n1,2,3\x00text/plain\x0012345")
    (wb / "refusal").write_bytes(b"ERROR: invalid session\x00text/plain\x0012345")
    (wb / "page").write_bytes(
        b"<!DOCTYPE html><html><body>502 Bad Gateway</body></html>\x00text/html; charset=utf-8\x00"
        b"127.0.0.1:8443")
    (wb / "names").write_bytes(b"\x00\x00DALCPA.ZIP")

    cal = seeds / "fuzz_calendar"
    (cal / "empty").write_bytes(b"")
    (cal / "events").write_bytes(
        b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velk//Velk//EN\r\nBEGIN:VEVENT\r\n"
        b"UID:20100307@velk\r\nDTSTART;VALUE=DATE:20100307\r\nDTEND;VALUE=DATE:20100308\r\n"
        b"SUMMARY:A001 ATL-DFW\r\nDESCRIPTION:Hotel\\nInn\r\nEND:VEVENT\r\nBEGIN:VTODO\r\n"
        b"UID:x\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
    (cal / "damaged").write_bytes(b"BEGIN:VCALENDAR\r\nnonsense\r\n")

    tt = seeds / "fuzz_typedtimes"
    (tt / "times").write_bytes(
        "\n".join(["5:23", "1030", "0930", "2400", "", "7", "1260", "12:30", "000",
                   "12/25/2010", "1435", "1:00", "2:05", "0600", "35791394:07"]).encode())
    (tt / "dates").write_bytes(
        "\n".join(["03/07/2010", "03/12/2010", "//", " / / ", "3/7/10", "2010-03-07",
                   "Mar 7, 2010", "March 7, 2010", "02/29/2011", "12/31/9999"]).encode())


if __name__ == "__main__":
    main()
