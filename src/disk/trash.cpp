#include "trash.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "diskevents.h"
#include "fd.h"
#include "files.h"
#include "maker.h"
#include "noreplace.h"
#include "staging.h"
#include "trashparts.h"
#include "wayjudge.h"

namespace velk {

using namespace trashparts;

namespace {

// Names taken in the Trash are followed by "-0001" to "-9999"; past that the
// entry stays where it is.
constexpr int kMostClashes = 9999;
// The longest name a file system here takes, in bytes. The note of an
// entry is named after it with ".trashinfo" added, so an entry's name in
// the Trash leaves room for that.
constexpr qsizetype kLongestName = 255;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// `what`, with the system's reason for an error number; the system's words
// for a move between disks speak of a "link", so that one is said plainly.
// A folder another user holds on the way is said alone (see wayRefusal).
QString failure(int error, const QString &what)
{
    if (error == kWayRefused)
        return QString::fromStdString(wayRefusal());
    const QString why =
        error == EXDEV ? QStringLiteral("it is on another disk") : qt_error_string(error);
    return what + QStringLiteral(" (") + why + u')';
}

// Everything the Trash does goes through open folders (and entries held),
// so that what was checked is what is written. A folder is opened as a
// handle for the calls that work inside it (O_PATH): no permission on the
// folder itself is needed to open it, so that what it allows is answered by
// mayUse with the true reason.

// Whether this user may look into an open folder and, when asked, write in
// it.
bool mayUse(const UniqueFd &folder, const QString &path, bool write, QString &reason)
{
    if (::faccessat(folder.get(), ".", X_OK, AT_EACCESS) != 0) {
        reason = failure(errno, shown(path) + QStringLiteral(" cannot be looked into"));
        return false;
    }
    if (write && ::faccessat(folder.get(), ".", W_OK, AT_EACCESS) != 0) {
        reason = failure(errno, shown(path) + QStringLiteral(" cannot be written"));
        return false;
    }
    return true;
}

// Why `name` in `parent` could not be opened as a folder of its own.
QString whyNoFolder(int parent, const char *name, const QString &path, int error)
{
    struct stat info
    {
    };
    if ((error == ENOTDIR || error == ELOOP) &&
        ::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return shown(path) + QStringLiteral(" is a link");
        if (!S_ISDIR(info.st_mode))
            return shown(path) + QStringLiteral(" is not a folder");
    }
    return failure(error, shown(path) + QStringLiteral(" cannot be reached"));
}

// What a folder of a Trash must be besides a real folder: one of the
// user's own (on another disk), and one he can write in (all but the
// pilot's Trash itself, which is only looked into).
struct PartRules
{
    bool ofHisOwn = false;
    bool writable = true;
};

// A folder of a Trash, `name` in the open folder `parent`, made for this
// user alone when it is missing. A link in its place is never followed: it
// could lead the entry where he would not find it again.
UniqueFd trashPart(int parent, const QString &path, const char *name, PartRules rules,
                   QString &reason)
{
    UniqueFd part = openFolderAt(parent, name, O_PATH, Link::Refused);
    if (!part.valid() && errno == ENOENT) {
        if (makeOwnFolderAt(parent, name, S_IRWXU) != 0 && errno != EEXIST) {
            reason = failure(errno, shown(path) + QStringLiteral(" cannot be made"));
            return {};
        }
        part = openFolderAt(parent, name, O_PATH, Link::Refused);
    }
    if (!part.valid()) {
        reason = whyNoFolder(parent, name, path, errno);
        return {};
    }
    struct stat info
    {
    };
    if (::fstat(part.get(), &info) != 0) {
        reason = failure(errno, shown(path) + QStringLiteral(" cannot be reached"));
        return {};
    }
    if (rules.ofHisOwn && info.st_uid != ::geteuid()) {
        reason = shown(path) + QStringLiteral(" belongs to another user");
        return {};
    }
    if (!mayUse(part, path, rules.writable, reason))
        return {};
    return part;
}

// The entry to move, reached through its open folder.
struct Entry
{
    QString path;   // as the caller named it
    QString folder; // the folder it is in, as the caller named it
    QByteArray name;
    QString noted; // where its note says it came from, as the caller named it
    UniqueFd opened;
    mode_t mode = 0; // its type and permissions when it was checked
};

// Whether the entry can leave its folder: it is there, its folder can be
// written, and a folder, whose ".." changes on the way, can be written too.
bool mayLeave(Entry &entry, QString &reason)
{
    const auto unreachable = [&reason](int error) {
        reason = error == ENOENT ? QStringLiteral("it is no longer there")
                                 : failure(error, QStringLiteral("it cannot be reached"));
        return false;
    };
    // The folder may be reached through a link (a Velk folder kept on
    // another disk); the entry itself is moved as it is, a link as a link.
    entry.opened = openFolderAt(AT_FDCWD, native(entry.folder).constData(), O_PATH, Link::Followed);
    if (!entry.opened.valid())
        return unreachable(errno);
    struct stat info
    {
    };
    if (::fstatat(entry.opened.get(), entry.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return unreachable(errno);
    // A link whose target is gone is no entry the pilot could get back. Its
    // target may lie on a disk that does not answer (a month kept on a
    // network disk): that holds the move a short while at most.
    if (S_ISLNK(info.st_mode)) {
        switch (linkTargetWithin(entry.opened.get(), entry.name.constData(), kLinkAnswerWait)) {
        case Reached::There:
            break;
        case Reached::Gone:
            reason = QStringLiteral("it is no longer there");
            return false;
        case Reached::NoAnswer:
            reason = QStringLiteral("the disk it leads to does not answer");
            return false;
        }
    }
    if (!mayUse(entry.opened, entry.folder, true, reason))
        return false;
    entry.mode = info.st_mode;
    if (S_ISDIR(info.st_mode) && ::faccessat(entry.opened.get(), entry.name.constData(), W_OK,
                                             AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        reason = failure(errno, QStringLiteral("it cannot be written"));
        return false;
    }
    return true;
}

// The two folders of a Trash, open and checked.
struct TrashFolders
{
    QString path;
    UniqueFd files;
    UniqueFd info;
};

// The entry's name in the Trash: its own, followed by "-0001" and on when
// that is taken, and cut short where its note's name would be too long for
// the disk. The cut falls between two characters, so that the name stays
// readable text; the note keeps the whole name.
QByteArray nameInTrash(const QByteArray &name, int clash)
{
    const QByteArray number =
        clash == 0 ? QByteArray() : '-' + QByteArray::number(clash).rightJustified(4, '0');
    qsizetype room = kLongestName - qsizetype(sizeof(kNoteEnding) - 1) - number.size();
    if (name.size() <= room)
        return name + number;
    // The bytes 10xxxxxx continue a character begun before them.
    while (room > 0 && (static_cast<unsigned char>(name[room]) & 0xC0) == 0x80)
        --room;
    return name.left(room) + number;
}

// Whether `folder` is `entry` or lies inside it: a folder cannot be moved
// into itself. Only the words of a reason hang on it.
bool holds(const QString &entry, const QString &folder)
{
    const QString outer = QFileInfo(entry).canonicalFilePath();
    const QString inner = QFileInfo(folder).canonicalFilePath();
    return !outer.isEmpty() && (inner == outer || inner.startsWith(outer + u'/'));
}

enum class Placed { Moved, NameTaken, Refused };

// Moves the entry into "files" under `name` on a disk that cannot rename
// without the risk of replacing (NFS, older FUSE disks). A folder is renamed
// onto an empty folder made under that name first; a file is linked under
// it, which never replaces, and then leaves its old name. The file is held
// from the start, so that its old name goes only while it still is that
// file, whatever numbers the disk shows for its new one; whatever another
// program put in its place stays.
Placed placeWithoutNoReplace(const Entry &entry, const TrashFolders &trash, const QByteArray &name,
                             const QString &cannotMove, QString &reason,
                             const std::function<bool(const struct stat &)> &reserving)
{
    const UniqueFd held = openAt(entry.opened.get(), entry.name.constData(), O_PATH);
    struct stat info
    {
    };
    if (!held.valid() || ::fstat(held.get(), &info) != 0) {
        reason = failure(errno, cannotMove);
        return Placed::Refused;
    }
    if (S_ISDIR(info.st_mode)) {
        switch (renameOntoReservation(entry.opened.get(), entry.name.constData(), trash.files.get(),
                                      name.constData(), reserving)) {
        case NoReplace::Done:
            return Placed::Moved;
        case NoReplace::Taken:
            return Placed::NameTaken;
        case NoReplace::Failed:
            break;
        }
        // Where the record of the reservation could not be written, that
        // is the reason.
        if (reason.isEmpty())
            reason = failure(errno, cannotMove);
        return Placed::Refused;
    }
    if (::linkat(entry.opened.get(), entry.name.constData(), trash.files.get(), name.constData(),
                 0) != 0) {
        if (errno == EEXIST)
            return Placed::NameTaken;
        reason = failure(errno, cannotMove);
        return Placed::Refused;
    }
    struct stat named
    {
    };
    if (::fstatat(entry.opened.get(), entry.name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return Placed::Moved;
    } else if (!sameItem(named, info)) {
        return Placed::Moved;
    } else if (::unlinkat(entry.opened.get(), entry.name.constData(), 0) == 0) {
        return Placed::Moved;
    }
    // It is still at its place: the name given it in the Trash goes again.
    reason = failure(errno, cannotMove);
    ::unlinkat(trash.files.get(), name.constData(), 0);
    return Placed::Refused;
}

// Moves the entry into "files" under `name`, never replacing what another
// program may have put there meanwhile. `reserving` is told the empty
// folder made under that name where the disk needs one.
Placed place(const Entry &entry, const TrashFolders &trash, const QByteArray &name, QString &reason,
             const std::function<bool(const struct stat &)> &reserving)
{
    const QString files = shown(trash.path + QStringLiteral("/files"));
    const QString cannotMove = QStringLiteral("it cannot be moved into ") + files;
    if (renameNoReplace(entry.opened.get(), entry.name.constData(), trash.files.get(),
                        name.constData()) == 0)
        return Placed::Moved;
    const int error = errno;
    if (error == EEXIST)
        return Placed::NameTaken;
    if (error != EINVAL || holds(entry.path, trash.path)) {
        reason = failure(error, cannotMove);
        return Placed::Refused;
    }
    return placeWithoutNoReplace(entry, trash, name, cannotMove, reason, reserving);
}

// How a file made unseen came to be named.
enum class Unseen {
    Named,      // it bears its name, whole and held (where the disk locks)
    Taken,      // another item bears that name: nothing was made
    Unsupported // the disk has no files without a name, or it failed
};

// Makes the file `name` in the open folder `folder` without a name first
// (open for reading and writing, appending, with the permissions `mode`),
// writes `content` whole in it and holds it by a lock, then names it by a
// link, which never replaces: it appears whole and held or not at all.
// `made` is the file open then.
Unseen makeUnseen(int folder, const QByteArray &name, const QByteArray &content, mode_t mode,
                  UniqueFd &made)
{
    UniqueFd draft(::openat(folder, ".", O_TMPFILE | O_RDWR | O_APPEND | O_CLOEXEC, mode));
    if (!draft || writeAll(draft.get(), content) != 0)
        return Unseen::Unsupported;
    // Where the disk locks nothing, the file serves unheld; unseen, no other
    // can hold it.
    if (lockWhole(draft.get()) == Locked::Busy)
        return Unseen::Unsupported;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(draft.get());
    if (::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) != 0)
        return errno == EEXIST ? Unseen::Taken : Unseen::Unsupported;
    made = std::move(draft);
    return Unseen::Named;
}

// Makes the note `noteName` in the Trash's "info", only under a name nobody
// holds, and holds it (a lock on it) until its entry is in, so that a Velk
// starting meanwhile never takes it for a note whose move never ended.
// Where the disk has files without a name, the note is written whole in one
// and then named by a link, which never replaces: it appears whole or not
// at all, wherever Velk ends. Answers the descriptor that holds it; -1 when
// the name is taken (`reason` stays empty) or the note cannot be made
// (`reason` says why): not valid then.
UniqueFd makeNote(const TrashFolders &trash, const QByteArray &noteName, const QByteArray &note,
                  QString &reason)
{
    const QString info = trash.path + QStringLiteral("/info");
    const QString cannotWrite = shown(info) + QStringLiteral(" cannot be written");
    UniqueFd draft;
    switch (makeUnseen(trash.info.get(), noteName, note, kNoteMode, draft)) {
    case Unseen::Named:
        return draft;
    case Unseen::Taken:
        return {};
    case Unseen::Unsupported:
        break;
    }
    // Written in place where the disk cannot: made new under its name, then
    // held through a second descriptor, and written through the first.
    UniqueFd fd =
        openAt(trash.info.get(), noteName.constData(), O_WRONLY | O_CREAT | O_EXCL, kNoteMode);
    if (!fd) {
        if (errno != EEXIST)
            reason = failure(errno, cannotWrite);
        return {};
    }
    UniqueFd hold = openAt(trash.info.get(), noteName.constData(), O_WRONLY);
    if (hold && !holdWhileWriting(hold.get(), info + u'/' + QFile::decodeName(noteName))) {
        // Another Velk held it first: the empty note made here goes again,
        // while its name still stands for it, and the next name is tried.
        if (namesItem(trash.info.get(), noteName.constData(), fd.get()))
            ::unlinkat(trash.info.get(), noteName.constData(), 0);
        return {};
    }
    int error = !hold ? errno : writeAll(fd.get(), note);
    // Only the note made here goes again, while its name stands for it.
    const bool named = namesItem(trash.info.get(), noteName.constData(), fd.get());
    // A disk that stores the note only when it is closed (NFS) tells here
    // that it had no room.
    if (const int closed = fd.close(); closed != 0 && error == 0)
        error = closed;
    if (error == 0)
        return hold;
    reason = failure(error, cannotWrite);
    if (named)
        ::unlinkat(trash.info.get(), noteName.constData(), 0);
    return {};
}

// The record of a move under way in the Trash's "info" (see trashparts.h):
// made new and held before a start can take it, removed when this ends
// while its name still stands for it; each line is added whole, or the
// move stops.
class MovingRecord final
{
public:
    MovingRecord(const TrashFolders &trash, const QString &source, QString &reason)
        : m_info(trash.info.get()), m_cannotWrite(shown(trash.path + QStringLiteral("/info")) +
                                                  QStringLiteral(" cannot be written"))
    {
        const QString &cannotWrite = m_cannotWrite;
        const QByteArray record = thisMakerRecord().toLatin1();
        const QByteArray first = line(kSourceKey, native(source));
        for (int tried = 0; !m_fd && tried < 100; ++tried) {
            m_name = kMovingMark + (record.isEmpty() ? QByteArray() : record + '_') + randomTail();
            const Unseen unseen = makeUnseen(m_info, m_name, first, 0600, m_fd);
            if (unseen == Unseen::Taken)
                continue;
            if (unseen == Unseen::Named) {
                // A start opens it to write, whatever the umask took.
                ::fchmod(m_fd.get(), 0600);
                return;
            }
            // Made where the disk has no files without a name: named first,
            // it serves only once held here while its name stands for it (a
            // start that took it first settles it as one left), or where the
            // disk locks nothing, by the record of its maker in its name.
            UniqueFd made =
                openAt(m_info, m_name.constData(), O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0600);
            if (!made && errno == EEXIST)
                continue;
            if (!made) {
                reason = failure(errno, cannotWrite);
                return;
            }
            ::fchmod(made.get(), 0600);
            if (holdWhileWritingAt(m_info, m_name.constData(), made.get()))
                m_fd = std::move(made);
            else if (namesItem(m_info, m_name.constData(), made.get()))
                ::unlinkat(m_info, m_name.constData(), 0);
        }
        if (!m_fd) {
            reason = failure(EEXIST, cannotWrite);
            return;
        }
        add(kSourceKey, native(source), reason);
    }
    // A move left midway by an exception is left as a kill leaves it: the
    // record stays for the next start to settle what it did.
    ~MovingRecord()
    {
        if (m_fd && std::uncaught_exceptions() == m_exceptions &&
            namesItem(m_info, m_name.constData(), m_fd.get()))
            ::unlinkat(m_info, m_name.constData(), 0);
    }
    Q_DISABLE_COPY_MOVE(MovingRecord)

    bool isValid() const { return m_fd.valid(); }

    // Adds the line `key` and the name or path `value`, percent-encoded;
    // false (with the reason) when the disk did not take it whole.
    bool add(const char *key, const QByteArray &value, QString &reason)
    {
        const int error = writeAll(m_fd.get(), line(key, value));
        if (error == 0)
            return true;
        reason = failure(error, m_cannotWrite);
        return false;
    }

private:
    // The line `key` and `value`, percent-encoded, as it is written.
    static QByteArray line(const char *key, const QByteArray &value)
    {
        return key + value.toPercentEncoding("/") + '\n';
    }

    int m_info;
    int m_exceptions = std::uncaught_exceptions();
    QString m_cannotWrite;
    UniqueFd m_fd;
    QByteArray m_name;
};

// Whether `name` is free in the open folder `folder`: surely free, that is;
// `error` is set when it cannot be told.
bool isFree(int folder, const QByteArray &name, int &error)
{
    struct stat taken
    {
    };
    error = 0;
    if (::fstatat(folder, name.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
        return false;
    if (errno != ENOENT)
        error = errno;
    return error == 0;
}

// Moves the entry into a Trash whose folders are open and checked, under
// its own name or the first numbered one nobody holds. A record of the move
// is kept first, and names each name before its note is made; the note is
// made only under a name nobody holds, so that two moves of one name never
// meet; then the entry follows under that name, and when another program
// took that name meanwhile, the next one is tried. `origin` is where the
// note says it came from.
TrashMove putInto(const TrashFolders &trash, const Entry &entry, const QString &origin)
{
    TrashMove move;
    const QString files = trash.path + QStringLiteral("/files");
    const QByteArray note =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(origin, "/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        '\n';
    MovingRecord record(trash, entry.path, move.reason);
    if (!record.isValid() || !move.reason.isEmpty())
        return move;
    for (int clash = 0; clash <= kMostClashes; ++clash) {
        const QByteArray candidate = nameInTrash(entry.name, clash);
        const QByteArray noteName = candidate + kNoteEnding;
        // Only a name that is surely free is free: a folder that cannot be
        // looked into holds no "too many" entries, it holds unknown ones.
        int error = 0;
        if (!isFree(trash.files.get(), candidate, error)) {
            if (error == 0)
                continue;
            move.reason = failure(error, shown(files) + QStringLiteral(" cannot be looked into"));
            return move;
        }
        if (!isFree(trash.info.get(), noteName, error)) {
            if (error == 0)
                continue;
            move.reason = failure(error, shown(trash.path + QStringLiteral("/info")) +
                                             QStringLiteral(" cannot be looked into"));
            return move;
        }
        DiskEvents::current().beforeTrashMove();
        if (!record.add(kTryKey, candidate, move.reason))
            return move;
        // The note stays held until its entry is in, or it went again.
        const UniqueFd held = makeNote(trash, noteName, note, move.reason);
        if (!held && move.reason.isEmpty()) {
            if (!record.add(kTakenKey, candidate, move.reason))
                return move;
            continue;
        }
        if (!held)
            return move;
        // The empty folder made to reserve the name, where the disk needs
        // one, is named in the record as it stands once made, before the
        // entry can be renamed onto it: a start takes no other folder for
        // it. The entry, still at its place then, is looked at for when it
        // was last modified, which tells it from that folder on any disk.
        const auto reserving = [&record, &move, &entry, &note](const struct stat &made) {
            struct stat atPlace
            {
            };
            const bool seen = ::fstatat(entry.opened.get(), entry.name.constData(), &atPlace,
                                        AT_SYMLINK_NOFOLLOW) == 0;
            return record.add(kReservedKey, reservedValue(made, seen ? &atPlace : nullptr, note),
                              move.reason);
        };
        const Placed placed = place(entry, trash, candidate, move.reason, reserving);
        if (placed == Placed::Moved) {
            move.moved = true;
            move.name = QFile::decodeName(candidate);
            return move;
        }
        if (placed == Placed::NameTaken && !record.add(kUnplacedKey, candidate, move.reason))
            return move;
        // Its note goes while the name still stands for the note made here.
        if (namesItem(trash.info.get(), noteName.constData(), held.get()))
            ::unlinkat(trash.info.get(), noteName.constData(), 0);
        if (placed == Placed::Refused)
            return move;
    }
    move.reason =
        QStringLiteral("the Trash holds too many entries named ") + QFile::decodeName(entry.name);
    return move;
}

// Moves the entry into the Trash `name` in the open folder `parent`, once
// it and its "files" and "info" are found real folders by `rules`.
TrashMove putIntoTrash(int parent, const QString &path, const char *name, PartRules rules,
                       const Entry &entry, const QString &origin)
{
    TrashMove move;
    const UniqueFd trash = trashPart(parent, path, name, rules, move.reason);
    if (!trash.valid())
        return move;
    TrashFolders folders;
    folders.path = path;
    rules.writable = true;
    folders.files =
        trashPart(trash.get(), path + QStringLiteral("/files"), "files", rules, move.reason);
    if (!folders.files.valid())
        return move;
    folders.info =
        trashPart(trash.get(), path + QStringLiteral("/info"), "info", rules, move.reason);
    if (!folders.info.valid())
        return move;
    return putInto(folders, entry, origin);
}

// The mount a folder lies on: an entry is renamed only within its mount.
// The device stands in where the system names no mount.
struct Volume
{
    bool known = false;
    bool hasMount = false;
    quint64 mount = 0;
    dev_t device = 0;

    bool same(const Volume &other) const
    {
        if (!known || !other.known)
            return false;
        return hasMount && other.hasMount ? mount == other.mount : device == other.device;
    }
};

Volume volumeOf(int folder, const char *name, int flags)
{
    Volume volume;
    struct statx info
    {
    };
    if (::statx(folder, name, flags, STATX_MNT_ID, &info) != 0)
        return volume;
    volume.known = true;
    volume.hasMount = (info.stx_mask & STATX_MNT_ID) != 0;
    volume.mount = info.stx_mnt_id;
    volume.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    return volume;
}

// The top folder of the mount that holds `folder` (a path without links):
// the highest folder above it still on that mount. Each step takes one name
// off the path.
QString topOf(const QString &folder, const Volume &volume)
{
    QString top = folder;
    for (;;) {
        const QString up = QFileInfo(top).path();
        if (up.size() >= top.size() || !volumeOf(AT_FDCWD, native(up).constData(), 0).same(volume))
            return top;
        top = up;
    }
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The pilot's own Trash, for entries on the disk of the data home, reached
// from the data home (which may itself be reached through a link); the
// note names the whole path.
TrashMove moveToHomeTrash(const Entry &entry, const UniqueFd &home, int homeError)
{
    const QString trash = trashFolder();
    if (!home.valid()) {
        TrashMove move;
        move.reason = failure(
            homeError, shown(trash) + (homeError == ENOENT ? QStringLiteral(" cannot be made")
                                                           : QStringLiteral(" cannot be reached")));
        return move;
    }
    return putIntoTrash(home.get(), trash, "Trash", PartRules{.ofHisOwn = false, .writable = false},
                        entry, entry.noted);
}

// A Trash of the entry's own disk, at the top of its mount: the shared
// ".Trash" (a real folder with the sticky bit) holds one folder per user;
// failing that, the user's own ".Trash-<uid>". The note names the path from
// the top, so that the entry goes back where it was wherever the disk is
// mounted next.
TrashMove moveToDiskTrash(const Entry &entry, const Volume &volume)
{
    TrashMove move;
    char *resolved = ::realpath(native(entry.folder).constData(), nullptr);
    if (!resolved) {
        move.reason = failure(errno, shown(entry.folder) + QStringLiteral(" cannot be reached"));
        return move;
    }
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    const QString top = topOf(real, volume);
    char *notedFolder =
        ::realpath(native(QFileInfo(entry.noted).absolutePath()).constData(), nullptr);
    const QString origin =
        notedFolder ? QDir(top).relativeFilePath(QFile::decodeName(notedFolder) + u'/' +
                                                 QFileInfo(entry.noted).fileName())
                    : QDir(top).relativeFilePath(real + u'/' + QFile::decodeName(entry.name));
    std::free(notedFolder);
    const UniqueFd topFolder =
        openFolderAt(AT_FDCWD, native(top).constData(), O_PATH, Link::Followed);
    if (!topFolder.valid()) {
        move.reason = failure(errno, shown(top) + QStringLiteral(" cannot be reached"));
        return move;
    }
    const QByteArray uid = QByteArray::number(::geteuid());
    const PartRules his{.ofHisOwn = true, .writable = true};

    QStringList refused;
    const QString shared = QDir(top).filePath(QStringLiteral(".Trash"));
    const UniqueFd sharedFolder = openFolderAt(topFolder.get(), ".Trash", O_PATH, Link::Refused);
    if (sharedFolder.valid()) {
        struct stat info
        {
        };
        if (::fstat(sharedFolder.get(), &info) != 0) {
            refused.append(failure(errno, shown(shared) + QStringLiteral(" cannot be reached")));
        } else if ((info.st_mode & S_ISVTX) == 0) {
            refused.append(shown(shared) + QStringLiteral(" is not shared safely (no sticky bit)"));
        } else {
            move = putIntoTrash(sharedFolder.get(), shared + u'/' + QString::fromLatin1(uid),
                                uid.constData(), his, entry, origin);
            if (move.moved)
                return move;
            refused.append(move.reason);
        }
    } else if (errno != ENOENT) {
        refused.append(whyNoFolder(topFolder.get(), ".Trash", shared, errno));
    }

    const QByteArray own = ".Trash-" + uid;
    move = putIntoTrash(topFolder.get(), QDir(top).filePath(QString::fromLatin1(own)),
                        own.constData(), his, entry, origin);
    if (move.moved)
        return move;
    refused.append(move.reason);
    // Copying it into the pilot's Trash on the other disk could take long and
    // leave half an entry; it stays, and he is told why.
    move.reason = refused.join(QStringLiteral("; "));
    return move;
}

// Whether entries of the disk `volume` go to the pilot's own Trash, the
// Trash of the data home `home`: what lies on its own mount does, anything
// else goes to the Trash of its own disk, since a rename never crosses
// mounts.
bool takesHomeTrash(const Volume &volume, const UniqueFd &home)
{
    Volume homeVolume;
    if (home.valid()) {
        // A "Trash" that is a link counts as the data home's own, so that
        // it is refused there and named, not passed by for another disk.
        homeVolume = volumeOf(home.get(), "Trash", AT_SYMLINK_NOFOLLOW);
        if (!homeVolume.known)
            homeVolume = volumeOf(home.get(), "", AT_EMPTY_PATH);
    }
    return !volume.known || !homeVolume.known || volume.same(homeVolume);
}

// A folder of a Trash whose records a start settles, `name` in the open
// folder `parent`: a real folder, never a link, and, where `ofHisOwn`, one
// of this user's that no other user may write in, so that no one else can
// have put a record there. Not valid when it is none (or missing).
UniqueFd settledPart(int parent, const char *name, bool ofHisOwn)
{
    UniqueFd part = openFolderAt(parent, name, O_PATH, Link::Refused);
    struct stat info
    {
    };
    if (!part || ::fstat(part.get(), &info) != 0)
        return {};
    if (ofHisOwn && (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0))
        return {};
    return part;
}

// Settles the records of moves from the folder `about`, held by
// `aboutFolder`, in the Trash `name` of the open folder `parent`, where it
// and its "info" and "files" are folders a start settles.
QStringList settleTrash(int parent, const char *name, bool ofHisOwn, int aboutFolder,
                        const QString &about)
{
    const UniqueFd trash = settledPart(parent, name, ofHisOwn);
    const UniqueFd info = trash ? settledPart(trash.get(), "info", ofHisOwn) : UniqueFd();
    if (!info)
        return {};
    const UniqueFd files = settledPart(trash.get(), "files", ofHisOwn);
    struct stat none
    {
    };
    // A "files" that is there and no such folder leaves the whole Trash as it is.
    if (!files &&
        (::fstatat(trash.get(), "files", &none, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT))
        return {};
    return removeLeftOfMoves(info.get(), files.get(), aboutFolder, native(about));
}

} // namespace

QString trashFolder()
{
    return dataHome() + QStringLiteral("/Trash");
}

TrashMove moveToTrash(const QString &path, const QString &notedAs)
{
    TrashMove move;
    const QString source = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Entry entry;
    entry.path = source;
    entry.noted =
        notedAs.isEmpty() ? source : QDir::cleanPath(QFileInfo(notedAs).absoluteFilePath());
    entry.folder = QFileInfo(source).absolutePath();
    entry.name = native(QFileInfo(source).fileName());
    if (!mayLeave(entry, move.reason))
        return move;
    const UniqueFd home =
        openFolderAt(AT_FDCWD, native(dataHome()).constData(), O_PATH, Link::Followed);
    const int homeError = errno;
    const Volume volume = volumeOf(entry.opened.get(), "", AT_EMPTY_PATH);
    if (takesHomeTrash(volume, home))
        return moveToHomeTrash(entry, home, homeError);
    return moveToDiskTrash(entry, volume);
}

QStringList removeLeftNotes(const QString &folder)
{
    const QString source = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const UniqueFd opened =
        openFolderAt(AT_FDCWD, native(source).constData(), O_PATH, Link::Followed);
    if (!opened.valid())
        return {};
    const UniqueFd home =
        openFolderAt(AT_FDCWD, native(dataHome()).constData(), O_PATH, Link::Followed);
    const Volume volume = volumeOf(opened.get(), "", AT_EMPTY_PATH);
    if (takesHomeTrash(volume, home)) {
        if (!home)
            return {};
        return settleTrash(home.get(), "Trash", false, opened.get(), source);
    }
    char *resolved = ::realpath(native(source).constData(), nullptr);
    if (!resolved)
        return {};
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    const QString top = topOf(real, volume);
    const UniqueFd topFolder =
        openFolderAt(AT_FDCWD, native(top).constData(), O_PATH, Link::Followed);
    if (!topFolder)
        return {};
    // The Trashes a move of this disk uses, as it checks them: the shared
    // ".Trash" only as a real folder with the sticky bit.
    const QByteArray uid = QByteArray::number(::geteuid());
    QStringList removed;
    const UniqueFd shared = settledPart(topFolder.get(), ".Trash", false);
    struct stat info
    {
    };
    if (shared && ::fstat(shared.get(), &info) == 0 && (info.st_mode & S_ISVTX) != 0)
        removed += settleTrash(shared.get(), uid.constData(), true, opened.get(), source);
    const QByteArray own = ".Trash-" + uid;
    return removed + settleTrash(topFolder.get(), own.constData(), true, opened.get(), source);
}

} // namespace velk
