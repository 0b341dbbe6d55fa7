#include "zipextract.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include "cguiutilities.h"
#include "disk/diskevents.h"
#include "disk/fd.h"
#include "disk/files.h"
#include "disk/newitems.h"
#include "net/ftplisting.h"
#include "prefsmodule.h"
#include "velkglobals.h"
#include "widgets/messages.h"

namespace velk {

namespace {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

// An entry's stored name as a path relative to the target folder, or the
// reason it may not be extracted.
struct RelativePath
{
    QString path;
    QString refusal;
};

RelativePath relativePathOf(const QString &storedName)
{
    // Archives made on other systems may separate folders with a backslash.
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drive = name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter();
    if (name.startsWith(QLatin1Char('/')) || drive)
        return {{}, QStringLiteral("its path is absolute")};
    QStringList parts;
    for (const QStringView part : QStringView(name).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {{}, QStringLiteral("its path leads outside the folder")};
        if (part == QLatin1String("."))
            continue;
        // A folder more than this is never in a package, and a deep name
        // would cost a look at every folder on its way.
        if (parts.size() > kZipMaxDepth)
            return {{}, QStringLiteral("its path is too deep")};
        parts.append(part.toString());
    }
    return {parts.join(QLatin1Char('/')), {}};
}

// The file type an entry records (S_IFREG, S_IFDIR, S_IFLNK ...), 0 when it
// records none.
mode_t recordedType(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX)
        return 0;
    return static_cast<mode_t>(attributes >> 16) & S_IFMT;
}

// A link on disk between the target folder and the destination would let
// an entry land elsewhere. Past the first folder that does not exist there
// is nothing more to look at.
bool passesThroughLink(const QString &targetFolder, const QString &relative)
{
    QString path = targetFolder;
    for (const QStringView part : QStringView(relative).split(QLatin1Char('/'))) {
        path += QLatin1Char('/');
        path += part;
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return false;
        if (S_ISLNK(info.st_mode))
            return true;
    }
    return false;
}

// The destination is the archive itself (by name, or by being the same file).
bool isTheArchive(const QString &destination, const QString &archive,
                  const struct stat &archiveInfo)
{
    if (destination == archive)
        return true;
    struct stat info;
    return ::stat(QFile::encodeName(destination).constData(), &info) == 0 &&
           sameItem(info, archiveInfo);
}

QString archiveError(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// Why an extraction ends early: a stop asked for from another thread.
bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load();
}

// The second of two entries that would land on one file or folder (names
// compared in any letter case, as a package's files are found), or empty.
QString secondOfOneName(zip_t *archive, zip_int64_t count)
{
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name)
            continue; // the extraction itself reports it
        const QString stored = QString::fromUtf8(name);
        const QString path = relativePathOf(stored).path.toCaseFolded();
        if (path.isEmpty())
            continue;
        if (seen.contains(path))
            return stored;
        seen.insert(path);
    }
    return {};
}

// Why an entry could not be written: the archive's fault, or the disk's.
struct EntryFailure
{
    QString reason;
    bool disk = false;
};

// Writes one file entry whole (the project's whole-file write: every piece
// checked, stored by a sync before it takes its name, no file under its
// name when any of that fails); answers why on failure.
std::optional<EntryFailure> writeEntry(zip_t *archive, zip_uint64_t index, zip_uint64_t size,
                                       const QString &destination, const std::atomic<bool> *stop)
{
    EntryPtr entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return EntryFailure{archiveError(archive)};
    WholeFileWriter out(destination, WholeFileWriter::Bytes::Network);
    if (out.failure())
        return EntryFailure{*out.failure(), true};
    char buffer[64 * 1024];
    zip_uint64_t written = 0;
    for (;;) {
        if (stopped(stop))
            return EntryFailure{QStringLiteral("stopped")};
        const zip_int64_t got = zip_fread(entry.get(), buffer, sizeof buffer);
        if (got < 0)
            return EntryFailure{QString::fromUtf8(zip_file_strerror(entry.get()))};
        if (got == 0)
            break;
        written += static_cast<zip_uint64_t>(got);
        // Never more than the entry declared, whatever its data says.
        if (written > size)
            return EntryFailure{QStringLiteral("its data is longer than its recorded size")};
        if (!out.write(buffer, got))
            return EntryFailure{*out.failure(), true};
    }
    if (const std::optional<QString> reason = out.commit())
        return EntryFailure{*reason, true};
    return std::nullopt;
}

} // namespace

