// What a start settles in a Trash of what moves into it left when Velk
// ended midway, by the records the moves kept (see trashparts.h).
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>

#include "fd.h"
#include "files.h"
#include "maker.h"
#include "trashparts.h"

namespace velk::trashparts {

namespace {

// The largest record read: a path and a few names.
constexpr qint64 kLargestRecord = 256 * 1024;

// What the record of a move says: where the entry came from, and the name
// it was last given in "files" that no other took (empty: none); the names
// taken by another after the move's note was made.
struct Recorded
{
    QByteArray source;
    QByteArray tried;
    QList<QByteArray> unplaced;
};

Recorded readRecord(int fd)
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
    Recorded recorded;
    const auto value = [](const QByteArray &line, const char *key) {
        return QByteArray::fromPercentEncoding(line.mid(qsizetype(std::strlen(key))));
    };
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(kSourceKey) && recorded.source.isEmpty()) {
            recorded.source = value(line, kSourceKey);
        } else if (line.startsWith(kTryKey)) {
            recorded.tried = value(line, kTryKey);
        } else if (line.startsWith(kTakenKey)) {
            if (recorded.tried == value(line, kTakenKey))
                recorded.tried.clear();
        } else if (line.startsWith(kUnplacedKey)) {
            const QByteArray name = value(line, kUnplacedKey);
            recorded.unplaced.append(name);
            if (recorded.tried == name)
                recorded.tried.clear();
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

// Removes the folder `name` of the open folder `dir` while it is a real
// folder and empty: a folder with anything in it is never removed.
bool removeEmptyFolder(int dir, const char *name)
{
    const UniqueFd reserved = openFolderAt(dir, name, O_NONBLOCK);
    if (!reserved)
        return false;
    const std::optional<std::vector<FolderEntry>> entries = listFolderAt(reserved.get());
    const bool empty = entries && entries->empty();
    return empty && namesItem(dir, name, reserved.get()) &&
           ::unlinkat(dir, name, AT_REMOVEDIR) == 0;
}

// How the entry a move last tried stands.
enum class Entry {
    Absent,   // nothing in "files" under its name
    Arrived,  // the entry is there and no longer at its place: the move ended
    Reserved, // only the empty folder made for its name, or a second name of
              // the file still at its place: the move never took place
    Unknown   // anything else: left as it is
};

Entry entryOf(int files, const QByteArray &name, const QByteArray &source)
{
    struct stat inTrash
    {
    };
    if (files < 0)
        return Entry::Absent;
    if (::fstatat(files, name.constData(), &inTrash, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Entry::Absent : Entry::Unknown;
    struct stat atPlace
    {
    };
    if (::lstat(source.constData(), &atPlace) != 0)
        return errno == ENOENT ? Entry::Arrived : Entry::Unknown;
    // Still at its place: what is under its name in the Trash is the folder
    // made to reserve the name (empty; a folder renamed onto it leaves its
    // place), or the file linked in and not yet gone from its place.
    if (S_ISDIR(inTrash.st_mode))
        return Entry::Reserved;
    if (S_ISREG(inTrash.st_mode) && sameItem(inTrash, atPlace))
        return Entry::Reserved;
    return Entry::Unknown;
}

// Settles what the move of the record `fd` left: answers whether the record
// may go, and adds the notes removed to `removed`.
bool settle(int fd, int info, int files, QStringList &removed)
{
    const Recorded recorded = readRecord(fd);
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
    switch (entryOf(files, recorded.tried, recorded.source)) {
    case Entry::Absent:
        removeNote(recorded.tried);
        return true;
    case Entry::Arrived:
        return true;
    case Entry::Reserved: {
        struct stat inTrash
        {
        };
        const bool folder =
            ::fstatat(files, recorded.tried.constData(), &inTrash, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(inTrash.st_mode);
        const bool gone = folder ? removeEmptyFolder(files, recorded.tried.constData())
                                 : ::unlinkat(files, recorded.tried.constData(), 0) == 0;
        if (!gone)
            return false;
        removeNote(recorded.tried);
        return true;
    }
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

QStringList removeLeftOfMoves(const QString &trash)
{
    QStringList removed;
    const QString info = trash + QStringLiteral("/info");
    const QStringList names = entryNames(info).filter(QLatin1StringView(kMovingMark));
    if (names.isEmpty())
        return removed;
    const UniqueFd infoFolder = velk::openFolder(info);
    const UniqueFd filesFolder = velk::openFolder(trash + QStringLiteral("/files"));
    if (!infoFolder || (!filesFolder && errno != ENOENT))
        return removed;
    for (const QString &name : names) {
        const QRegularExpressionMatch record = recordName().match(name);
        if (!record.hasMatch())
            continue;
        // Held here, the record is held by no running Velk; where nothing
        // can be held, the record of its maker in its name tells.
        removeLeftFile(
            info, name,
            [&](int fd) { return settle(fd, infoFolder.get(), filesFolder.get(), removed); },
            record.captured(1));
    }
    return removed;
}

} // namespace velk::trashparts
