// The packages New Bid set aside, as a Velk that ended midway left them:
// settled at the next start as New Bid would have gone on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "packages/replacedpackages.h"
#include "support/testsupport.h"

namespace {

QString trash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash");
}

void clearTrash()
{
    QFile::remove(trash());
    QDir(trash()).removeRecursively();
}

} // namespace

TEST(ReplacedPackages, ThePackageSetAsideComesBackOrGoesToTheTrashAsNewBidWouldHaveMovedIt)
{
    const struct
    {
        const char *name;
        QStringList before;
        QStringList after;
        QStringList trashed;
        QStringList told;
    } cases[] = {
        {"set aside, the new one never came",
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=older",
          "CDATL3.737 (replaced 2026-01-03 09.00.00)/Sort Order=his"},
         {"CDATL3.737/Sort Order=his"},
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=older"},
         {"The earlier package CDATL3.737 that New Bid replaced, with its bid order, was moved "
          "to the Trash."}},
        {"the new one in place",
         {"cdatl3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his", "CDATL3.737/PS=new"},
         {"CDATL3.737/PS=new"},
         {"cdatl3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his"},
         {"The earlier package cdatl3.737 that New Bid replaced, with its bid order, was moved "
          "to the Trash."}},
        {"set aside without a bid order, the new one in place",
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/PS=fresh", "CDATL3.737/PS=new"},
         {"CDATL3.737/PS=new"},
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/PS=fresh"},
         {"The earlier package CDATL3.737 that New Bid replaced was moved to the Trash."}},
        {"a file in the package's place",
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his", "CDATL3.737=a file"},
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his", "CDATL3.737=a file"},
         {},
         {}},
        {"names that only look alike",
         {"CDATL3.737 (replaced 2026-01-02 10.00.00/Sort Order=his",
          "CDATL3.737 replaced (2026-01-02 10.00.00)/Sort Order=his",
          "XDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his",
          "CDATL3.737 (replaced 2026-01-02 10.00.00)=a file"},
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)=a file",
          "CDATL3.737 (replaced 2026-01-02 10.00.00/Sort Order=his",
          "CDATL3.737 replaced (2026-01-02 10.00.00)/Sort Order=his",
          "XDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his"},
         {},
         {}},
    };
    for (const auto &c : cases) {
        clearTrash();
        QTemporaryDir root;
        velktest::putFiles(root.path(), c.before);
        QStringList told;
        for (const velk::Message &message : ReplacedPackages::finish(root.path()))
            told.append(message.text);
        EXPECT_EQ(told, c.told) << c.name;
        EXPECT_EQ(velktest::filesUnder(root.path()), c.after) << c.name;
        EXPECT_EQ(velktest::filesUnder(trash() + QStringLiteral("/files")), c.trashed) << c.name;
    }
    clearTrash();
}

// Where the Trash cannot take it, the package set aside stays in the Velk
// folder, and the pilot is told where and why.
TEST(ReplacedPackages, APackageTheTrashCannotTakeStaysAndThePilotIsToldWhere)
{
    clearTrash();
    velktest::writeFile(trash(), "not a folder");
    QTemporaryDir root;
    const QString aside =
        root.filePath(QStringLiteral("CDATL3.737 (replaced 2026-01-02 10.00.00)"));
    velktest::writeFile(aside + QStringLiteral("/Sort Order"), "his");
    velktest::writeFile(root.filePath(QStringLiteral("CDATL3.737/PS")), "new");
    const QList<velk::Message> told = ReplacedPackages::finish(root.path());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("The earlier package CDATL3.737 that New Bid replaced, "
                                           "with its bid order, could not be moved to the Trash. "
                                           "It is kept in the Velk folder."));
    EXPECT_TRUE(told[0].detail.startsWith(QDir::toNativeSeparators(aside) + QStringLiteral(": ")))
        << told[0].detail.toStdString();
    EXPECT_EQ(velktest::readFile(aside + QStringLiteral("/Sort Order")), QByteArray("his"));
    clearTrash();
}
