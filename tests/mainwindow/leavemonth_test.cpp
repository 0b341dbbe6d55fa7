// Leaving the month on screen (Quit, Close Window, the close box, New Bid)
// where the disk refuses its files: what the disk already holds goes on,
// edits that would be lost are asked about, and staying keeps them.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/windowlist.h"
#include "appfixture.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "monthfixture.h"
#include "net/network.h"
#include "plist/plist.h"
#include "prefswindow/prefswindow.h"
#include "settings/prefsmodule.h"
#include "support/datahome.h"
#include "support/fusedisk.h"
#include "widgets/messages.h"

namespace {

// Sets the immutable flag on items while it lives: the disk then refuses
// them to every user, as a read-only file or folder refuses the pilot.
class Refused
{
public:
    explicit Refused(QStringList paths) : m_paths(std::move(paths))
    {
        for (const QString &path : std::as_const(m_paths))
            m_taken = velktest::setImmutable(path, true) && m_taken;
    }
    ~Refused()
    {
        for (const QString &path : std::as_const(m_paths))
            velktest::setImmutable(path, false);
    }
    Refused(const Refused &) = delete;
    Refused &operator=(const Refused &) = delete;
    bool taken() const { return m_taken; }

private:
    QStringList m_paths;
    bool m_taken = true;
};

struct Close
{
    const char *name;
    const char *question; // the message's text
    const char *action;   // the button that goes on without saving
};

const Close kCloses[] = {
    {"File > Quit", "Velk could not save your changes. Quit without saving them?",
     "Quit Without Saving"},
    {"File > Close Window",
     "Velk could not save your changes. Close the month without saving them?",
     "Close Without Saving"},
    {"the window's close box",
     "Velk could not save your changes. Close the month without saving them?",
     "Close Without Saving"},
};

} // namespace

class LeaveMonthTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        application->neighbours.showNewBid = [this] { ++newBidShown; };
        velk::Network::setTest([] { return true; });
        // The month's files are on disk, as every earlier close left them.
        package = writeMonth(3, 4).packageId;
        folder = packageFolder(package);
        open()->close();
        deleteAllWindows();
        ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/Overlap Data")));
        sortOrder = velktest::readFile(folder + QStringLiteral("/Sort Order"));
        shownTexts();
    }
    void TearDown() override
    {
        velk::Network::setTest({});
        AppTest::TearDown();
    }

    MainWindow *open()
    {
        prefsModule::myLastBidFileOpened = package;
        MainWindow *w = MainWindow::instance();
        application->windows().bringToFront(w);
        return w;
    }
    // The pilot moves the last line to the top; answers its index.
    qint32 moveLastLineToTop(MainWindow *w)
    {
        const int last = w->ListBox1->ListCount() - 1;
        const qint32 index = w->ListBox1->RowTag(last);
        w->ListBox1->setListIndex(last);
        application->dispatch(QStringLiteral("LinesMoveToTop"));
        EXPECT_EQ(w->ListBox1->RowTag(0), index);
        shownTexts();
        return index;
    }
    void runClose(const char *name, MainWindow *w)
    {
        const QString how = QString::fromLatin1(name);
        if (how == QLatin1String("File > Quit"))
            application->dispatch(QStringLiteral("FileQuit"));
        else if (how == QLatin1String("File > Close Window"))
            application->dispatch(QStringLiteral("FileCloseWindow"));
        else
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString package;
    QString folder;
    QByteArray sortOrder;
    int newBidShown = 0;
};

