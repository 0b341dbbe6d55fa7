// ZIP extraction into a fresh folder beside the archive: whatever the
// archive holds, nothing is written outside the target folder and no link
// is made.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "fuzzsupport.h"
#include "settings/zipextract.h"

// Each input gets a new outer folder with an empty target inside, so an entry named ../x would
// land in outer, where the listing finds it. Whether extraction succeeds is ignored, because a
// refused archive must leave nothing outside either.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDir scratch(velkfuzz::scratchFolder());
    const QString outer = scratch.filePath(QStringLiteral("outer"));
    QDir(outer).removeRecursively();
    const QString target = outer + QStringLiteral("/target");
    QDir().mkpath(target);
    const QString archive =
        velkfuzz::writeInput(QStringLiteral("outer/target/package.zip"), data, size);

    velk::extractZip(archive, target, 1 << 20, 200);

    const QStringList beside = QDir(outer).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System);
    // The archive lies inside target too, so outer may hold that one name.
    if (beside != QStringList{QStringLiteral("target")})
        velkfuzz::fail("something was written beside the target folder");
    // The closing slash keeps a path such as target2/x from matching.
    const QString root = QFileInfo(target).canonicalFilePath() + u'/';
    // QDir::System makes broken links show up as well.
    QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            velkfuzz::fail("a link was made");
        if (!entry.canonicalFilePath().startsWith(root))
            velkfuzz::fail("an entry lies outside the target folder");
    }
    QDir(outer).removeRecursively();
    return 0;
}
