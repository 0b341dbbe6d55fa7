/*
 * Keeps one temporary folder across inputs, so a file written under an earlier name replaces the
 * old one, and turns a failed property into an abort, which the fuzzer sees as a crash.
 */
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "widgets/messages.h"

namespace velkfuzz {

QString scratchFolder()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        if (!dir.isValid())
            fail("no scratch folder");
        // Messages are recorded, never shown.
        velk::Messages::startCapture();
        return true;
    }();
    (void)ready;
    return dir.path();
}

// Subfolders in name must exist already, since QFile creates none.
QString writeInput(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = QDir(scratchFolder()).filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        fail("cannot write the input");
    return path;
}

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    // Abort skips static destructors, so the scratch folder stays on disk.
    std::abort();
}

} // namespace velkfuzz