// "Sort Order" or the package folder the pilot made read-only, or only
// "Overlap Data" refused: with nothing changed every close goes on and says
// nothing; with an edit it asks once, naming the file and the disk's reason
// and what was written, Return and Escape stay with the edit, and the other
// button closes without it.
TEST_F(LeaveMonthTest, AFailedSaveClosesWhenNothingChangedAndAsksWhenEditsWouldBeLost)
{
    const QString native = QDir::toNativeSeparators(folder);
    const QString sortOrderRefused = QStringLiteral("Could not save the bid order to \"Sort "
                                                    "Order\" in ") +
                                     native + QStringLiteral(": Operation not permitted");
    const QString overlapRefused = QStringLiteral("Could not save the overlap data to \"Overlap "
                                                  "Data\" in ") +
                                   native + QStringLiteral(": Operation not permitted");
    const struct
    {
        const char *name;
        QString refused; // under the package folder; empty: the folder itself
        QString detail;
        bool editWritten; // "Sort Order" takes the edit
    } faults[] = {
        {"a read-only \"Sort Order\"", QStringLiteral("/Sort Order"), sortOrderRefused, false},
        {"a read-only package folder", QString(), sortOrderRefused + u'\n' + overlapRefused, false},
        {"only \"Overlap Data\" refused", QStringLiteral("/Overlap Data"),
         overlapRefused + QStringLiteral("\nThe bid order was saved to \"Sort Order\"."), true},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        for (const Close &c : kCloses) {
            SCOPED_TRACE(c.name);
            velktest::writeFile(folder + QStringLiteral("/Sort Order"), sortOrder);
            const Refused refused({folder + fault.refused});
            if (!refused.taken())
                GTEST_SKIP() << "the disk keeps no immutable flag";

            QPointer<MainWindow> w = open();
            runClose(c.name, w);
            EXPECT_FALSE(w) << "nothing changed: the close goes on";
            EXPECT_EQ(shownTexts(), QStringList());

            w = open();
            const qint32 moved = moveLastLineToTop(w);
            // Return, then Escape: each stays with the edit. Where "Sort
            // Order" took the edit at the first try, the next close goes on.
            for (const bool escape : {false, true}) {
                if (escape)
                    velk::Messages::setNextAnswer(1);
                runClose(c.name, w);
                const QList<velk::Message> shown = velk::Messages::takeShown();
                if (escape && fault.editWritten) {
                    EXPECT_EQ(shown.size(), 0);
                    EXPECT_FALSE(w);
                    break;
                }
                ASSERT_EQ(shown.size(), 1);
                const velk::Message &asked = shown.first();
                EXPECT_EQ(asked.text, QString::fromLatin1(c.question));
                EXPECT_EQ(asked.detail, fault.detail);
                EXPECT_EQ(asked.captions(),
                          (QStringList{QString::fromLatin1(c.action), QStringLiteral("Cancel")}));
                EXPECT_EQ(asked.defaultAnswer(), 1);
                EXPECT_EQ(asked.escapeAnswer(), 1);
                ASSERT_TRUE(w);
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(w->ListBox1->RowTag(0), moved);
            }
            if (w) {
                velk::Messages::setNextAnswer(0);
                runClose(c.name, w);
                EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(c.question)});
                EXPECT_FALSE(w) << "the pilot let the edit go";
            }
            const QByteArray written = velktest::readFile(folder + QStringLiteral("/Sort Order"));
            EXPECT_EQ(written == sortOrder, !fault.editWritten);
            deleteAllWindows();
        }
    }
}

// New Bid with an edit that cannot be saved: staying keeps the month and
// its edit and opens no new-bid dialog; going on opens it. With nothing
// changed it opens at once.
TEST_F(LeaveMonthTest, NewBidAfterAFailedSaveKeepsTheEditedMonthWhenThePilotStays)
{
    const Refused refused({folder + QStringLiteral("/Sort Order")});
    if (!refused.taken())
        GTEST_SKIP() << "the disk keeps no immutable flag";
    MainWindow *w = open();
    application->dispatch(QStringLiteral("FileNewBid"));
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(newBidShown, 1);

    const qint32 moved = moveLastLineToTop(w);
    application->dispatch(QStringLiteral("FileNewBid"));
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Velk could not save your changes. Go on to a new month without "
                             "saving them?"));
    EXPECT_EQ(shown[0].captions(),
              (QStringList{QStringLiteral("Continue Without Saving"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(shown[0].detail.endsWith(QStringLiteral(": Operation not permitted")));
    EXPECT_EQ(newBidShown, 1);
    EXPECT_EQ(MainWindow::openInstance(), w);
    EXPECT_EQ(w->folderName, package);
    EXPECT_EQ(w->ListBox1->RowTag(0), moved);
    EXPECT_EQ(velktest::readFile(folder + QStringLiteral("/Sort Order")), sortOrder);

    velk::Messages::setNextAnswer(0);
    application->dispatch(QStringLiteral("FileNewBid"));
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(newBidShown, 2);
}

// The settings folder is full: a Quit with the settings as they were read
// ends; one after the pilot changed his name asks, and staying keeps Velk
// open with the change.
TEST_F(LeaveMonthTest, QuitWithTheSettingsFolderFullAsksOnlyWhenSettingsChanged)
{
    const QString file = settingsFile();
    const QByteArray settings = velktest::readFile(file);
    velktest::FuseDisk disk(velktest::FuseDisk::Sync::Writes, settings.size());
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    velktest::writeFile(disk.path() + QStringLiteral("/Velk.plist"), settings);
    const velktest::ConfigHomeAt onDisk(disk.path());
    application->loadSettings();
    EXPECT_EQ(shownTexts(), QStringList());

    QPointer<MainWindow> w = open();
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(shownTexts(), QStringList());

    w = open();
    prefsWindow *prefs = prefsWindow::instance();
    prefs->show();
    prefs->FirstNameField()->setText(QStringLiteral("Ann"));
    prefs->SaveButtonG()->click();
    shownTexts();
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Velk could not save your changes. Quit without saving them?"));
    EXPECT_EQ(shown[0].detail,
              QStringLiteral("Could not save the settings: No space left on device (settings "
                             "file ") +
                  QDir::toNativeSeparators(disk.path() + QStringLiteral("/Velk.plist")) + u')');
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prefsModule::myFirstName, QStringLiteral("Ann"));
    EXPECT_EQ(velktest::readFile(disk.path() + QStringLiteral("/Velk.plist")), settings);

    velk::Messages::setNextAnswer(0);
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}
