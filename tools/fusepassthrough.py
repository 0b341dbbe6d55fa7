#!/usr/bin/env python3
"""Mounts a folder again at a mount point as a FUSE disk, for the tests.

    fusepassthrough.py [--sync-fails] [--full-after BYTES] [--log FILE] [--fixed-mode]
                       [--chmod-refused EPERM|ENOTSUP|ENOSYS] [--stale-reread SECONDS]
                       [--numbers-forgotten | --numbers-reused] [--whole-seconds]
                       [--delay SECONDS] [--allow-other] FOLDER MOUNTPOINT

Every call goes through to FOLDER as it is.  The disk is one of the older
FUSE protocol (libfuse 2, through Debian's python3-fusepy), as such disks
are met: it answers EINVAL to a rename that must not replace
(RENAME_NOREPLACE), and the inode numbers it shows are its own, so that
two names of one file show two numbers.  With --sync-fails, a sync of a
file answers ENOSPC, as a full NFS server tells it only when the data it
took are written.  With --full-after, the disk is full once BYTES bytes in
all have been written to it: a write then takes what still fits and every
later one answers ENOSPC; a file cut shorter or removed frees nothing, as on
a full NFS server or a copy-on-write disk.  With --log, each write that
takes bytes adds a line to FILE: the file's path on the disk, a tab and
the bytes taken.  With --chmod-refused, every change of mode answers that
error and changes nothing, as some sshfs and FUSE disks do (an SFTP server
that denies changes of attributes still makes a file with the mode asked).
With --fixed-mode, the disk shows fixed permissions, as NTFS or exFAT
through FUSE do: every folder 0755 and every file 0644, and a change of mode
is taken and changes nothing.  With --stale-reread, a folder is read as
sshfs reads it: a handle already read once, read again from its start
(rewinddir) after the folder changed, lists nothing, and the folder then
lists nothing to every handle for SECONDS (sshfs's cache of the empty
answer).  With --numbers-forgotten, the inode numbers it shows do not stay,
as sshfs's do: each name is given a number of its own when it is first
looked at, and once the disk is sent SIGUSR1 it has forgotten them all and
gives every name a new one (the kernel keeps no attributes, so that the new
numbers show at once).  With --numbers-reused, the inode numbers it shows
are given as ext4 gives them, and an NFS export of it shows them: each item
takes the lowest number no item on the disk holds, so that an item made
after one was removed takes its number, whatever the backing folder's disk
does.  With --whole-seconds, its times are whole seconds and its change time
is its modification time, as sshfs shows them (an SFTP server tells seconds
and no change time).  With --delay, once the disk is sent SIGUSR2 every
call waits SECONDS before it is served, as on a slow network disk or stick.
With --allow-other (for a server run as root), every user may use the disk,
as the kernel checks each call against the items' owners and modes, and an
item made on it is its maker's, as on a network disk shared by its users.
Prints "mounted" once the disk answers, then serves until it is unmounted.
"""
import errno
import heapq
import itertools
import os
import signal
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations, fuse_get_context


