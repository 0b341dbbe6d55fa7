#include "ziparchive.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

namespace ToolZip {

QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files, QString &why)
{
    return zipOf(files, {}, 0, why);
}

QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files, const QString &zerosName,
                 qint64 zeros, QString &why)
{
    QTemporaryDir dir;
    // Its own to write in whatever the umask of the program it serves in (a
    // test may play a pilot whose umask takes the owner's write).
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = dir.filePath(QStringLiteral("packet.zip"));
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        why = QStringLiteral("cannot make an archive");
        return {};
    }
    // The sources must stay alive until zip_close.
    QList<QByteArray> keep;
    for (const auto &[name, bytes] : files) {
        keep.append(bytes);
        zip_source_t *source =
            zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            why = QStringLiteral("cannot add %1 to the archive").arg(name);
            return {};
        }
    }
    if (!zerosName.isEmpty()) {
        // A sparse file: its zeros take no room on the disk either.
        const QString zerosFile = dir.filePath(QStringLiteral("zeros"));
        QFile blank(zerosFile);
        zip_source_t *source = nullptr;
        if (blank.open(QIODevice::WriteOnly) && blank.resize(zeros)) {
            blank.close();
            source = zip_source_file(zip, QFile::encodeName(zerosFile).constData(), 0, -1);
        }
        if (!source ||
            zip_file_add(zip, zerosName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            why = QStringLiteral("cannot add %1 to the archive").arg(zerosName);
            return {};
        }
    }
    if (zip_close(zip) < 0) {
        zip_discard(zip);
        why = QStringLiteral("cannot write the archive");
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return {};
    }
    return file.readAll();
}

} // namespace ToolZip
