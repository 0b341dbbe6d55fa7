#include "partfiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "files.h"
#include "staging.h"
#include "unheld.h"

namespace velk {

namespace {

constexpr char kPartPrefix[] = ".velk-part-";
// How often a part file is made anew when its name was taken, or taken
// away, before it was held.
constexpr int kMakeTries = 10;

const QRegularExpression &partName()
{
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.velk-part-[A-Za-z0-9]{6}")));
    return name;
}

// Whether `name` in the open folder `dir` still stands for the open file `fd`.
bool namesFile(int dir, const QByteArray &name, int fd)
{
    struct stat named
    {
    };
    struct stat opened
    {
    };
    return ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

int makeFile(int dir, const QByteArray &name)
{
    return ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
}

// A plain file, not a link, a folder or anything else.
bool isPlainFile(int dir, const QByteArray &name)
{
    struct stat info
    {
    };
    return ::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

} // namespace

PartFile::PartFile(const QString &folder)
{
    const int dir = openFolder(folder);
    if (dir < 0)
        return;
    for (int tried = 0; tried < kMakeTries && m_fd < 0; ++tried) {
        const QByteArray name = kPartPrefix + randomTail();
        const int fd = makeFile(dir, name);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (lockWholeFile(fd) == 0) {
            // A start that found it before it was held may have removed it.
            if (namesFile(dir, name, fd)) {
                m_fd = fd;
                m_path = QDir(folder).filePath(QFile::decodeName(name));
            } else {
                ::close(fd);
            }
            continue;
        }
        const bool heldByAnother = errno == EAGAIN || errno == EACCES;
        // Another holds it only when a start took it for left meanwhile: it
        // goes with that start. Otherwise the disk locks nothing, and the
        // file bears a name that says which Velk made it instead.
        if (!heldByAnother)
            ::unlinkat(dir, name.constData(), 0);
        ::close(fd);
        if (heldByAnother)
            continue;
        QByteArray unheld = QFile::encodeName(unheldPattern());
        unheld.chop(6);
        unheld += randomTail();
        const int made = makeFile(dir, unheld);
        if (made >= 0) {
            m_fd = made;
            m_path = QDir(folder).filePath(QFile::decodeName(unheld));
        }
        if (made >= 0 || errno != EEXIST)
            break;
    }
    ::close(dir);
}

PartFile::~PartFile()
{
    reset();
}

PartFile::PartFile(PartFile &&other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_fd(std::exchange(other.m_fd, -1))
{
}

PartFile &PartFile::operator=(PartFile &&other) noexcept
{
    if (this != &other) {
        reset();
        m_path = std::exchange(other.m_path, {});
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void PartFile::reset()
{
    if (m_fd < 0)
        return;
    // Removed while still held, and only while its name still stands for
    // it: one that took the name of a receipt or the awards stays there.
    const QFileInfo info(m_path);
    const int dir = openFolder(info.path());
    if (dir >= 0) {
        const QByteArray name = QFile::encodeName(info.fileName());
        if (namesFile(dir, name, m_fd))
            ::unlinkat(dir, name.constData(), 0);
        ::close(dir);
    }
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

namespace {

QStringList removeLeftIn(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral(".velk-*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    QStringList removed;
    int dir = -1;
    for (const QString &each : names) {
        const bool part = partName().match(each).hasMatch();
        if (!part && !unheldMakerGone(each))
            continue;
        if (dir < 0 && (dir = openFolder(folder)) < 0)
            break;
        const QByteArray name = QFile::encodeName(each);
        if (!isPlainFile(dir, name))
            continue;
        if (!part) {
            // Its name says that its Velk has ended.
            if (::unlinkat(dir, name.constData(), 0) == 0)
                removed.append(QDir(folder).filePath(each));
            continue;
        }
        // Held by a running Velk, or on a disk that locks nothing (where no
        // one can tell), it stays.
        const int fd =
            ::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (lockWholeFile(fd) == 0 && namesFile(dir, name, fd) &&
            ::unlinkat(dir, name.constData(), 0) == 0)
            removed.append(QDir(folder).filePath(each));
        ::close(fd);
    }
    if (dir >= 0)
        ::close(dir);
    return removed;
}

} // namespace

QStringList removeLeftPartFiles(const QString &root)
{
    QStringList removed;
    for (const QString &name :
         QDir(root).entryList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name)) {
        if (isPackageId(name))
            removed += removeLeftIn(QDir(root).filePath(name));
    }
    return removed;
}

} // namespace velk