class Passthrough(Operations):
    def __init__(self, folder, sync_fails, full_after, log, chmod_refused=None, fixed_mode=False,
                 stale_reread=None, numbers_forgotten=False, numbers_reused=False,
                 whole_seconds=False, delay=None, makers=False):
        self.folder = os.path.realpath(folder)
        # Whether an item made is given to the user who made it.
        self.makers = makers
        # The seconds each call waits once the disk was told to be slow.
        self.delay = delay
        self.slow = False
        if delay is not None:
            signal.signal(signal.SIGUSR2, lambda *_: setattr(self, "slow", True))
        # The number each backing item shows, by its device and inode, and
        # the numbers given before and free again; None: the numbers libfuse
        # gives.
        self.reused = {} if numbers_reused else None
        self.free_numbers = []
        self.next_free = itertools.count(2)
        self.whole_seconds = whole_seconds
        # The number each name shows, while the disk remembers it; None:
        # the numbers libfuse gives.
        self.numbers = {} if numbers_forgotten else None
        self.next_number = itertools.count(1 << 32)
        if numbers_forgotten:
            signal.signal(signal.SIGUSR1, lambda *_: self.numbers.clear())
        # The seconds a folder lists nothing after a stale read; None: a
        # handle reads afresh each time, as local disks do.
        self.stale_reread = stale_reread
        self.handles = itertools.count(1)
        self.first_read = {}  # folder handle -> the names its first read listed
        self.empty_until = {}  # folder path -> when it lists its names again
        self.chmod_refused = chmod_refused  # the error a change of mode answers; None: none
        self.fixed_mode = fixed_mode
        self.sync_fails = sync_fails
        self.room = full_after  # bytes still to be written; None: no end
        self.log = log

    def __call__(self, op, *args):
        if self.slow:
            time.sleep(self.delay)
        return super().__call__(op, *args)

    def _taken(self, path, written):
        if self.log and written > 0:
            with open(self.log, "a", encoding="utf-8", errors="surrogateescape") as log:
                log.write("%s\t%d\n" % (path, written))
        return written

    def _path(self, path):
        return self.folder + path

    def _made(self, path):
        """The item just made at `path` is its maker's."""
        if self.makers:
            uid, gid, _ = fuse_get_context()
            os.lchown(self._path(path), uid, gid)

    def init(self, path):
        print("mounted", flush=True)

    def access(self, path, mode):
        if not os.access(self._path(path), mode, follow_symlinks=False):
            raise FuseOSError(errno.EACCES)

    def getattr(self, path, fh=None):
        st = os.lstat(self._path(path))
        names = ("st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime", "st_nlink",
                 "st_size", "st_uid")
        attributes = {name: getattr(st, name) for name in names}
        if self.fixed_mode and not stat.S_ISLNK(st.st_mode):
            fixed = 0o755 if stat.S_ISDIR(st.st_mode) else 0o644
            attributes["st_mode"] = stat.S_IFMT(st.st_mode) | fixed
        if self.whole_seconds:
            attributes["st_atime"] = int(st.st_atime)
            attributes["st_mtime"] = attributes["st_ctime"] = int(st.st_mtime)
        if self.numbers is not None:
            if path not in self.numbers:
                self.numbers[path] = next(self.next_number)
            attributes["st_ino"] = self.numbers[path]
        if self.reused is not None:
            item = (st.st_dev, st.st_ino)
            if item not in self.reused:
                self.reused[item] = (heapq.heappop(self.free_numbers) if self.free_numbers
                                     else next(self.next_free))
            attributes["st_ino"] = self.reused[item]
        return attributes

    def _last_name(self, path):
        """The backing item at `path` when removing this name removes it
        (a folder, or a file of one name), else None."""
        if self.reused is None:
            return None
        try:
            st = os.lstat(self._path(path))
        except OSError:
            return None
        if not stat.S_ISDIR(st.st_mode) and st.st_nlink > 1:
            return None
        return (st.st_dev, st.st_ino)

    def _removed(self, item):
        """The number of the backing item `item`, gone, is free again."""
        if item is not None and item in self.reused:
            heapq.heappush(self.free_numbers, self.reused.pop(item))

    def _forget(self, path):
        """The numbers of `path` and of every name under it go."""
        if self.numbers is None:
            return
        for name in [name for name in self.numbers
                     if name == path or name.startswith(path + "/")]:
            del self.numbers[name]

    def opendir(self, path):
        return next(self.handles)

    def releasedir(self, path, fh):
        self.first_read.pop(fh, None)
        return 0

    def readdir(self, path, fh):
        names = os.listdir(self._path(path))
        if self.stale_reread is None:
            return [".", ".."] + names
        now = time.monotonic()
        if self.empty_until.get(path, 0) > now:
            return [".", ".."]
        # libfuse asks again only when the handle is read from its start.
        if fh in self.first_read and sorted(names) != self.first_read[fh]:
            self.empty_until[path] = now + self.stale_reread
            return [".", ".."]
        self.first_read.setdefault(fh, sorted(names))
        return [".", ".."] + names

    def readlink(self, path):
        return os.readlink(self._path(path))

    def statfs(self, path):
        st = os.statvfs(self._path(path))
        names = ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree",
                 "f_files", "f_flag", "f_frsize", "f_namemax")
        return {name: getattr(st, name) for name in names}

    def chmod(self, path, mode):
        if self.chmod_refused is not None:
            raise FuseOSError(self.chmod_refused)
        if self.fixed_mode:
            return
        os.chmod(self._path(path), mode, follow_symlinks=False)

    def chown(self, path, uid, gid):
        os.lchown(self._path(path), uid, gid)

    def utimens(self, path, times=None):
        if self.whole_seconds and times is not None:
            times = tuple(int(time) for time in times)
        os.utime(self._path(path), times, follow_symlinks=False)

    def mkdir(self, path, mode):
        os.mkdir(self._path(path), mode)
        self._made(path)

    def rmdir(self, path):
        item = self._last_name(path)
        os.rmdir(self._path(path))
        self._forget(path)
        self._removed(item)

    def mknod(self, path, mode, dev):
        os.mknod(self._path(path), mode, dev)
        self._made(path)

    def unlink(self, path):
        item = self._last_name(path)
        os.unlink(self._path(path))
        self._forget(path)
        self._removed(item)

    def symlink(self, target, source):
        os.symlink(source, self._path(target))
        self._made(target)

    def link(self, target, source):
        os.link(self._path(source), self._path(target), follow_symlinks=False)

    def rename(self, old, new):
        replaced = self._last_name(new)
        if replaced is not None and replaced == self._last_name(old):
            replaced = None
        os.rename(self._path(old), self._path(new))
        self._removed(replaced)
        if self.numbers is not None:
            self._forget(new)
            for name in [name for name in self.numbers
                         if name == old or name.startswith(old + "/")]:
                self.numbers[new + name[len(old):]] = self.numbers.pop(name)

    def open(self, path, flags):
        return os.open(self._path(path), flags)

    def create(self, path, mode, fi=None):
        # How the caller opens the file is not told here: it is opened for
        # reading too, so that a file made for reading and writing reads back.
        fd = os.open(self._path(path), os.O_RDWR | os.O_CREAT | os.O_TRUNC, mode)
        self._made(path)
        return fd

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        if self.room is None:
            return self._taken(path, os.pwrite(fh, data, offset))
        if self.room <= 0:
            raise FuseOSError(errno.ENOSPC)
        written = os.pwrite(fh, data[: self.room], offset)
        self.room -= written
        return self._taken(path, written)

    def truncate(self, path, length, fh=None):
        if fh is None:
            os.truncate(self._path(path), length)
        else:
            os.ftruncate(fh, length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        if self.sync_fails:
            raise FuseOSError(errno.ENOSPC)
        os.fsync(fh)
        return 0

    def release(self, path, fh):
        os.close(fh)
        return 0


def main():
    args = sys.argv[1:]
    # The options that take no value, each off until it is given.
    switches = dict.fromkeys(["--sync-fails", "--fixed-mode", "--numbers-forgotten",
                              "--numbers-reused", "--whole-seconds", "--allow-other"], False)
    full_after = None
    log = None
    chmod_refused = None
    refusals = {"EPERM": errno.EPERM, "ENOTSUP": errno.ENOTSUP, "ENOSYS": errno.ENOSYS}
    stale_reread = None
    delay = None
    while args[:1] in ([name] for name in
                       ["--full-after", "--log", "--chmod-refused", "--stale-reread", "--delay",
                        *switches]):
        if args[0] in switches:
            switches[args[0]] = True
            args = args[1:]
        elif args[0] == "--delay" and len(args) > 1:
            try:
                delay = float(args[1])
            except ValueError:
                sys.exit(__doc__)
            args = args[2:]
        elif args[0] == "--stale-reread" and len(args) > 1:
            try:
                stale_reread = float(args[1])
            except ValueError:
                sys.exit(__doc__)
            args = args[2:]
        elif args[0] == "--log" and len(args) > 1:
            log = os.path.realpath(args[1])
            args = args[2:]
        elif args[0] == "--chmod-refused" and len(args) > 1 and args[1] in refusals:
            chmod_refused = refusals[args[1]]
            args = args[2:]
        elif args[0] == "--full-after" and len(args) > 1 and args[1].isdigit():
            full_after = int(args[1])
            args = args[2:]
        else:
            sys.exit(__doc__)
    numbers_forgotten = switches["--numbers-forgotten"]
    numbers_reused = switches["--numbers-reused"]
    whole_seconds = switches["--whole-seconds"]
    if len(args) != 2 or (numbers_forgotten and numbers_reused):
        sys.exit(__doc__)
    # A name removed while it is open goes at once, as on any disk, and
    # leaves no ".fuse_hidden" file behind.
    # Numbers of its own are shown only where the disk is told to use them,
    # and they, and times of its own, show at once only where the kernel
    # keeps no attributes.
    numbered = {"use_ino": True} if numbers_forgotten or numbers_reused else {}
    if numbers_forgotten or numbers_reused or whole_seconds:
        numbered["attr_timeout"] = 0
    if switches["--allow-other"]:
        numbered.update(allow_other=True, default_permissions=True)
    FUSE(Passthrough(args[0], switches["--sync-fails"], full_after, log, chmod_refused,
                     switches["--fixed-mode"], stale_reread, numbers_forgotten, numbers_reused,
                     whole_seconds, delay, switches["--allow-other"]),
         args[1],
         foreground=True, nothreads=True, hard_remove=True, **numbered)


if __name__ == "__main__":
    main()
