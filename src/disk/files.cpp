#include "files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include "heldremoval.h"
#include "maker.h"
#include "staging.h"
#include "unheld.h"
#include "wayjudge.h"
#include "waywalk.h"

namespace velk {

// An item whose extended attributes are read: through its open descriptor,
// or where it could not be opened for reading (a file only its owner may
// write), by its path, never following a link there.
struct AttributeSource
{
    int fd = -1;
    QByteArray path;

    ssize_t list(char *names, size_t size) const
    {
        return fd >= 0 ? ::flistxattr(fd, names, size)
                       : ::llistxattr(path.constData(), names, size);
    }
    ssize_t get(const char *name, void *value, size_t size) const
    {
        return fd >= 0 ? ::fgetxattr(fd, name, value, size)
                       : ::lgetxattr(path.constData(), name, value, size);
    }
};

namespace {

// What marks the copy a whole-file write makes beside its file.
constexpr char kSaveCopyMark[] = ".velk-save-";
// How many names are tried for a copy.
constexpr int kMostTries = 100;

// The longest name a file system here takes, in bytes.
constexpr qsizetype kLongestName = 255;

// The copy's name: hidden, the file's name, the mark, the record of this
// Velk (see maker.h) and "_" where the name has room for it, and six
// letters or digits.
QByteArray saveCopyName(const QByteArray &name)
{
    const QByteArray plain = '.' + name + kSaveCopyMark;
    const QByteArray record = thisMakerRecord().toLatin1();
    const QByteArray tail = randomTail();
    if (!record.isEmpty() && plain.size() + record.size() + 1 + tail.size() <= kLongestName)
        return plain + record + '_' + tail;
    return plain + tail;
}

// The ending of a copy's name after the file's: the mark, the record of its
// maker when there is one (the first capture), and the six letters or
// digits.
QString saveCopyEnding()
{
    return QStringLiteral("\\.velk-save-(?:(") + makerRecordPattern() +
           QStringLiteral(")_)?[A-Za-z0-9]{6}");
}

// The record of its maker a copy's name holds; empty when it holds none
// (or the name is no copy's).
QString recordIn(const QRegularExpression &copies, const QString &name)
{
    return copies.match(name).captured(1);
}

const QRegularExpression &anyCopy()
{
    static const QRegularExpression copy(
        QRegularExpression::anchoredPattern(QStringLiteral("\\..+") + saveCopyEnding()));
    return copy;
}

// The copies of the file `name`.
QRegularExpression copiesOf(const QString &name)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.") + QRegularExpression::escape(name) + saveCopyEnding()));
}

// The names in `folder`, as the folder lists them: nothing else is looked
// at, so that no link in it is followed and no other disk is asked. A link
// at the folder's own name is followed unless `link` refuses it.
QStringList namesIn(const QString &folder, Link link = Link::Followed)
{
    const UniqueFd dir = openFolderAt(AT_FDCWD, QFile::encodeName(folder).constData(), 0, link);
    return dir ? namesAt(dir.get()) : QStringList();
}

std::optional<QString> writtenName(const QString &path, UniqueFd &dir, QByteArray &name);

// Removes the copies left beside the file the link `name` of `folder` leads
// to, where a write through that link makes them (see writtenName): only
// copies of that very file's name. The link's target is first asked with a short wait, so that
// a disk that does not answer holds nothing.
QStringList removeCopiesBesideLink(const QString &folder, const QString &name)
{
    QStringList removed;
    {
        const UniqueFd dir = openFolder(folder);
        const QByteArray native = QFile::encodeName(name);
        if (!dir || typeAt(dir.get(), {native.toStdString(), 0}) != S_IFLNK ||
            linkTargetWithin(dir.get(), native.constData(), kLinkAnswerWait) != Reached::There)
            return removed;
    }
    UniqueFd beside;
    QByteArray file;
    if (writtenName(QDir(folder).filePath(name), beside, file))
        return removed;
    const QString besidePath =
        QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(beside.get()));
    const QRegularExpression copies = copiesOf(QFile::decodeName(file));
    for (const QString &near : namesAt(beside.get())) {
        if (copies.match(near).hasMatch() &&
            removeLeftFileAt(beside.get(), QFile::encodeName(near), {}, recordIn(copies, near)))
            removed.append(QDir(besidePath).filePath(near));
    }
    return removed;
}

