#include "trash.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace velk {

namespace {

// Names taken in the Trash are followed by "-0001" to "-9999"; past that the
// entry stays where it is.
constexpr int kMostClashes = 9999;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// `what`, with the system's reason for an error number.
QString failure(int error, const QString &what)
{
    return what + QStringLiteral(" (") + qt_error_string(error) + u')';
}

// A folder of the Trash, made when it is missing. A file, or anything else
// in its place, is not written into.
bool trashPart(const QString &path, QString &reason)
{
    struct stat info
    {
    };
    if (::stat(native(path).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        reason = QDir::toNativeSeparators(path) + QStringLiteral(" is not a folder");
        return false;
    }
    if (errno == ENOENT && ::mkdir(native(path).constData(), 0700) == 0)
        return true;
    const int error = errno;
    reason = failure(error, QDir::toNativeSeparators(path) + QStringLiteral(" cannot be made"));
    return false;
}

bool exists(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(native(path).constData(), &info) == 0 || errno != ENOENT;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash");
}

TrashMove moveToTrash(const QString &path)
{
    TrashMove move;
    const QFileInfo source(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // A link whose target is gone is no entry the pilot could get back.
    if (!source.exists()) {
        move.reason = QStringLiteral("it is no longer there");
        return move;
    }
    const QString trash = trashFolder();
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    if (!trashPart(trash, move.reason) || !trashPart(files, move.reason) ||
        !trashPart(info, move.reason))
        return move;

    // The note is made first and only under a name nobody holds, so that two
    // moves of one name never meet; then the entry follows under that name.
    const QString name = source.fileName();
    const QByteArray note =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(source.filePath(), "/") +
        "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        '\n';
    const QString cannotWrite =
        QDir::toNativeSeparators(info) + QStringLiteral(" cannot be written");
    for (int clash = 0; clash <= kMostClashes; ++clash) {
        const QString candidate =
            clash == 0 ? name
                       : name + u'-' + QStringLiteral("%1").arg(clash, 4, 10, QLatin1Char('0'));
        const QString target = files + u'/' + candidate;
        if (exists(target))
            continue;
        const QString notePath = info + u'/' + candidate + QStringLiteral(".trashinfo");
        const int fd =
            ::open(native(notePath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            move.reason = failure(errno, cannotWrite);
            return move;
        }
        if (!writeAll(fd, note))
            move.reason = failure(errno, cannotWrite);
        if (::close(fd) != 0 && move.reason.isEmpty())
            move.reason = failure(errno, cannotWrite);
        if (move.reason.isEmpty() &&
            ::rename(native(source.filePath()).constData(), native(target).constData()) != 0) {
            const int error = errno;
            move.reason = failure(error, QStringLiteral("it cannot be moved into ") +
                                             QDir::toNativeSeparators(files));
        }
        if (!move.reason.isEmpty()) {
            ::unlink(native(notePath).constData());
            return move;
        }
        move.moved = true;
        move.name = candidate;
        return move;
    }
    move.reason = QStringLiteral("the Trash holds too many entries named ") + name;
    return move;
}

} // namespace velk
