// The packages New Bid set aside in its staging folder, as a Velk that ended
// midway left them: settled at the next start as New Bid would have gone
// on. The pilot's own "(replaced …)" folders are never touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "disk/staging.h"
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

// The start-up sweep of `root`, as the start runs it; answers what the
// pilot is told.
QStringList sweep(const QString &root, QStringList *details = nullptr)
{
    QStringList told;
    velk::removeLeftStagingFolders(root, [&](const QString &item, const QString &folder) {
        const ReplacedPackages::Settled settled = ReplacedPackages::trashLeft(item, folder);
        told.append(settled.told.text);
        if (details)
            details->append(settled.told.detail);
        return settled.left;
    });
    return told;
}

const QString kAside = QStringLiteral(".velk-download-L3ft00/set-aside-for-trash/");
const QString kRootLock = QStringLiteral(".velk-download.lock=");

// What a New Bid killed before the Trash move leaves in `root`: the new
// package in place, the earlier one with its bid order set aside in the
// download's folder, and a Trash that is a file, so it cannot take it.
// Answers the name the earlier package was set aside under.
QString leftWithATrashThatCannotTakeIt(const QTemporaryDir &root)
{
    clearTrash();
    velktest::writeFile(trash(), "not a folder");
    const QString name = QStringLiteral("CDATL3.737 (replaced 2026-01-02 10.00.00)");
    velktest::writeFile(root.filePath(kAside + name + QStringLiteral("/Sort Order")), "his");
    velktest::writeFile(root.filePath(QStringLiteral("CDATL3.737/PS")), "new");
    return name;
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
         {kAside + "CDATL3.737 (replaced 2026-01-03 09.00.00)/Sort Order=his",
          ".velk-download-L3ft00/package/PS=new"},
         {"CDATL3.737/Sort Order=his"},
         {},
         {}},
        {"the new one in place",
         {kAside + "cdatl3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his", "CDATL3.737/PS=new"},
         {"CDATL3.737/PS=new"},
         {"cdatl3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his"},
         {"The earlier package cdatl3.737 that New Bid replaced, with its bid order, was moved "
          "to the Trash."}},
        {"set aside without a bid order, the new one in place",
         {kAside + "CDATL3.737 (replaced 2026-01-02 10.00.00)/PS=fresh", "CDATL3.737/PS=new"},
         {"CDATL3.737/PS=new"},
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/PS=fresh"},
         {"The earlier package CDATL3.737 that New Bid replaced was moved to the Trash."}},
        {"the pilot's own copies, beside the package and alone",
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=kept", "CDATL3.737/PS=now",
          "CDATL4.737 (replaced 2026-01-02 10.00.00)/Sort Order=kept"},
         {"CDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=kept", "CDATL3.737/PS=now",
          "CDATL4.737 (replaced 2026-01-02 10.00.00)/Sort Order=kept"},
         {},
         {}},
    };
    for (const auto &c : cases) {
        clearTrash();
        QTemporaryDir root;
        velktest::putFiles(root.path(), c.before);
        EXPECT_EQ(sweep(root.path()), c.told) << c.name;
        QStringList after = c.after;
        if (c.before.join(u' ').contains(QStringLiteral(".velk-download-")))
            after.prepend(kRootLock);
        EXPECT_EQ(velktest::filesUnder(root.path()), after) << c.name;
        EXPECT_EQ(velktest::filesUnder(trash() + QStringLiteral("/files")), c.trashed) << c.name;
        // The note names the package kept aside in the data root, where a
        // restore can put it back.
        for (const QString &entry : QDir(trash() + QStringLiteral("/files"))
                                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QByteArray note = velktest::readFile(trash() + QStringLiteral("/info/") + entry +
                                                       QStringLiteral(".trashinfo"));
            EXPECT_TRUE(
                note.contains("Path=" + QUrl::toPercentEncoding(root.filePath(entry), "/") + '\n'))
                << note.toStdString();
        }
    }
    clearTrash();
}

// Where the Trash cannot take it, the package set aside goes into the Velk
// folder as New Bid keeps it aside, and the pilot is told where and why.
TEST(ReplacedPackages, APackageTheTrashCannotTakeIsKeptInTheVelkFolderAndThePilotIsToldWhere)
{
    QTemporaryDir root;
    const QString name = leftWithATrashThatCannotTakeIt(root);
    QStringList details;
    const QStringList told = sweep(root.path(), &details);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("The earlier package CDATL3.737 that New Bid replaced, "
                                      "with its bid order, could not be moved to the Trash. "
                                      "It is kept in the Velk folder."));
    const QString kept = root.filePath(name);
    EXPECT_TRUE(details[0].startsWith(QDir::toNativeSeparators(kept) + QStringLiteral(": ")))
        << details[0].toStdString();
    EXPECT_EQ(velktest::filesUnder(root.path()),
              (QStringList{kRootLock, "CDATL3.737 (replaced 2026-01-02 10.00.00)/Sort Order=his",
                           "CDATL3.737/PS=new"}));
    clearTrash();
}

