// A Velk run as root on the pilot's profile (su without "-" keeps his HOME)
// saves the bid order and the settings through a link of his only where it
// leads to a file of his.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/windowlist.h"
#include "appfixture.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "monthfixture.h"
#include "prefswindow/prefswindow.h"
#include "settings/prefsmodule.h"
#include "support/otheruser.h"
#include "widgets/messages.h"

namespace {

struct stat lstatOf(const QString &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Puts a link of the pilot's at `link`, to `target`.
void hisLink(const QString &target, const QString &link)
{
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(
        ::lchown(QFile::encodeName(link).constData(), velktest::kOtherUser, velktest::kOtherGroup),
        0);
}

} // namespace

class PilotsLinksTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may give a link to another user";
        application->loadSettings();
        package = writeMonth(3, 4).packageId;
        folder = packageFolder(package);
        open()->close();
        deleteAllWindows();
        sortOrder = velktest::readFile(folder + QStringLiteral("/Sort Order"));
        settings = velktest::readFile(settingsFile());
        ASSERT_FALSE(sortOrder.isEmpty());
        ASSERT_FALSE(settings.isEmpty());
        ASSERT_TRUE(roots.isValid());
        shownTexts();
    }

    MainWindow *open()
    {
        prefsModule::myLastBidFileOpened = package;
        MainWindow *w = MainWindow::instance();
        application->windows().bringToFront(w);
        return w;
    }

    // Root's file `name` in root's own folder outside his profile, for root
    // alone, holding `bytes`.
    QString rootsFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = roots.filePath(name);
        velktest::writeFile(path, bytes);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    // Root's folder is as it was: only `secret`, its bytes, owner and mode.
    void expectRootsFolderAsItWas(const QString &secret, const QByteArray &bytes)
    {
        EXPECT_EQ(
            QDir(roots.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(secret).fileName()});
        EXPECT_EQ(velktest::readFile(secret), bytes);
        const struct stat after = lstatOf(secret);
        EXPECT_EQ(after.st_uid, 0U);
        EXPECT_EQ(after.st_gid, 0U);
        EXPECT_EQ(after.st_mode & 07777, 0600U);
    }

    // Runs `work` as root, or as the pilot himself (the disk reached as his
    // user); false when his user cannot be had here.
    bool as(bool himself, const std::function<void()> &work)
    {
        if (!himself) {
            work();
            return true;
        }
        const velktest::AsUnprivilegedUser pilot({QDir::homePath()});
        if (!pilot.whyNot().isEmpty())
            return false;
        work();
        return true;
    }

    QString package;
    QString folder;
    QByteArray sortOrder;
    QByteArray settings;
    QTemporaryDir roots; // root's own folder, outside his profile
};

// File > Save with "Sort Order" a link of the pilot's into root's folder,
// to root's file or to a name not there: the link stays, root's folder is
// as it was, and he is told why the bid order was not saved. His link to a
// file of his own takes the bid order, saved by root or by himself.
TEST_F(PilotsLinksTest, SaveWritesTheBidOrderThroughHisLinkOnlyToAFileOfHis)
{
    const QString secret = rootsFile(QStringLiteral("secret"), "root's secret");
    const QString link = folder + QStringLiteral("/Sort Order");
    const velktest::ProfileOfAnotherUser profile;
    const struct
    {
        const char *name;
        QString target;
        QString why;
    } refused[] = {
        {"to root's file", secret, QStringLiteral("it is a link to a file of another user")},
        {"to a name not there in root's folder", roots.filePath(QStringLiteral("missing")),
         QStringLiteral("it is a link to a new file in a folder of another user")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        hisLink(c.target, link);
        open();
        application->dispatch(QStringLiteral("FileSave"));
        EXPECT_EQ(shownTexts(),
                  QStringList{QStringLiteral("Could not save the bid order: ") + c.why});
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), c.target);
        expectRootsFolderAsItWas(secret, "root's secret");
        deleteAllWindows();
    }

    const QString own = QDir::home().filePath(QStringLiteral("Cloud/June order"));
    for (const bool himself : {false, true}) {
        SCOPED_TRACE(himself ? "as himself" : "as root");
        velktest::writeFile(own, sortOrder);
        velktest::giveTree(QFileInfo(own).path(), velktest::kOtherUser, velktest::kOtherGroup);
        hisLink(own, link);
        MainWindow *w = open();
        // The pilot moves the last line to the top, then saves.
        const int last = w->ListBox1->ListCount() - 1;
        w->ListBox1->setListIndex(last);
        application->dispatch(QStringLiteral("LinesMoveToTop"));
        shownTexts();
        if (!as(himself, [this] { application->dispatch(QStringLiteral("FileSave")); }))
            GTEST_SKIP() << "this thread cannot reach the disk as user 65534";
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), own);
        EXPECT_NE(velktest::readFile(own), sortOrder);
        EXPECT_EQ(lstatOf(own).st_uid, velktest::kOtherUser);
        EXPECT_EQ(lstatOf(own).st_gid, velktest::kOtherGroup);
        deleteAllWindows();
    }
}

