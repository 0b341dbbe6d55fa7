// What a start settles in a Trash of what moves into it left when Velk
// ended midway, by the records the moves kept (see trashparts.h).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    struct stat reservation
    {
    };
    QList<QByteArray> unplaced;
};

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

// The device and inode of "<device>_<inode>".
bool readIdentity(const QByteArray &text, struct stat &identity)
{
    const QList<QByteArray> numbers = text.split('_');
    bool device = false;
    bool inode = false;
    if (numbers.size() == 2) {
        identity.st_dev = dev_t(numbers[0].toULongLong(&device));
        identity.st_ino = ino_t(numbers[1].toULongLong(&inode));
    }
    return device && inode;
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
            recorded.reserved = readIdentity(value(line, kReservedKey), recorded.reservation);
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

// How the removal of a reserving folder ended.
enum class Removal {
    Removed,
    Filled, // something is in it: it stays
    Failed  // it could not be told or removed: tried again at the next start
};

// Removes the folder `name` of the open folder `dir` while it is the very
// folder `reservation` and empty: a folder with anything in it is never
// removed.
Removal removeReservation(int dir, const char *name, const struct stat &reservation)
{
    const UniqueFd reserved = openFolderAt(dir, name, O_NONBLOCK);
    if (!reserved || !sameItem(reserved.get(), reservation))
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

Entry entryOf(int files, const Recorded &recorded)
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
    if (::lstat(recorded.source.constData(), &atPlace) != 0)
        return errno == ENOENT ? Entry::Arrived : Entry::Unknown;
    // Still at its place: what is under its name in the Trash may be the
    // folder made to reserve the name, or the file linked in and not yet
    // gone from its place; a folder counts only as the very one the record
    // names.
    if (S_ISDIR(inTrash.st_mode) && recorded.reserved && sameItem(inTrash, recorded.reservation))
        return Entry::Reserved;
    if (S_ISREG(inTrash.st_mode) && sameItem(inTrash, atPlace))
        return Entry::Linked;
    return Entry::Other;
}

// Settles what the move of the record `fd` left: answers whether the record
// may go (nothing it names is left to settle), and adds the notes removed
// to `removed`. A record that is not sound is left as it is.
bool settle(int fd, int info, int files, const QByteArray &about, QStringList &removed)
{
    const Recorded recorded = readRecord(fd, about);
    if (!recorded.sound)
        return false;
    const auto removeNote = [&](const QByteArray &name) {
        const QByteArray note = name + kNoteEnding;
        if (removeFile(info, note))
            removed.append(QFile::decodeName(note));
    };
    // A name another took after the note was made: the note is the move's.
    for (const QByteArray &name : recorded.unplaced)
        removeNote(name);
    if (recorded.tried.isEmpty() || recorded.source.isEmpty())
        return true;
    switch (entryOf(files, recorded)) {
    case Entry::Absent:
        removeNote(recorded.tried);
        return true;
    case Entry::Arrived:
    case Entry::Other:
        return true;
    case Entry::Reserved:
        switch (removeReservation(files, recorded.tried.constData(), recorded.reservation)) {
        case Removal::Removed:
            removeNote(recorded.tried);
            return true;
        case Removal::Filled:
            return true;
        case Removal::Failed:
            return false;
        }
        return false;
    case Entry::Linked:
        if (::unlinkat(files, recorded.tried.constData(), 0) != 0)
            return false;
        removeNote(recorded.tried);
        return true;
    case Entry::Unknown:
        break;
    }
    return false;
}

const QRegularExpression &recordName()
{
    static const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1StringView(kMovingMark)) + QStringLiteral("(?:(") +
        makerRecordPattern() + QStringLiteral(")_)?[A-Za-z0-9]{6}")));
    return name;
}

} // namespace

QStringList removeLeftOfMoves(int info, int files, const QByteArray &about)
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
            [&](int fd) { return settle(fd, info, files, about, removed); }, record.captured(1));
    }
    return removed;
}

} // namespace velk::trashparts