ZipExtraction extractZip(const QString &archive, const QString &targetFolder, qint64 totalLimit,
                         qint64 entryLimit, const std::atomic<bool> *stop)
{
    using Status = ZipExtraction::Status;
    int openError = 0;
    ArchivePtr zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &openError));
    if (!zip)
        return {Status::NotOpened, {}, {}};
    const QString archivePath = QDir::cleanPath(QFileInfo(archive).absoluteFilePath());
    struct stat archiveInfo;
    if (::stat(QFile::encodeName(archivePath).constData(), &archiveInfo) != 0)
        return {Status::NotOpened, {}, {}};

    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count > entryLimit) {
        return {Status::EntryFailed, QFileInfo(archive).fileName(),
                QStringLiteral("the archive holds more than %1 entries").arg(entryLimit)};
    }
    if (const QString twice = secondOfOneName(zip.get(), count); !twice.isEmpty())
        return {Status::EntryFailed, twice,
                QStringLiteral("the archive holds two entries of this name")};
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (stopped(stop))
            return {Status::Stopped, {}, {}};
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return {Status::EntryFailed, QString(), archiveError(zip.get())};
        const QString stored = QString::fromUtf8(stat.name);
        const auto fail = [&stored](const QString &reason) {
            return ZipExtraction{Status::EntryFailed, stored, reason};
        };

        const RelativePath relative = relativePathOf(stored);
        if (!relative.refusal.isEmpty())
            return fail(relative.refusal);
        const mode_t type = recordedType(zip.get(), index);
        if (type == S_IFLNK)
            return fail(QStringLiteral("it is a link"));
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            return fail(QStringLiteral("it is not a plain file or folder"));
        const zip_uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        total += size;
        if (total > static_cast<zip_uint64_t>(std::max<qint64>(totalLimit, 0)))
            return fail(QStringLiteral("the archive holds more than %1")
                            .arg(FormatBytes(static_cast<double>(totalLimit))));

        const bool folderEntry = stored.endsWith(QLatin1Char('/')) || type == S_IFDIR;
        if (relative.path.isEmpty()) {
            if (folderEntry)
                continue; // the target folder itself
            return fail(QStringLiteral("it has no file name"));
        }
        if (passesThroughLink(target, relative.path))
            return fail(QStringLiteral("its path passes through a link"));
        const QString destination = target + QLatin1Char('/') + relative.path;
        if (isTheArchive(destination, archivePath, archiveInfo))
            return fail(QStringLiteral("it would replace the archive"));
        if (folderEntry) {
            if (!makeFolderPath(destination))
                return fail(QStringLiteral("the folder could not be created"));
            continue;
        }
        if (!makeFolderPath(QFileInfo(destination).path()))
            return fail(QStringLiteral("the folder could not be created"));
        if (const auto failed = writeEntry(zip.get(), index, size, destination, stop)) {
            if (stopped(stop))
                return {Status::Stopped, {}, {}};
            return {failed->disk ? Status::WriteFailed : Status::EntryFailed, stored,
                    failed->reason};
        }
    }

    // A read-only archive closes without writing; release it either way.
    zip_t *raw = zip.release();
    if (zip_close(raw) != 0) {
        const QString reason = archiveError(raw);
        zip_discard(raw);
        return {Status::CloseFailed, {}, reason};
    }
    return {Status::Done, {}, {}};
}

ZipExtraction WorkerExtraction::run(const QString &archive, const QString &targetFolder,
                                    qint64 totalLimit, const std::function<void()> &then)
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    auto result = std::make_shared<ZipExtraction>();
    DiskEvents *const events = &DiskEvents::current();
    QThread *worker = QThread::create([=] {
        *result = extractZip(archive, targetFolder, totalLimit, kZipEntryLimit, stop.get());
        if (then && result->status == ZipExtraction::Status::Done && !stop->load())
            then();
        events->extractionEnded();
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    m_stop.reset();
    // A stop that came once the last entry was written, while this thread
    // still waited, is the caller's Cancel all the same: nothing it unpacked
    // may be used.
    if (stop->load())
        return {ZipExtraction::Status::Stopped, {}, {}};
    return *result;
}

void WorkerExtraction::stop()
{
    if (m_stop)
        m_stop->store(true);
}

} // namespace velk

namespace velk {

QString extractionFailureText(const ZipExtraction &result)
{
    switch (result.status) {
    case ZipExtraction::Status::Done:
    case ZipExtraction::Status::NotOpened:
    case ZipExtraction::Status::Stopped:
        return {};
    case ZipExtraction::Status::EntryFailed:
    case ZipExtraction::Status::WriteFailed:
        return QStringLiteral("Extraction of \"") + result.entry + QStringLiteral("\" failed: ") +
               result.reason;
    case ZipExtraction::Status::CloseFailed:
        return QStringLiteral("Error: ") + result.reason;
    }
    return {};
}

} // namespace velk

bool VelkGlobals::unStuff(const QString &archive)
{
    const velk::ZipExtraction result = velk::extractZip(archive, QFileInfo(archive).absolutePath(),
                                                        prefsModule::downloadLimits().bytes);
    if (result.status == velk::ZipExtraction::Status::Done)
        return true;
    const QString failure = velk::extractionFailureText(result);
    if (!failure.isEmpty())
        velk::Messages::msgBox(failure);
    return false;
}

bool cGUIUtilities::DecompZip(const QString &archive)
{
    if (archive.isEmpty())
        return false;
    return velk::extractZip(archive, QFileInfo(archive).absolutePath(),
                            prefsModule::downloadLimits().bytes)
               .status == velk::ZipExtraction::Status::Done;
}