// The settings file a link of the pilot's into root's folder: to a name
// not there, the start's first save; to root's settings file, a Quit after
// he changed his name. The link stays, root's folder is as it was, and he
// is told why the settings were not saved. His link to a file of his own
// takes them, saved by root or by himself.
TEST_F(PilotsLinksTest, SettingsAreSavedThroughHisLinkOnlyToAFileOfHis)
{
    const QString link = settingsFile();
    const QString native = QDir::toNativeSeparators(link);
    const QString secret = rootsFile(QStringLiteral("Velk.plist"), settings);
    const velktest::ProfileOfAnotherUser profile;
    const auto quitAfterANewName = [this] {
        QPointer<MainWindow> w = open();
        prefsWindow *prefs = prefsWindow::instance();
        prefs->show();
        prefs->FirstNameField()->setText(QStringLiteral("Ann"));
        prefs->SaveButtonG()->click();
        shownTexts();
        application->dispatch(QStringLiteral("FileQuit"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<velk::Message> shown = velk::Messages::takeShown();
        if (w) {
            velk::Messages::setNextAnswer(0);
            application->dispatch(QStringLiteral("FileQuit"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return shown;
    };

    // The start, where his link leads to no file yet.
    hisLink(roots.filePath(QStringLiteral("missing")), link);
    application->loadSettings();
    const QList<velk::Message> started = velk::Messages::takeShown();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].text,
              QStringLiteral("Could not save the settings: it is a link to a new file in a folder "
                             "of another user"));
    EXPECT_EQ(started[0].detail, QStringLiteral("Settings file: ") + native);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), roots.filePath(QStringLiteral("missing")));
    expectRootsFolderAsItWas(secret, settings);

    // A Quit that would save his new name, where his link leads to root's
    // settings.
    hisLink(secret, link);
    application->loadSettings();
    EXPECT_EQ(shownTexts(), QStringList());
    const QList<velk::Message> asked = quitAfterANewName();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text,
              QStringLiteral("Velk could not save your changes. Quit without saving them?"));
    EXPECT_EQ(asked[0].detail,
              QStringLiteral("Could not save the settings: it is a link to a file of another user "
                             "(settings file ") +
                  native + u')');
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), secret);
    expectRootsFolderAsItWas(secret, settings);

    const QString own = QDir::home().filePath(QStringLiteral("dotfiles/velk.plist"));
    for (const bool himself : {false, true}) {
        SCOPED_TRACE(himself ? "as himself" : "as root");
        velktest::writeFile(own, settings);
        velktest::giveTree(QFileInfo(own).path(), velktest::kOtherUser, velktest::kOtherGroup);
        hisLink(own, link);
        application->loadSettings();
        QList<velk::Message> told;
        if (!as(himself, [&] { told = quitAfterANewName(); }))
            GTEST_SKIP() << "this thread cannot reach the disk as user 65534";
        EXPECT_TRUE(told.isEmpty()) << told.first().text.toStdString();
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), own);
        EXPECT_TRUE(velktest::readFile(own).contains("<string>Ann</string>"));
        EXPECT_EQ(lstatOf(own).st_uid, velktest::kOtherUser);
        EXPECT_EQ(lstatOf(own).st_gid, velktest::kOtherGroup);
    }
}
