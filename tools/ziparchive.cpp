/*
 * Builds ZIP archives in memory with libzip and returns them as bytes. The short zipOf forwards to
 * the long one, which opens a growable buffer source as an archive, queues its entries through
 * add, lets zip_close write them and reads the result back with bytesOf. Entry data is only pulled
 * in during zip_close, so buffers and callback state must live until then. Failures give an empty
 * array and a reason in why.
 */
#include "ziparchive.h"

#include <algorithm>
#include <cstring>
#include <zip.h>

namespace ToolZip {

namespace {

// A source of `size` zero bytes, made as they are read.
struct Zeros
{
    zip_uint64_t size = 0;
    zip_uint64_t at = 0;
};

// The libzip callback behind the zeros entry; it answers each command from the Zeros state.
zip_int64_t readZeros(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *zeros = static_cast<Zeros *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Rewinds, so that a source opened again yields its full length.
        zeros->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Never runs past the end: with size 10 and reads of 8, the answers are 8, 2 and then 0,
        // which libzip takes as the end of the data.
        const zip_uint64_t n = std::min(length, zeros->size - zeros->at);
        std::memset(data, 0, n);
        zeros->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t))
            return -1;
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->size = zeros->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: {
        if (length < 2 * sizeof(int))
            return -1;
        std::memset(data, 0, 2 * sizeof(int));
        return 2 * sizeof(int);
    }
    case ZIP_SOURCE_FREE:
        // The source owns its state from creation on, and this is where it ends.
        delete zeros;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        return -1;
    }
}

// Adds an entry; false, with the archive discarded, when it cannot be.
bool add(zip_t *zip, const QString &name, zip_source_t *source, QString &why)
{
    // Once added, the source belongs to the archive; until then it must be freed here.
    if (source && zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0)
        return true;
    zip_source_free(source);
    zip_discard(zip);
    why = QStringLiteral("cannot add %1 to the archive").arg(name);
    return false;
}

// The bytes of a source the archive was written to.
QByteArray bytesOf(zip_source_t *archive, QString &why)
{
    zip_stat_t stat;
    QByteArray bytes;
    if (zip_source_open(archive) < 0) {
        why = QStringLiteral("cannot read the archive");
        return {};
    }
    if (zip_source_stat(archive, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
        bytes.resize(qsizetype(stat.size));
        // A short read counts as a failure, so no truncated archive is handed out.
        if (zip_source_read(archive, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes.clear();
    }
    zip_source_close(archive);
    if (bytes.isEmpty())
        why = QStringLiteral("cannot read the archive");
    return bytes;
}

} // namespace

QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files, QString &why)
{
    return zipOf(files, {}, 0, why);
}

QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files, const QString &zerosName,
                 qint64 zeros, QString &why)
{
    // Written in memory: the archive needs no folder of any user's, whoever
    // the program it serves in runs as, whatever its umask.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *archive = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = archive ? zip_open_from_source(archive, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(archive);
        why = QStringLiteral("cannot make an archive");
        return {};
    }
    // Kept past zip_close, which would free it, to be read.
    zip_source_keep(archive);
    // The sources must stay alive until zip_close.
    QList<QByteArray> keep;
    for (const auto &[name, bytes] : files) {
        // The list may move its arrays as it grows, but their byte buffers stay put, so pointers
        // given to libzip earlier remain valid.
        keep.append(bytes);
        if (!add(zip, name,
                 zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()),
                                   0),
                 why)) {
            // add has already discarded zip, so only the extra reference to the buffer is left to
            // drop.
            zip_source_free(archive);
            return {};
        }
    }
    if (!zerosName.isEmpty()) {
        auto *state = new Zeros{zip_uint64_t(zeros), 0};
        zip_source_t *source = zip_source_function(zip, readZeros, state);
        // Without a source no free command will ever come, so the state is deleted by hand.
        if (!source)
            delete state;
        if (!add(zip, zerosName, source, why)) {
            zip_source_free(archive);
            return {};
        }
    }
    if (zip_close(zip) < 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(zip);
        zip_source_free(archive);
        why = QStringLiteral("cannot write the archive");
        return {};
    }
    const QByteArray bytes = bytesOf(archive, why);
    zip_source_free(archive);
    return bytes;
}

} // namespace ToolZip