// Whether the kernel would follow the link `link` in the open folder `dir`
// for this thread: not a link another user put in a folder every user may
// write in with the sticky bit (/tmp) unless the folder is his
// (fs.protected_symlinks), so that a link Velk follows itself is never
// followed where the kernel would refuse it.
bool followsLink(int dir, const struct stat &link)
{
    struct stat folder
    {
    };
    if (::fstat(dir, &folder) != 0)
        return false;
    const mode_t shared = S_ISVTX | S_IWOTH;
    const uid_t self = uid_t(::setfsuid(uid_t(-1)));
    if ((folder.st_mode & shared) != shared || link.st_uid == self || link.st_uid == folder.st_uid)
        return true;
    errno = EACCES;
    return false;
}

// Where a write to `path` goes: `dir` holds the folder and `name` is the
// item there that takes the bytes. A link is written through, to the item
// at the end of its links (made there where it is not yet), one link at a
// time through the folder each leads into, so that the copy is made beside
// that item. While the thread works as root the way is walked and judged
// one step at a time, each link and the item at its end too (see
// judgedWay). Answers why no write can go there, or nothing.
std::optional<QString> writtenName(const QString &path, UniqueFd &dir, QByteArray &name)
{
    const QFileInfo file(path);
    if (judgesWays()) {
        const std::optional<JudgedWay> way =
            judgedWay(AT_FDCWD, QFile::encodeName(file.absoluteFilePath()).constData(), true, true);
        if (way)
            dir = UniqueFd(::fcntl(way->folder, F_DUPFD_CLOEXEC, 0));
        if (!way || !dir)
            return diskReason(errno);
        name = QByteArray::fromStdString(way->name);
        return std::nullopt;
    }
    dir = openFolder(file.absolutePath());
    if (!dir)
        return diskReason(errno);
    name = QFile::encodeName(file.fileName());
    for (int links = 0;; ++links) {
        struct stat link
        {
        };
        if (::fstatat(dir.get(), name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(link.st_mode))
            return std::nullopt;
        if (links >= kMostLinks)
            return diskReason(ELOOP);
        if (!followsLink(dir.get(), link))
            return diskReason(errno);
        QByteArray target = QByteArray::fromStdString(linkTextAt(dir.get(), name.constData()));
        if (target.isEmpty())
            return diskReason(errno);
        while (target.size() > 1 && target.endsWith('/'))
            target.chop(1);
        // The folder the link leads into, and the name there.
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? "/"
                                               : target.left(slash);
        QByteArray next = slash < 0 ? target : target.mid(slash + 1);
        if (next.isEmpty())
            next = ".";
        UniqueFd into = openFolderAt(dir.get(), folder.constData(), O_PATH, Link::Followed);
        if (!into)
            return diskReason(errno);
        dir = std::move(into);
        name = next;
    }
}

bool holdAt(int dir, const char *name, int fd)
{
    const Locked lock = lockWhole(fd);
    if (lock != Locked::Held)
        return lock == Locked::Unlockable;
    return namesItem(dir, name, fd);
}

// The access control lists, whose entries and mask make an item's
// permissions with its mode.
constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kDefaultList[] = "system.posix_acl_default";

bool isAccessList(const QByteArray &name)
{
    return name == kAccessList || name == kDefaultList;
}

// Attributes the kernel keeps of a file's bytes itself (their measure and
// its signature): one copied would be false for the new bytes.
bool isKernelsOwn(const QByteArray &name)
{
    return name == "security.ima" || name == "security.evm";
}

// What a file of bytes from the network never takes from the one it
// replaces: a capability would let whoever runs the new bytes do what the
// old program was trusted to.
bool isCapability(const QByteArray &name)
{
    return name == "security.capability";
}

// The extended attributes a file of `bytes` takes from the one it replaces.
std::function<bool(const QByteArray &name)> attributesKept(WholeFileWriter::Bytes bytes)
{
    if (bytes == WholeFileWriter::Bytes::Network)
        return [](const QByteArray &name) { return !isCapability(name); };
    return [](const QByteArray &) { return true; };
}

// Reads a list or a value whose size may change between the two calls.
template <typename Read> std::optional<QByteArray> readGrowing(Read read)
{
    for (int tried = 0; tried < 10; ++tried) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray bytes(size, '\0');
        const ssize_t got = read(bytes.data(), size_t(bytes.size()));
        if (got >= 0)
            return bytes.left(got);
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of the extended attributes of `from`; none where the disk keeps
// none.
QList<QByteArray> attributeNames(const AttributeSource &from)
{
    const std::optional<QByteArray> names =
        readGrowing([&from](char *buffer, size_t size) { return from.list(buffer, size); });
    QList<QByteArray> list;
    if (!names)
        return list;
    for (const QByteArray &name : names->split('\0')) {
        if (!name.isEmpty())
            list.append(name);
    }
    return list;
}

// Gives the open item `to` the extended attributes of `from` that `wanted`
// takes, and takes from it the access control lists `from` lacks (one `to`
// had from its folder's default list). One the kernel or the disk refuses
// this user (a trusted.* one as another user than root, or a list on a disk
// without them) is left out. A disk that took the change and failed to
// store it (ENOSPC, EDQUOT, EIO) is answered for a list only: one left out
// gives the group less, never more (see modeBeforeList).
int keepAttributes(const AttributeSource &from, int to,
                   const std::function<bool(const QByteArray &name)> &wanted)
{
    const QList<QByteArray> names = attributeNames(from);
    for (const char *list : {kAccessList, kDefaultList}) {
        if (!names.contains(list) && wanted(list))
            ::fremovexattr(to, list);
    }
    for (const QByteArray &name : names) {
        if (isKernelsOwn(name) || !wanted(name))
            continue;
        const std::optional<QByteArray> value =
            readGrowing([&from, &name](char *buffer, size_t size) {
                return from.get(name.constData(), buffer, size);
            });
        if (!value)
            continue;
        if (::fsetxattr(to, name.constData(), value->constData(), size_t(value->size()), 0) != 0 &&
            isAccessList(name) && (errno == ENOSPC || errno == EDQUOT || errno == EIO))
            return errno;
    }
    return 0;
}

// Gives the open file `to` the owner and group of `old`: the owner only
// root may give; the group its owner may give where he belongs to it. What
// this user may not give stays his.
void keepOwner(int to, const struct stat &old)
{
    struct stat now
    {
    };
    if (::fstat(to, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (::fchown(to, old.st_uid, old.st_gid) != 0)
        (void)::fchown(to, uid_t(-1), old.st_gid);
}

// The mode an item is given before its access control list: without the
// group's bits, which the list's mask then sets, so that an item whose list
// could not be set gives its group nothing rather than the mask's rights.
mode_t modeBeforeList(const struct stat &was, const AttributeSource &from,
                      WholeFileWriter::Bytes bytes = WholeFileWriter::Bytes::Velks)
{
    // Bytes from the network never run as the old file's owner or group.
    const mode_t setId = bytes == WholeFileWriter::Bytes::Network ? S_ISUID | S_ISGID : 0;
    const mode_t mode = was.st_mode & 07777 & ~setId;
    return attributeNames(from).contains(kAccessList) ? mode & ~mode_t(S_IRWXG) : mode;
}

} // namespace

int keepPermissions(int from, int to)
{
    struct stat was
    {
    };
    if (::fstat(from, &was) != 0)
        return errno;
    const AttributeSource source{from, {}};
    if (::fchmod(to, modeBeforeList(was, source)) != 0 && !changeRefused(errno))
        return errno;
    return keepAttributes(source, to, isAccessList);
}

int keepFileMetadata(const QString &old, const QString &fresh)
{
    const QByteArray oldPath = QFile::encodeName(old);
    const UniqueFd oldFile =
        openAt(AT_FDCWD, oldPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    // Nothing is taken from a file root may not reach, and it is not
    // replaced.
    if (!oldFile && errno == kWayRefused)
        return kWayRefused;
    const UniqueFd freshFile =
        openAt(AT_FDCWD, QFile::encodeName(fresh).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    const int to = freshFile.get();
    AttributeSource was{oldFile.get(), {}};
    struct stat info
    {
    };
    if (was.fd < 0 || ::fstat(was.fd, &info) != 0) {
        was.fd = -1;
        was.path = oldPath;
        if (::lstat(oldPath.constData(), &info) != 0)
            return 0;
    }
    if (to < 0 || !S_ISREG(info.st_mode))
        return 0;
    constexpr WholeFileWriter::Bytes kArrived = WholeFileWriter::Bytes::Network;
    keepOwner(to, info);
    if (::fchmod(to, modeBeforeList(info, was, kArrived)) != 0 && !changeRefused(errno))
        return errno;
    return keepAttributes(was, to, attributesKept(kArrived));
}

QByteArray randomTail()
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tail;
    for (int i = 0; i < 6; ++i)
        tail += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
    return tail;
}

UniqueFd openFolder(const QString &path)
{
    return openFolderAt(AT_FDCWD, QFile::encodeName(path).constData(), 0, Link::Followed);
}

QString preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velk");
}

QString findInFolder(const QString &folder, const QString &name, Link link)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    // Listed by name alone: no entry is looked at, so a link there to a disk
    // that does not answer holds nothing.
    for (const QString &entry : namesIn(folder, link)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return {};
}

bool holdsAlready(const QString &folder, const QString &name,
                  const std::optional<QByteArray> &lastSeen, const std::optional<QByteArray> &bytes,
                  Unchanged unchanged)
{
    if (!lastSeen || !bytes || *lastSeen != *bytes)
        return false;
    return unchanged == Unchanged::AsLastSeen || !findInFolder(folder, name).isEmpty();
}

std::optional<QByteArray> readAsOnDisk(const QString &folder, const QString &name, qint64 most)
{
    const QString path = findInFolder(folder, name);
    if (path.isEmpty())
        return std::nullopt;
    return readFileWhole(path, most);
}

UniqueFd openToRead(const QString &path)
{
    UniqueFd file = openAt(AT_FDCWD, QFile::encodeName(path).constData(),
                           O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, Link::Followed);
    struct stat info
    {
    };
    if (!file || ::fstat(file.get(), &info) != 0)
        return {};
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return {};
    }
    return file;
}

std::optional<QByteArray> readFileWhole(const QString &path, qint64 most)
{
    const UniqueFd file = openToRead(path);
    if (!file)
        return std::nullopt;
    int error = 0;
    // One byte more tells a file larger than `most`.
    QByteArray bytes = readFileAt(file.get(), most < 0 ? -1 : most + 1, &error);
    if (error != 0 || (most >= 0 && bytes.size() > most)) {
        errno = error != 0 ? error : EFBIG;
        return std::nullopt;
    }
    return bytes;
}

bool isPackageId(const QString &text)
{
    // Checked character by character: a pattern's "$" would let a final line
    // end through, and case-blind classes take letters beyond ASCII (the
    // Kelvin sign folds to k).
    const auto upper = [&text](qsizetype i) {
        const char16_t c = text[i].unicode();
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
    };
    const auto letter = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    if (text.size() != 10 || (upper(0) != u'C' && upper(0) != u'F') ||
        (upper(1) != u'D' && upper(1) != u'B'))
        return false;
    for (qsizetype i = 2; i < 5; ++i) {
        if (!letter(upper(i)))
            return false;
    }
    const char16_t month = upper(5);
    if (!((month >= u'1' && month <= u'9') || month == u'A' || month == u'B' || month == u'C'))
        return false;
    return QStringView(text).sliced(6) == u".737";
}

bool isPlainFileName(const QString &name)
{
    // File systems take 255 bytes for a name.
    constexpr qsizetype kLongest = 200;
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0')) && QFile::encodeName(name).size() <= kLongest;
}

WholeFileWriter::WholeFileWriter(const QString &path, Bytes bytes)
{
    if ((m_failure = writtenName(path, m_dir, m_name)))
        return;
    struct stat old
    {
    };
    const bool replacing = ::fstatat(m_dir.get(), m_name.constData(), &old, 0) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        m_failure = QStringLiteral("it is a folder");
        return;
    }
    if (replacing && ::faccessat(m_dir.get(), m_name.constData(), W_OK, AT_EACCESS) != 0) {
        fail(errno);
        return;
    }
    // The copy is made new, for its owner alone until it has the file's
    // owner and permissions, and held from the moment it bears its name. A
    // file made new is Velk's own to write again whatever the umask.
    if (!makeCopy(replacing ? 0600 : 0666) || !replacing)
        return;
    // What the file was besides its bytes is read from the file itself.
    const UniqueFd wasFile =
        openAt(m_dir.get(), m_name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    AttributeSource was{wasFile.get(), {}};
    if (was.fd < 0 || ::fstat(was.fd, &old) != 0) {
        was.fd = -1;
        was.path = QStringLiteral("/proc/self/fd/%1/").arg(m_dir.get()).toLatin1() + m_name;
    }
    keepWhatTheFileWas(old, was, bytes);
}

bool WholeFileWriter::makeCopy(mode_t mode)
{
    for (int tried = 0; !m_fd && tried < kMostTries; ++tried) {
        m_copy = saveCopyName(m_name);
        m_fd = makeOwnFileAt(m_dir.get(), m_copy.constData(), mode);
        if (!m_fd && errno != EEXIST) {
            fail(errno);
            return false;
        }
        if (m_fd && !holdAt(m_dir.get(), m_copy.constData(), m_fd.get()))
            m_fd.reset();
    }
    if (!m_fd) {
        fail(EEXIST);
        return false;
    }
    return true;
}

void WholeFileWriter::keepWhatTheFileWas(const struct stat &old, const AttributeSource &was,
                                         Bytes bytes)
{
    // The owner first: a change of owner takes the set-id bits that the
    // mode then gives back.
    keepOwner(m_fd.get(), old);
    const mode_t mode = modeBeforeList(old, was, bytes);
    if (::fchmod(m_fd.get(), mode) != 0) {
        if (!changeRefused(errno)) {
            fail(errno);
            return;
        }
        // A disk that refuses a change of mode may still make a file with
        // the mode asked (an SFTP server that denies only changes): a copy
        // is made again with the file's, where the first one's differs.
        struct stat copy
        {
        };
        if (::fstat(m_fd.get(), &copy) == 0 && (copy.st_mode & 0777) != (mode & 0777)) {
            ::unlinkat(m_dir.get(), m_copy.constData(), 0);
            m_fd.reset();
            if (!makeCopy(mode & 0777))
                return;
            keepOwner(m_fd.get(), old);
        }
    }
    if (const int error = keepAttributes(was, m_fd.get(), attributesKept(bytes)))
        fail(error);
}

WholeFileWriter::~WholeFileWriter()
{
    if (m_fd)
        ::unlinkat(m_dir.get(), m_copy.constData(), 0);
}

void WholeFileWriter::fail(int error)
{
    if (!m_failure)
        m_failure = diskReason(error);
    // The copy goes at once: a full disk gets back what it had taken.
    if (m_fd) {
        ::unlinkat(m_dir.get(), m_copy.constData(), 0);
        m_fd.reset();
    }
}

bool WholeFileWriter::write(const char *data, qint64 size)
{
    if (m_failure)
        return false;
    if (const int error = writeAll(m_fd.get(), data, size))
        fail(error);
    return !m_failure;
}

std::optional<QString> WholeFileWriter::commit()
{
    if (m_failure)
        return m_failure;
    // On the disk before it takes the file's place: one that fails to store
    // what it had taken keeps the old file.
    if (const int error = syncToDisk(m_fd.get())) {
        fail(error);
        return m_failure;
    }
    if (::renameat(m_dir.get(), m_copy.constData(), m_dir.get(), m_name.constData()) != 0) {
        fail(errno);
        return m_failure;
    }
    m_fd.reset();
    return std::nullopt;
}

std::optional<QString> writeFileWhole(const QString &path, const QByteArray &bytes)
{
    WholeFileWriter file(path);
    file.write(bytes.constData(), bytes.size());
    return file.commit();
}

std::optional<QString> writeArrivedFile(const QString &path, const QByteArray &bytes)
{
    WholeFileWriter file(path, WholeFileWriter::Bytes::Network);
    file.write(bytes.constData(), bytes.size());
    return file.commit();
}

QByteArray readFileAt(int fd, qint64 most, int *error)
{
    if (error)
        *error = 0;
    QByteArray bytes;
    char buffer[64 * 1024];
    while (most < 0 || bytes.size() < most) {
        const qint64 room =
            most < 0 ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, most - bytes.size());
        const ssize_t n = ::pread(fd, buffer, size_t(room), off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && error)
            *error = errno;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

int writeAll(int fd, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

int writeAll(int fd, const QByteArray &bytes)
{
    return writeAll(fd, bytes.constData(), bytes.size());
}

int syncToDisk(int fd)
{
    int result = 0;
    do {
        result = ::fdatasync(fd);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    switch (errno) {
    case EINVAL:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case ENOSYS:
        return 0;
    default:
        return errno;
    }
}

QString diskReason(int error)
{
    // As the disk's own words, without a full stop: callers say them
    // inside their own sentence.
    if (error == kWayRefused)
        return QString::fromStdString(wayRefusal()).chopped(1);
    return qt_error_string(error);
}

bool holdWhileWritingAt(int dir, const char *name, int fd)
{
    return holdAt(dir, name, fd);
}

bool holdWhileWriting(int fd, const QString &path)
{
    const UniqueFd dir = openFolder(QFileInfo(path).absolutePath());
    if (!dir)
        return false;
    return holdAt(dir.get(), QFile::encodeName(QFileInfo(path).fileName()).constData(), fd);
}

bool removeLeftFile(const QString &folder, const QString &name,
                    const std::function<bool(int fd)> &accept, const QString &maker)
{
    const UniqueFd dir = openFolder(folder);
    return dir && removeLeftFileAt(dir.get(), QFile::encodeName(name), accept, maker);
}

bool removeLeftFileAt(int dir, const QByteArray &name, const std::function<bool(int fd)> &accept,
                      const QString &maker)
{
    constexpr int kFlags = O_NONBLOCK | O_NOCTTY;
    UniqueFd file = openAt(dir, name.constData(), O_RDWR | kFlags);
    // A file made under a umask that took the owner's write opens for
    // reading only: no lock can be held on it, and its maker's record tells.
    if (!file && errno == EACCES)
        file = openAt(dir, name.constData(), O_RDONLY | kFlags);
    if (!file)
        return false;
    const int fd = file.get();
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Held here, it is held by no running Velk; where nothing can be held,
    // and for one made where nothing could be held (its name records its
    // maker, see unheld.h), only the record of its maker tells a left file
    // from one being written. A start that held it first and removed it is
    // done with it: it is taken only while its name still stands for it.
    const QString unheldRecord = unheldMaker(QFile::decodeName(name));
    const QString record = unheldRecord.isEmpty() ? maker : unheldRecord;
    const Locked lock = lockWhole(fd);
    if (lock == Locked::Busy || ((lock != Locked::Held || !unheldRecord.isEmpty()) &&
                                 (record.isEmpty() || !makerRecordEnded(record))))
        return false;
    return namesItem(dir, name.constData(), fd) && (!accept || accept(fd)) &&
           removeIfStillNamed(dir, name.constData(), fd);
}

QStringList removeLeftSaveCopies(const QString &folder, const QStringList &linked, Link link)
{
    QStringList removed;
    // The folder itself; a link of its name (the pilot's month kept on
    // another disk) only where told, once its disk answers a short ask.
    const QByteArray native = QFile::encodeName(folder);
    UniqueFd dir = openFolderAt(AT_FDCWD, native.constData(), O_PATH | O_NONBLOCK);
    if (!dir && link == Link::Followed && reachedWithin(folder) == Reached::There)
        dir = openFolderAt(AT_FDCWD, native.constData(), O_PATH | O_NONBLOCK, Link::Followed);
    if (!dir)
        return removed;
    const QStringList names = namesAt(dir.get());
    for (const QString &name : names) {
        if (anyCopy().match(name).hasMatch() &&
            removeLeftFileAt(dir.get(), QFile::encodeName(name), {}, recordIn(anyCopy(), name)))
            removed.append(name);
    }
    // A file written through a link has its copy beside the file the link
    // leads to, which may lie in another folder (a folder of dotfiles):
    // only the links of Velk's own files are followed.
    for (const QString &name : names) {
        const bool written = std::any_of(linked.begin(), linked.end(), [&name](const QString &own) {
            return own.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (written)
            removed += removeCopiesBesideLink(folder, name);
    }
    return removed;
}

QStringList removeLeftSaveCopiesOf(const QString &folder, const QString &name)
{
    QStringList removed;
    const QRegularExpression copies = copiesOf(name);
    for (const QString &left : namesIn(folder)) {
        if (copies.match(left).hasMatch() &&
            removeLeftFile(folder, left, {}, recordIn(copies, left)))
            removed.append(left);
    }
    return removed + removeCopiesBesideLink(folder, name);
}

QStringList entryNames(const QString &folder)
{
    return namesIn(folder);
}

Reached reachedWithin(const QString &path, std::chrono::milliseconds wait)
{
    const QFileInfo entry(path);
    const UniqueFd dir = openFolder(entry.absolutePath());
    if (!dir)
        return Reached::Gone;
    const QByteArray name = QFile::encodeName(entry.fileName());
    const mode_t type = typeAt(dir.get(), {name.toStdString(), 0});
    if (type == 0)
        return Reached::Gone;
    return type == S_IFLNK ? linkTargetWithin(dir.get(), name.constData(), wait) : Reached::There;
}

} // namespace velk