// Where the Trash cannot take it and its place in the Velk folder is taken
// too, the package stays in the download's hidden folder, and the pilot is
// told that it is there, not in the Velk folder.
TEST(ReplacedPackages, APackageThatCannotLeaveTheHiddenFolderIsSaidToBeThere)
{
    QTemporaryDir root;
    const QString name = leftWithATrashThatCannotTakeIt(root);
    // The pilot's own copy of that name.
    velktest::writeFile(root.filePath(name), "the pilot's");
    QStringList details;
    const QStringList told = sweep(root.path(), &details);
    ASSERT_EQ(told.size(), 1);
    const QString hidden =
        root.filePath(QStringLiteral(".velk-download-L3ft00/set-aside-for-trash"));
    EXPECT_EQ(told[0], QStringLiteral("The earlier package CDATL3.737 that New Bid replaced, "
                                      "with its bid order, could not be moved to the Trash. "
                                      "It is kept in the hidden folder \"") +
                           hidden + QStringLiteral("\"; Velk tries again at its next start."));
    EXPECT_TRUE(details[0].startsWith(hidden + u'/' + name + QStringLiteral(": ")))
        << details[0].toStdString();
    // It is there indeed, with its bid order, and the folder stays for a
    // later start.
    EXPECT_EQ(velktest::readFile(hidden + u'/' + name + QStringLiteral("/Sort Order")),
              QByteArray("his"));
    EXPECT_EQ(velktest::readFile(root.filePath(name)), QByteArray("the pilot's"));
    clearTrash();
}

// Where the data root's lock file cannot be opened for writing (a Velk run
// as root left it), a package New Bid set aside before Velk ended comes
// back to its free place at the next start, with its bid order, once its
// own folder's lock is held; one a running Velk holds stays.
TEST(ReplacedPackages, ASetAsidePackageComesBackBesideALockFileVelkCannotWrite)
{
    clearTrash();
    QTemporaryDir root;
    velktest::writeFile(root.filePath(QStringLiteral(".velk-download.lock")), "left by root");
    const velktest::UnwritableFile unwritable(root.filePath(QStringLiteral(".velk-download.lock")));
    if (!unwritable.whyNot().isEmpty())
        GTEST_SKIP() << unwritable.whyNot().toStdString();
    velktest::writeFile(
        root.filePath(kAside + QStringLiteral("CDATL3.737 (replaced 2026-01-03 09.00.00)/Sort "
                                              "Order")),
        "his");
    EXPECT_EQ(sweep(root.path()), QStringList{});
    EXPECT_EQ(velktest::readFile(root.filePath(QStringLiteral("CDATL3.737/Sort Order"))),
              QByteArray("his"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral(".velk-download-L3ft00"))));

    // A running Velk's folder, held by its own lock, is left as it is.
    const QString running = root.filePath(QStringLiteral(".velk-download-Run123"));
    velktest::writeFile(running + QStringLiteral("/set-aside-for-trash/CDATL4.737 (replaced "
                                                 "2026-01-03 09.00.00)/Sort Order"),
                        "its own");
    const int hold = ::open(QFile::encodeName(running + QStringLiteral(".lock")).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(hold, 0);
    ASSERT_EQ(velk::lockWhole(hold), velk::Locked::Held);
    EXPECT_EQ(sweep(root.path()), QStringList{});
    ::close(hold);
    EXPECT_EQ(velktest::readFile(running + QStringLiteral("/set-aside-for-trash/CDATL4.737 "
                                                          "(replaced 2026-01-03 09.00.00)/Sort "
                                                          "Order")),
              QByteArray("its own"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("CDATL4.737"))));
}

// A package set aside in a download folder whose lock file no start of this
// user can open (a Velk run as root made both) stays there, and the pilot
// is told where it lies.
TEST(ReplacedPackages, ASetAsidePackageNoStartCanSettleIsNamedWhereItLies)
{
    clearTrash();
    QTemporaryDir root;
    const QString rootLock = root.filePath(QStringLiteral(".velk-download.lock"));
    const QString ownLock = root.filePath(QStringLiteral(".velk-download-L3ft00.lock"));
    velktest::writeFile(rootLock, "left by root");
    velktest::writeFile(ownLock, "left by root");
    const velktest::UnwritableFile rootUnwritable(rootLock);
    const velktest::UnwritableFile ownUnwritable(ownLock);
    if (!rootUnwritable.whyNot().isEmpty() || !ownUnwritable.whyNot().isEmpty())
        GTEST_SKIP() << rootUnwritable.whyNot().toStdString()
                     << ownUnwritable.whyNot().toStdString();
    const QString package =
        root.filePath(kAside + QStringLiteral("CDATL3.737 (replaced 2026-01-03 09.00.00)"));
    velktest::writeFile(package + QStringLiteral("/Sort Order"), "his");
    EXPECT_EQ(sweep(root.path()), QStringList{});
    EXPECT_EQ(velktest::readFile(package + QStringLiteral("/Sort Order")), QByteArray("his"));
    const QList<velk::Message> told = ReplacedPackages::outOfReach(root.path());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text,
              QStringLiteral("The earlier package CDATL3.737 that New Bid replaced is kept in the "
                             "hidden folder \"") +
                  root.filePath(QStringLiteral(".velk-download-L3ft00/set-aside-for-trash")) +
                  QStringLiteral("\"."));
    EXPECT_EQ(told[0].detail,
              QStringLiteral("Velk cannot open that folder's lock file for writing to put it back; "
                             "a Velk run as another user may have made it."));
}
