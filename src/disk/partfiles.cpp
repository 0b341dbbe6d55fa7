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

#include "fd.h"
#include "files.h"
#include "heldremoval.h"
#include "newitems.h"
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

} // namespace

PartFile::PartFile(const QString &folder)
{
    const UniqueFd dir = openFolder(folder);
    if (!dir) {
        m_error = errno;
        return;
    }
    for (int tried = 0; tried < kMakeTries && !m_fd; ++tried) {
        const QByteArray name = kPartPrefix + randomTail();
        UniqueFd fd = makeFileAt(dir.get(), name.constData());
        if (!fd) {
            if (errno == EEXIST)
                continue;
            m_error = errno;
            break;
        }
        const Locked lock = lockWhole(fd.get());
        if (lock == Locked::Held) {
            // A start that found it before it was held may have removed it.
            if (namesItem(dir.get(), name.constData(), fd.get())) {
                m_fd = std::move(fd);
                m_path = QDir(folder).filePath(QFile::decodeName(name));
            }
            continue;
        }
        const bool heldByAnother = lock == Locked::Busy;
        // Another holds it only when a start took it for left meanwhile: it
        // goes with that start. Otherwise the disk locks nothing, and the
        // file bears a name that says which Velk made it instead.
        if (!heldByAnother)
            ::unlinkat(dir.get(), name.constData(), 0);
        fd.reset();
        if (heldByAnother)
            continue;
        QByteArray unheld = QFile::encodeName(unheldPattern());
        unheld.chop(6);
        unheld += randomTail();
        UniqueFd made = makeFileAt(dir.get(), unheld.constData());
        if (made) {
            m_fd = std::move(made);
            m_path = QDir(folder).filePath(QFile::decodeName(unheld));
            break;
        }
        if (errno != EEXIST) {
            m_error = errno;
            break;
        }
    }
    // Every name tried was taken meanwhile.
    if (!m_fd && m_error == 0)
        m_error = EEXIST;
}

QString PartFile::failure() const
{
    return m_fd ? QString() : diskReason(m_error);
}

PartFile::~PartFile()
{
    reset();
}

PartFile::PartFile(PartFile &&other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_fd(std::move(other.m_fd)),
      m_error(std::exchange(other.m_error, 0))
{
}

PartFile &PartFile::operator=(PartFile &&other) noexcept
{
    if (this != &other) {
        reset();
        m_path = std::exchange(other.m_path, {});
        m_fd = std::move(other.m_fd);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

void PartFile::reset()
{
    if (!m_fd)
        return;
    // Removed while still held, and only while its name still stands for
    // it: one that took the name of a receipt or the awards stays there.
    const QFileInfo info(m_path);
    if (const UniqueFd dir = openFolder(info.path())) {
        const QByteArray name = QFile::encodeName(info.fileName());
        removeIfStillNamed(dir.get(), name.constData(), m_fd.get());
    }
    m_fd.reset();
    m_path.clear();
}

namespace {

// Removes the part files left in the package folder `folder` (held as
// `dir`), listed by name alone, so that no link there is followed, by the
// one rule of every file Velk leaves (see removeLeftFileAt): held by a
// running Velk, or on a disk that locks nothing with no record of a maker
// that has ended, it stays.
QStringList removeLeftIn(int dir, const QString &folder)
{
    QStringList removed;
    for (const QString &each : namesAt(dir)) {
        const bool part = partName().match(each).hasMatch();
        const QString maker = part ? QString() : unheldMaker(each);
        if (!part && maker.isEmpty())
            continue;
        if (removeLeftFileAt(dir, QFile::encodeName(each), {}, maker))
            removed.append(QDir(folder).filePath(each));
    }
    return removed;
}

} // namespace

QStringList removeLeftPartFiles(const QString &root)
{
    QStringList removed;
    const UniqueFd top = openFolder(root);
    if (!top)
        return removed;
    for (const QString &name : namesAt(top.get())) {
        if (!isPackageId(name))
            continue;
        // A package folder only: a link of that name is not followed.
        if (const UniqueFd folder = openFolderAt(top.get(), QFile::encodeName(name).constData()))
            removed += removeLeftIn(folder.get(), QDir(root).filePath(name));
    }
    return removed;
}

} // namespace velk
