/*
 * Empties the Trash under the data home before and after each test, and gives tests the lookups
 * they check it with.
 */
#include "trashfixture.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace velktest {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList namesIn(const QString &folder)
{
    // QDir::System also lists broken links, sockets and pipes.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString uid()
{
    return QString::number(::geteuid());
}

} // namespace velktest

void TrashTest::SetUp()
{
    clearTrash();
}

void TrashTest::TearDown()
{
    clearTrash();
}

void TrashTest::clearTrash()
{
    const QString trash = velktest::dataHome() + QStringLiteral("/Trash");
    // Without the owner's write and search permission on `info`, the removal below could not empty
    // it.
    QFile(trash + QStringLiteral("/info"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Takes a file or a link at that path; a real folder fails here and is left to the next line.
    QFile::remove(trash);
    QDir(trash).removeRecursively();
}
