// What a start settles in a Trash of what moves into it left when Velk
// ended midway, by the records the moves kept (see trashparts.h).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include "fd.h"
#include "files.h"
#include "heldremoval.h"
#include "maker.h"
#include "trashparts.h"

namespace velk::trashparts {

namespace {

// The largest record read: a path and a few names.
constexpr qint64 kLargestRecord = 256 * 1024;

// The largest note of a move read: a path and a date.
constexpr qint64 kLargestNote = 64 * 1024;

// What the record of a move says: where the entry came from, and the name
// it was last given in "files" that no other took (empty: none), with the
// folder made to reserve it where one was made; the names taken by another
// after the move's note was made. Not sound when it holds anything a move
// of the folder settled never writes.
struct Recorded
{
    bool sound = true;
    QByteArray source;
    QByteArray tried;
    bool reserved = false;
    // The reserving folder's device and inode, and when its status last
    // changed, where the record tells it (see kReservedKey).
    struct stat reservation
    {
    };
    bool changeKnown = false;
    qint64 changedAt = 0;
    // What stays of it on a disk mounted again, where the record tells it:
    // when it and the entry were last modified, and the sum of the move's
    // note.
    bool described = false;
    qint64 madeAt = 0;
    qint64 entryAt = 0;
    QByteArray noteSum;
    QList<QByteArray> unplaced;
};

constexpr qint64 kNanosecondsPerSecond = 1000000000;

// A time of an item, in nanoseconds since the epoch.
qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * kNanosecondsPerSecond + qint64(time.tv_nsec);
}

// Whether a time a record keeps tells more than its second: a disk whose
// times are whole seconds (sshfs) gives a folder made within that second
// the same one.
bool finerThanASecond(qint64 time)
{
    return time % kNanosecondsPerSecond != 0;
}

// The sum a record keeps of a note.
QByteArray sumOf(const QByteArray &note)
{
    return QCryptographicHash::hash(note, QCryptographicHash::Sha256).toHex();
}

// A name of one entry in a folder: never empty, never a path, never the
// folder itself or the one above it.
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

// A path inside the folder `about` (a native path without "." or ".."
// steps), itself without such steps.
bool liesIn(const QByteArray &path, const QByteArray &about)
{
    if (!path.startsWith(about + '/') || path.contains('\0'))
        return false;
    const QList<QByteArray> steps = path.mid(about.size() + 1).split('/');
    return std::all_of(steps.begin(), steps.end(), isPlainName);
}

// The reserving folder of a Reserved= line in any of its shapes (see
// kReservedKey): the device and inode, followed by the change time (three
// parts), by the change time and what stays of it (six), by what stays of
// it without the change time (five, an earlier Velk's) or by nothing (two,
// an earlier Velk's).
bool readReservation(const QByteArray &text, Recorded &recorded)
{
    const QList<QByteArray> parts = text.split('_');
    if (parts.size() < 2 || parts.size() > 6 || parts.size() == 4)
        return false;
    bool device = false;
    bool inode = false;
    recorded.reservation.st_dev = dev_t(parts[0].toULongLong(&device));
    recorded.reservation.st_ino = ino_t(parts[1].toULongLong(&inode));
    if (!device || !inode)
        return false;
    qsizetype next = 2;
    if (parts.size() == 3 || parts.size() == 6) {
        recorded.changedAt = parts[next++].toLongLong(&recorded.changeKnown);
        if (!recorded.changeKnown)
            return false;
    }
    if (next == parts.size())
        return true;
    bool made = false;
    bool entry = false;
    recorded.madeAt = parts[next].toLongLong(&made);
    recorded.entryAt = parts[next + 1].toLongLong(&entry);
    recorded.noteSum = parts[next + 2];
    recorded.described = made && entry && recorded.noteSum.size() == 64;
    return recorded.described;
}

Recorded readRecord(int fd, const QByteArray &about)
{
    QByteArray text(kLargestRecord, '\0');
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + done, size_t(text.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    text.truncate(done);
    // Only whole lines count: a line cut short was never acted on.
    text.truncate(text.lastIndexOf('\n') + 1);
    text.chop(1);
    Recorded recorded;
    const auto value = [](const QByteArray &line, const char *key) {
        return QByteArray::fromPercentEncoding(line.mid(qsizetype(std::strlen(key))));
    };
    const auto name = [&](const QByteArray &line, const char *key) {
        QByteArray named = value(line, key);
        if (!isPlainName(named))
            recorded.sound = false;
        return named;
    };
    for (const QByteArray &line : text.split('\n')) {
        if (text.isEmpty())
            break;
        if (line.startsWith(kSourceKey) && recorded.source.isEmpty()) {
            recorded.source = value(line, kSourceKey);
            if (!liesIn(recorded.source, about))
                recorded.sound = false;
        } else if (recorded.source.isEmpty()) {
            recorded.sound = false;
        } else if (line.startsWith(kTryKey)) {
            recorded.tried = name(line, kTryKey);
            recorded.reserved = false;
            recorded.changeKnown = false;
            recorded.described = false;
        } else if (line.startsWith(kTakenKey)) {
            if (recorded.tried == name(line, kTakenKey))
                recorded.tried.clear();
        } else if (line.startsWith(kUnplacedKey)) {
            const QByteArray unplaced = name(line, kUnplacedKey);
            recorded.unplaced.append(unplaced);
            if (recorded.tried == unplaced)
                recorded.tried.clear();
        } else if (line.startsWith(kReservedKey) && !recorded.tried.isEmpty() &&
                   !recorded.reserved) {
            recorded.reserved = readReservation(value(line, kReservedKey), recorded);
            recorded.sound = recorded.sound && recorded.reserved;
        } else {
            recorded.sound = false;
        }
    }
    return recorded;
}

// Removes the file `name` of the open folder `dir`: a file, never a link
// or a folder. True when it went.
bool removeFile(int dir, const QByteArray &name)
{
    struct stat info
    {
    };
    return ::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode) && ::unlinkat(dir, name.constData(), 0) == 0;
}

// Whether the note `name` of the open folder `info` is, byte for byte, the
// note whose sum is `sum`: a file, never a link.
bool noteIs(int info, const QByteArray &name, const QByteArray &sum)
{
    const UniqueFd note = openAt(info, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat st
    {
    };
    if (!note || ::fstat(note.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestNote)
        return false;
    int error = 0;
    const QByteArray bytes = readFileAt(note.get(), kLargestNote + 1, &error);
    return error == 0 && sumOf(bytes) == sum;
}

// Whether `item`, under the name the record tried in "files", is the empty
// folder the move made to reserve that name, as the record proves it: its
// status last changed, to the nanosecond, when that folder's did (no
// program sets that time: a folder made since, also under an inode number
// the disk gave again, changed later), and it has that folder's device and
// inode or, on a disk mounted again since or one whose inode numbers do not
// stay, it was last modified when that folder was, beside a note that is,
// byte for byte, the move's own (`movesNote`), and that moment is not the
// entry's (the entry renamed onto the reservation keeps its own). An
// earlier Velk's record, which kept no change time, proves it only that
// second way. Times of whole seconds prove nothing (a folder made within
// that second shows the same), nor does a record of the device and inode
// alone: such a folder stays, an empty entry of the Trash.
bool isReservation(const Recorded &recorded, bool movesNote, const struct stat &item)
{
    if (!S_ISDIR(item.st_mode) || !recorded.reserved)
        return false;
    const bool sameChange = recorded.changeKnown && finerThanASecond(recorded.changedAt) &&
                            nanoseconds(item.st_ctim) == recorded.changedAt;
    if (sameChange && sameItem(item, recorded.reservation))
        return true;
    return (sameChange || !recorded.changeKnown) && recorded.described && movesNote &&
           finerThanASecond(recorded.madeAt) && recorded.madeAt != recorded.entryAt &&
           nanoseconds(item.st_mtim) == recorded.madeAt;
}

// How the removal of a reserving folder ended.
enum class Removal {
    Removed,
    Filled, // something is in it: it stays
    Failed  // it could not be told or removed: tried again at the next start
};

// Removes the folder `name` of the open folder `dir` while it is the
// reserving folder of the record (see isReservation) and empty: a folder
// with anything in it is never removed.
Removal removeReservation(int dir, const char *name, const Recorded &recorded, bool movesNote)
{
    const UniqueFd reserved = openFolderAt(dir, name, O_NONBLOCK);
    struct stat info
    {
    };
    if (!reserved || ::fstat(reserved.get(), &info) != 0 ||
        !isReservation(recorded, movesNote, info))
        return Removal::Failed;
    const std::optional<std::vector<FolderEntry>> entries = listFolderAt(reserved.get());
    if (!entries)
        return Removal::Failed;
    if (!entries->empty())
        return Removal::Filled;
    return namesItem(dir, name, reserved.get()) && ::unlinkat(dir, name, AT_REMOVEDIR) == 0
               ? Removal::Removed
               : Removal::Failed;
}

// Looks at the entry where the record says it was, `source`, a path inside
// the folder `about` (see liesIn) held by `aboutFolder`: through each folder
// on the way, opened in the one before and never through a link, and at the
// entry itself as it is, a link as a link. 0 when it was looked at, else the
// error (ENOENT: it is not there; a link on the way is no folder, ENOTDIR).
int lookAtPlace(int aboutFolder, const QByteArray &about, const QByteArray &source,
                struct stat &atPlace)
{
    const QList<QByteArray> steps = source.mid(about.size() + 1).split('/');
    UniqueFd held;
    int folder = aboutFolder;
    for (qsizetype step = 0; step + 1 < steps.size(); ++step) {
        held = openFolderAt(folder, steps[step].constData(), O_PATH);
        if (!held)
            return errno;
        folder = held.get();
    }
    return ::fstatat(folder, steps.last().constData(), &atPlace, AT_SYMLINK_NOFOLLOW) == 0 ? 0
                                                                                           : errno;
}

// How the entry a move last tried stands.
enum class Entry {
    Absent,   // nothing in "files" under its name
    Arrived,  // the entry is no longer at its place: the move ended
    Reserved, // the folder the record names as made for its name, and the
              // entry still at its place: the move never took place
    Linked,   // a second name of the file still at its place: the same
    Other,    // anything else: an item the record does not name, left as it is
    Unknown   // it cannot be told now
};

Entry entryOf(int files, int aboutFolder, const QByteArray &about, const Recorded &recorded,
              bool movesNote)
{
    struct stat inTrash
    {
    };
    if (files < 0)
        return Entry::Absent;
    if (::fstatat(files, recorded.tried.constData(), &inTrash, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Entry::Absent : Entry::Unknown;
    struct stat atPlace
    {
    };
    if (const int error = lookAtPlace(aboutFolder, about, recorded.source, atPlace); error != 0)
        return error == ENOENT ? Entry::Arrived : Entry::Unknown;
    // Still at its place: what is under its name in the Trash may be the
    // folder made to reserve the name, or the file linked in and not yet
    // gone from its place; a folder counts only as the one the record
    // names.
    if (isReservation(recorded, movesNote, inTrash))
        return Entry::Reserved;
    if (S_ISREG(inTrash.st_mode) && sameItem(inTrash, atPlace))
        return Entry::Linked;
    return Entry::Other;
}

// Whether the record `fd` is a file of this user's.
bool isHis(int fd)
{
    struct stat record
    {
    };
    return ::fstat(fd, &record) == 0 && record.st_uid == ::geteuid();
}

// Settles what the move of the record `fd` left: answers whether the record
// may go (nothing it names is left to settle), and adds the notes removed
// to `removed`. A record that is not sound, or not this user's, is left as
// it is.
bool settle(int fd, int info, int files, int aboutFolder, const QByteArray &about,
            QStringList &removed)
{
    if (!isHis(fd))
        return false;
    const Recorded recorded = readRecord(fd, about);
    if (!recorded.sound)
        return false;
    const auto removeNote = [&](const QByteArray &name) {
        const QByteArray note = name + kNoteEnding;
        if (removeFile(info, note))
            removed.append(QFile::decodeName(note));
    };
    // A name another took after the note was made: the note is the move's,
    // and goes once nothing bears that name in "files" (an item there
    // keeps the note it may have been given).
    bool settled = true;
    for (const QByteArray &name : recorded.unplaced) {
        struct stat inTrash
        {
        };
        if (files < 0 || ::fstatat(files, name.constData(), &inTrash, AT_SYMLINK_NOFOLLOW) != 0) {
            if (files < 0 || errno == ENOENT)
                removeNote(name);
            else
                settled = false;
        }
    }
    if (recorded.tried.isEmpty() || recorded.source.isEmpty())
        return settled;
    const bool movesNote =
        recorded.described && noteIs(info, recorded.tried + kNoteEnding, recorded.noteSum);
    switch (entryOf(files, aboutFolder, about, recorded, movesNote)) {
    case Entry::Absent:
        removeNote(recorded.tried);
        return settled;
    case Entry::Arrived:
    case Entry::Other:
        return settled;
    case Entry::Reserved:
        switch (removeReservation(files, recorded.tried.constData(), recorded, movesNote)) {
        case Removal::Removed:
            // Where the record keeps the sum of the move's note, a note of
            // another's under that name stays.
            if (movesNote || !recorded.described)
                removeNote(recorded.tried);
            return settled;
        case Removal::Filled:
            return settled;
        case Removal::Failed:
            return false;
        }
        return false;
    case Entry::Linked:
        if (::unlinkat(files, recorded.tried.constData(), 0) != 0)
            return false;
        removeNote(recorded.tried);
        return settled;
    case Entry::Unknown:
        break;
    }
    return false;
}

// The name of a move's record: the record of its maker is a part of it, so
// that a file of that name another program made is no record.
const QRegularExpression &recordName()
{
    static const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1StringView(kMovingMark)) + u'(' + makerRecordPattern() +
        QStringLiteral(")_[A-Za-z0-9]{6}")));
    return name;
}

} // namespace

QByteArray reservedValue(const struct stat &made, const struct stat *entry, const QByteArray &note)
{
    QByteArray value = QByteArray::number(quint64(made.st_dev)) + '_' +
                       QByteArray::number(quint64(made.st_ino)) + '_' +
                       QByteArray::number(nanoseconds(made.st_ctim));
    if (entry) {
        value += '_' + QByteArray::number(nanoseconds(made.st_mtim)) + '_' +
                 QByteArray::number(nanoseconds(entry->st_mtim)) + '_' + sumOf(note);
    }
    return value;
}

QStringList removeLeftOfMoves(int info, int files, int aboutFolder, const QByteArray &about)
{
    QStringList removed;
    // Listed through the folder held, never by a path a link may stand at.
    const QStringList names = namesAt(info).filter(QLatin1StringView(kMovingMark));
    for (const QString &name : names) {
        const QRegularExpressionMatch record = recordName().match(name);
        if (!record.hasMatch())
            continue;
        // Held here, the record is held by no running Velk; where nothing
        // can be held, the record of its maker in its name tells.
        removeLeftFileAt(
            info, QFile::encodeName(name),
            [&](int fd) { return settle(fd, info, files, aboutFolder, about, removed); },
            record.captured(1));
    }
    return removed;
}

} // namespace velk::trashparts
