#pragma once

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fd.h"

namespace velk {

// The folder of the settings file ("Preferences").
QString preferencesFolder();
// The data root "Velk" that holds the packages and hotel data.
QString dataRoot();

// The entry of a folder whose name matches without regard to case (the
// first in name order), as a full path; empty when there is none. Files are
// found by listing, so the answer does not depend on the file system. A
// link at the folder's own name is followed unless `link` refuses it (then
// it holds nothing).
QString findInFolder(const QString &folder, const QString &name, Link link = Link::Followed);

// How a save tells that a file already holds what it would write, and
// leaves it as it is.
enum class Unchanged {
    // The bytes last read from the file or written there are those it would
    // write: the file's disk is not asked.
    AsLastSeen,
    // The same, and the file still stands: one removed meanwhile is written
    // again.
    AsLastSeenAndStanding,
};

// Whether a save of `bytes` into the file `name` of `folder` would leave it
// as it is, as far as the program knows: `lastSeen`, the bytes it last read
// from the file or wrote there (none while it did neither), are `bytes`,
// and, where `unchanged` asks, the file stands. Without `bytes` (nothing
// that can be written) a save is due, and tells why it cannot write.
bool holdsAlready(const QString &folder, const QString &name,
                  const std::optional<QByteArray> &lastSeen, const std::optional<QByteArray> &bytes,
                  Unchanged unchanged);

// The bytes of the file `name` of `folder` (found as findInFolder finds it)
// as they are now, for a later save to compare with; none where there is no
// such file, it is no file, it is larger than `most` bytes or it does not
// read whole.
std::optional<QByteArray> readAsOnDisk(const QString &folder, const QString &name, qint64 most);

// Opens the file at `path` to read it, a link to it followed (while the
// thread works as root, its way, each link and the file itself are judged:
// see openAt): not valid where it cannot be opened or is no plain file,
// with errno as the disk answered (EISDIR for a folder, EINVAL for another
// item).
UniqueFd openToRead(const QString &path);

// The bytes of the file at `path` (opened as openToRead opens it), all of
// them where `most` is -1; none, with errno as the disk answered, where it
// cannot be opened, is no file, does not read whole or holds more than
// `most` bytes (EFBIG).
std::optional<QByteArray> readFileWhole(const QString &path, qint64 most = -1);

// Whether a text is a package id: seat C or F, round D or B, three letters,
// month 1-9 or A-C, then ".737", in any letter case. Only such a text
// becomes part of a path.
bool isPackageId(const QString &text);

// Whether a name from a server may become the name of a file in a folder
// of our own: not empty, no folder in it ("/", "\\", "." or ".."), no
// null character, and short enough for the file systems here, with room
// for a temporary ending while the file arrives.
bool isPlainFileName(const QString &name);

// Six letters or digits, at random, for a name of Velk's own (a copy being
// written, a folder being removed) that nobody else gives.
QByteArray randomTail();

// Opens the folder at `path` (a link to one is followed) to work through
// its descriptor: not valid on failure, with errno.
UniqueFd openFolder(const QString &path);

struct AttributeSource;

// A file written whole or not at all, in pieces as they come. The bytes go
// into a copy beside the file (hidden, its name, ".velk-save-", the record
// of this Velk and "_" (see maker.h), and six letters or digits), held by a
// lock while it is written; every piece is
// checked for its whole length, and only once the disk has stored them all
// (a sync) does the copy take the file's place, in one rename. On any
// failure the copy goes and the file there before stays as it was; the
// reason is the disk's own ("No space left on device"). A link is written
// through: the file it names takes the bytes, and the copy is made beside
// that file. A writer that ends without
// commit() leaves the file as it was. The file keeps what it was given
// besides its bytes: its mode, its access control list (entries and mask as
// they were), its extended attributes, and its owner and group where this
// user may give them (root gives them all); what the kernel refuses this
// user is left out without failing the write, and so is a change of mode
// on a disk that makes none (EPERM, ENOTSUP, ENOSYS: some sshfs and FUSE
// disks). A file made new has the owner's read and write whatever the umask
// (see makeOwnFileAt). Bytes from the network never take the old file's
// set-user-id and set-group-id bits or its file capabilities.
class WholeFileWriter final
{
public:
    // Where the bytes written come from.
    enum class Bytes {
        Velks,  // Velk's own (settings, "Sort Order"): the file keeps all it was given
        Network // a server's (a receipt, an archive's entry): no set-id bits, no capabilities
    };

    explicit WholeFileWriter(const QString &path, Bytes bytes = Bytes::Velks);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Adds bytes; false once a write has failed (failure() says why), and
    // every later one is refused.
    bool write(const char *data, qint64 size);
    // Stores what was written and puts it in the file's place: the reason
    // when that or any write before failed, and the copy is gone.
    std::optional<QString> commit();
    // Why the writer failed so far; empty while it is sound.
    const std::optional<QString> &failure() const { return m_failure; }

private:
    void fail(int error);
    // Makes the copy, new, with `mode` as the umask leaves it and the
    // owner's read and write (see makeOwnFileAt), and holds it.
    bool makeCopy(mode_t mode);
    void keepWhatTheFileWas(const struct stat &old, const AttributeSource &was, Bytes bytes);

