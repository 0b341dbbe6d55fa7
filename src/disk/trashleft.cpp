// What a start settles in a Trash of what moves into it left when Velk
// ended midway.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "files.h"
#include "trashparts.h"

namespace velk::trashparts {

namespace {

// An open folder, closed when this ends.
class Folder final
{
public:
    explicit Folder(int fd) : m_fd(fd) {}
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(Folder)

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The largest note read: a note holds a path and a date.
constexpr qint64 kLargestNote = 64 * 1024;

// What a note says: where its entry came from (percent-encoded in it;
// empty when it says nothing), and the permissions of the empty folder a
// move made under the entry's name (-1: none named).
struct Noted
{
    QString origin;
    int reserved = -1;
};

Noted readNote(int note)
{
    QByteArray text(kLargestNote, '\0');
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pread(note, text.data() + done, size_t(text.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    text.truncate(done);
    Noted noted;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("Path=") && noted.origin.isEmpty()) {
            noted.origin = QUrl::fromPercentEncoding(line.mid(5).trimmed());
        } else if (line.startsWith(kReservedKey)) {
            bool ok = false;
            const int mode = line.mid(qsizetype(sizeof(kReservedKey) - 1)).trimmed().toInt(&ok, 8);
            noted.reserved =
                ok && (mode == int(kReserved) || mode == int(kReservedElse)) ? mode : -1;
        }
    }
    return noted;
}

// Whether the open note is one a move of Velk's made and never wrote: empty,
// of this user, with the permissions Velk makes notes with.
bool madeUnwritten(int note)
{
    struct stat info
    {
    };
    return ::fstat(note, &info) == 0 && info.st_size == 0 && info.st_uid == ::geteuid() &&
           (info.st_mode & 07777) == kNoteMode;
}

// Whether the folder `name` in the open folder `dir` may be the empty folder
// a move made to reserve the name: a real folder of this user with the
// permissions `mode` (a cheap look, before its note is read).
bool looksReserved(int dir, const char *name, mode_t mode)
{
    struct stat info
    {
    };
    return ::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == mode;
}

// Removes the empty folder `name` of the open folder `dir` that a move made
// to reserve the name, while it is still that folder with the permissions
// `mode` and still empty (a folder with anything in it is never removed).
bool removeReservation(int dir, const char *name, mode_t mode)
{
    const Folder reserved(
        ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat info
    {
    };
    if (!reserved.isOpen() || ::fstat(reserved.fd(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & 07777) != mode)
        return false;
    DIR *listing = ::fdopendir(::dup(reserved.fd()));
    if (!listing)
        return false;
    bool empty = true;
    while (const dirent *item = ::readdir(listing)) {
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(listing);
    return empty && stillNamed(dir, name, reserved.fd()) &&
           ::unlinkat(dir, name, AT_REMOVEDIR) == 0;
}

// Removes what moves that never ended left in the Trash `trash`: the notes
// without an entry that say they came from where `cameFrom` accepts, or that
// a move made and never wrote; and, with its note, the empty folder a move
// made under an entry's name when its note names it and says it came from
// there. Only notes no running Velk holds. Answers the notes' names.
} // namespace

QStringList removeLeftOfMoves(const QString &trash,
                              const std::function<bool(const QString &)> &cameFrom)
{
    const QString info = trash + QStringLiteral("/info");
    const QString files = trash + QStringLiteral("/files");
    QStringList removed;
    const QStringList notes =
        QDir(info).entryList({QStringLiteral("*") + QLatin1StringView(kNoteEnding)},
                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (notes.isEmpty())
        return removed;
    const Folder filesFolder(velk::openFolder(files));
    const bool noFiles = !filesFolder.isOpen() && errno == ENOENT;
    for (const QString &note : notes) {
        const QByteArray entry =
            QFile::encodeName(note.chopped(qsizetype(sizeof(kNoteEnding) - 1)));
        const auto withoutEntry = [&] {
            struct stat info
            {
            };
            if (!filesFolder.isOpen())
                return noFiles;
            return ::fstatat(filesFolder.fd(), entry.constData(), &info, AT_SYMLINK_NOFOLLOW) !=
                       0 &&
                   errno == ENOENT;
        };
        if (withoutEntry()) {
            if (removeLeftFile(info, note, [&](int fd) {
                    return (madeUnwritten(fd) || cameFrom(readNote(fd).origin)) && withoutEntry();
                }))
                removed.append(note);
            continue;
        }
        // Only an empty folder of the two permissions a reservation may
        // have is worth reading its note for.
        if (!filesFolder.isOpen() ||
            !(looksReserved(filesFolder.fd(), entry.constData(), kReserved) ||
              looksReserved(filesFolder.fd(), entry.constData(), kReservedElse)))
            continue;
        if (removeLeftFile(info, note, [&](int fd) {
                const Noted noted = readNote(fd);
                return noted.reserved >= 0 && cameFrom(noted.origin) &&
                       removeReservation(filesFolder.fd(), entry.constData(),
                                         mode_t(noted.reserved));
            }))
            removed.append(note);
    }
    return removed;
}

} // namespace velk::trashparts