    UniqueFd m_dir;
    UniqueFd m_fd;
    QByteArray m_name;
    QByteArray m_copy;
    std::optional<QString> m_failure;
};

// Gives the open item `to` the permissions of the open item `from` (a
// folder the pilot gave a mode, and the one taking its place): its mode,
// and its access control lists with their entries and mask as they were. A
// disk that makes no such change (EPERM, ENOTSUP, ENOSYS) keeps its own.
// Answers 0, or the error of a disk that failed to make it (ENOSPC).
int keepPermissions(int from, int to);

// Gives the file `fresh`, about to take the place of the file `old` in a
// rename (a hotel list that arrived whole), what `old` was besides its
// bytes, as a WholeFileWriter gives its copy of bytes from the network:
// owner and group where this user may give them, mode without set-id bits,
// access control list and extended attributes but file capabilities. Nothing
// where there is no `old` or it is no file; a link is not followed.
// Answers 0; kWayRefused where, while the thread works as root, `old` is
// another user's or lies on a way he may change (then nothing is taken
// from it, and it is not to be replaced); or the error of a disk that
// failed to store a change it took.
int keepFileMetadata(const QString &old, const QString &fresh);

// Writes a file whole or not at all (a WholeFileWriter given all of `bytes`
// at once); on failure the old file stays and the reason is answered.
std::optional<QString> writeFileWhole(const QString &path, const QByteArray &bytes);

// Writes `bytes` that arrived from the network whole to `path` (see
// WholeFileWriter: a link at `path` is written through, and the file takes
// no set-id bits or capabilities from the one it replaces); on failure the
// old file stays and the reason is answered.
std::optional<QString> writeArrivedFile(const QString &path, const QByteArray &bytes);

// The bytes of the open file `fd` from its start, whatever its offset, up to
// `most` (all for -1), read through the descriptor; what could be read when
// a read fails, and then, where `error` is given, the error there (0 when
// every read went well).
QByteArray readFileAt(int fd, qint64 most = -1, int *error = nullptr);

// Holds the file `fd`, just made as `name` in the open folder `dir`, while
// it is written, as holdWhileWriting does.
bool holdWhileWritingAt(int dir, const char *name, int fd);

// Writes all of `size` bytes at `data` to the open file `fd`, going on after
// a write that took only part of them, so that a disk that fills says why:
// 0, or the error (ENOSPC for a disk that takes nothing more and says no
// more).
int writeAll(int fd, const char *data, qint64 size);
int writeAll(int fd, const QByteArray &bytes);

// Asks the disk to store what was written to the open file `fd` (a full
// NFS server tells only here that it had no room): 0 when it did, and when
// the file system answers that it does not sync such a file (EINVAL,
// ENOTSUP/EOPNOTSUPP, ENOSYS); otherwise the error. EROFS is an error: a
// disk that was made read-only after a fault answers it for data it never
// stored.
int syncToDisk(int fd);

// The disk's own words for an error number ("No space left on device"); for
// an open its way refused (kWayRefused), why, as words of the same kind
// (without a full stop): "The folder /srv/p belongs to nobody (user 65534):
// start Velk as him". The whole sentence is wayRefusal().
QString diskReason(int error);

// Holds the file `fd`, just made at `path` by this Velk, while it is
// written, by a lock on it: a Velk starting meanwhile never takes it for a
// file left behind. False when another holds it or the name no longer
// stands for it; where the file system locks nothing, the file serves
// unheld.
bool holdWhileWriting(int fd, const QString &path);

// Removes the file `name` of `folder` that a Velk left when it ended while
// writing it: a file, never a link or a folder, that no running Velk holds,
// and, when `accept` is given, that it accepts (it reads the file open and
// held, while its name stands for it). Where the file system locks nothing it goes only when
// `maker`, the record of its maker that its name holds (see maker.h), names a Velk that has surely
// ended; without one it stays. True when it was removed.
bool removeLeftFile(const QString &folder, const QString &name,
                    const std::function<bool(int fd)> &accept = {}, const QString &maker = {});
// The same in the open folder `dir`, for the file of the native name `name`:
// the one rule by which every file Velk leaves (a save copy, a part file, a
// download) is removed. A file whose name says it was made where nothing
// could be held (see unheld.h) goes only once the maker its name records has
// ended.
bool removeLeftFileAt(int dir, const QByteArray &name,
                      const std::function<bool(int fd)> &accept = {}, const QString &maker = {});

// Removes the copies that whole-file writes left in `folder`, a folder of
// Velk's own, when Velk ended before they took their file's place (see
// writeFileWhole), and, for each of the files `linked` (Velk's own files
// there, in any letter case) that is a link whose disk answers a short ask
// (linkTargetWithin), those of the file it leads to, left beside that file
// (only copies of its own name). A link at the folder's own name (a month
// kept in another folder or on another disk) is followed only where `link`
// says so, and only once its disk answers a short ask; then it is looked
// in as the folder itself. No other link is followed and no other entry
// looked at. None that a running Velk holds. Answers their names, those
// beside a link's file as whole paths.
QStringList removeLeftSaveCopies(const QString &folder, const QStringList &linked = {},
                                 Link link = Link::Refused);

// The same in a folder shared with other programs (the settings folder):
// only the copies of the file `name`, and when it is a link whose disk
// answers a short ask, those beside the file it leads to.
QStringList removeLeftSaveCopiesOf(const QString &folder, const QString &name);

// The names of the entries of `folder`, in name order, as the folder lists
// them: no entry is looked at, so no link is followed.
QStringList entryNames(const QString &folder);

// Whether the entry at `path` (a month Velk found by its name) is there to
// be looked at: an entry that is no link is, and a link's target is asked
// `wait` at most (see linkTargetWithin), so that a month kept on a disk
// that does not answer is told, never waited for.
Reached reachedWithin(const QString &path, std::chrono::milliseconds wait = kLinkAnswerWait);

} // namespace velk
