// Leaving the month on screen (Quit, Close Window, the close box, New Bid)
// where the disk refuses its files: what the disk already holds goes on,
// edits that would be lost are asked about, and staying keeps them.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/sortorderfile.h"
#include "monthfixture.h"
#include "net/network.h"
#include "packages/openexistingbid.h"
#include "packages/packagecommands.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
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

// Another Velk of the pilot's saves its settings: those in the settings
// file and one of its own, `key`. Answers the file's bytes.
QByteArray anotherVelkSaves(const char *key)
{
    QByteArray bytes = velktest::readFile(settingsFile());
    const QByteArray end = "</dict>\n</plist>\n";
    EXPECT_TRUE(bytes.endsWith(end));
    bytes.insert(bytes.size() - end.size(),
                 "\t<key>" + QByteArray(key) + "</key>\n\t<string>kept</string>\n");
    velktest::writeFile(settingsFile(), bytes);
    return bytes;
}

// The pilot types his first name in Preferences and saves it.
void changeHisName(const char *name)
{
    prefsWindow *prefs = prefsWindow::instance();
    prefs->show();
    prefs->FirstNameField()->clear();
    QTest::keyClicks(prefs->FirstNameField(), QString::fromLatin1(name));
    QTest::mouseClick(prefs->SaveButtonG(), Qt::LeftButton);
    shownTexts();
}

void clickRow(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> rows = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(rows.first()).center());
}

// File > Open Bid, and in its dialog the pilot's seat as captain, the round,
// Atlanta and the month; then OK.
void openBid(int month, bool secondRound)
{
    App().dispatch(QStringLiteral("FileOpenBid"));
    OpenExistingBid *d = OpenExistingBid::openInstance();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->Captain(), Qt::LeftButton);
    QTest::mouseClick(secondRound ? d->secondRound() : d->Monthly(), Qt::LeftButton);
    clickRow(d->ListBox1(), QStringLiteral("ATL"));
    ASSERT_TRUE(d->month(month)->isEnabled());
    QTest::mouseClick(d->month(month), Qt::LeftButton);
    QTest::mouseClick(d->OK(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenExistingBid::openInstance(), nullptr);
}

} // namespace

class LeaveMonthTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        application->neighbours.showNewBid = [this] { ++newBidShown; };
        velk::Network::setTest([](const QString &) { return true; });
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

    // File > Quit, with the settings folder full after the pilot changed his
    // name: the one question it asks names the settings file not written.
    void expectQuitAsksAboutTheSettings(const QString &file)
    {
        application->dispatch(QStringLiteral("FileQuit"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text,
                  QStringLiteral("Velk could not save your changes. Quit without saving them?"));
        EXPECT_EQ(shown[0].detail,
                  QStringLiteral("Could not save the settings: No space left on device "
                                 "(settings file ") +
                      QDir::toNativeSeparators(file) + u')');
    }
    // What refuses the month's files: "Sort Order" or the package folder
    // the pilot made read-only, with what a question about an edit names
    // ("Overlap Data", which holds what the leave would write, is left as
    // it is).
    struct Fault
    {
        const char *name;
        QString refused; // under the package folder; empty: the folder itself
        QString detail;
    };
    QList<Fault> faults() const
    {
        const QString native = QDir::toNativeSeparators(folder);
        const QString sortOrderRefused = QStringLiteral("Could not save the bid order to \"Sort "
                                                        "Order\" in ") +
                                         native + QStringLiteral(": Operation not permitted");
        return {
            {"a read-only \"Sort Order\"", QStringLiteral("/Sort Order"), sortOrderRefused},
            {"a read-only package folder", QString(), sortOrderRefused},
        };
    }
    // The second round of the month: its lines text file only.
    void writeSecondRound() const
    {
        const QString secondRound = package.left(1) + u'B' + package.mid(2);
        velktest::writeFile(packageFolder(secondRound) + QStringLiteral("/ATLCPN.TXT"), "LINE 1");
    }

    QString package;
    QString folder;
    QByteArray sortOrder;
    int newBidShown = 0;
};

// "Sort Order" or the package folder the pilot made read-only: with
// nothing changed every close goes on and says nothing; with an edit it
// asks once, naming the file and the disk's reason and what was written,
// Return and Escape stay with the edit, and the other button closes
// without it.
TEST_F(LeaveMonthTest, AFailedSaveClosesWhenNothingChangedAndAsksWhenEditsWouldBeLost)
{
    for (const Fault &fault : faults()) {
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
            // Return, then Escape: each stays with the edit.
            for (const bool escape : {false, true}) {
                if (escape)
                    velk::Messages::setNextAnswer(1);
                runClose(c.name, w);
                const QList<velk::Message> shown = velk::Messages::takeShown();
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
            velk::Messages::setNextAnswer(0);
            runClose(c.name, w);
            EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(c.question)});
            EXPECT_FALSE(w) << "the pilot let the edit go";
            EXPECT_EQ(velktest::readFile(folder + QStringLiteral("/Sort Order")), sortOrder);
            deleteAllWindows();
        }
    }
}

// Only "Overlap Data" refused, which Velk computes from the package at
// every save (the file an older one than it would write): the edited bid
// order is written and nothing of the pilot's is lost. The close goes on
// with a note that says his changes were saved and names the file not
// written and why; the next close, with nothing changed, goes on without a
// word.
TEST_F(LeaveMonthTest, WhereOnlyTheOverlapDataIsRefusedTheCloseGoesOnAndSaysTheChangesWereSaved)
{
    velktest::writeFile(folder + QStringLiteral("/Overlap Data"), "older");
    const Refused refused({folder + QStringLiteral("/Overlap Data")});
    if (!refused.taken())
        GTEST_SKIP() << "the disk keeps no immutable flag";
    const QString detail = QStringLiteral("Could not save the overlap data to \"Overlap Data\" "
                                          "in ") +
                           QDir::toNativeSeparators(folder) +
                           QStringLiteral(": Operation not permitted\nThe bid order was saved to "
                                          "\"Sort Order\".");
    for (const Close &c : kCloses) {
        SCOPED_TRACE(c.name);
        QPointer<MainWindow> w = open();
        const qint32 moved = moveLastLineToTop(w);
        runClose(c.name, w);
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("Your changes were saved. Only the overlap data, "
                                                "which Velk computes from the bid package, "
                                                "could not be written."));
        EXPECT_EQ(shown[0].detail, detail);
        EXPECT_EQ(shown[0].captions(), QStringList{QStringLiteral("OK")});
        EXPECT_FALSE(w) << "nothing of his is lost: the close goes on";
        const std::optional<velk::SortOrderContents> written =
            velk::decodeSortOrder(velktest::readFile(folder + QStringLiteral("/Sort Order")));
        ASSERT_TRUE(written.has_value());
        ASSERT_FALSE(written->order.isEmpty());
        EXPECT_EQ(written->order.first(), moved);

        w = open();
        runClose(c.name, w);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_FALSE(w);
        deleteAllWindows();
    }
}

// Another Velk of the pilot's on the same month saved another bid order
// and overlap data while this one showed the month, or he put older ones
// back: a close with nothing changed leaves them byte for byte. A month
// that has no "Sort Order" yet gets one, with the order on screen, and
// "Overlap Data" removed while it was shown is written again.
TEST_F(LeaveMonthTest, AnUnchangedMonthLeavesTheOrderOnDiskAndAMonthWithoutOneGetsIt)
{
    const QString file = folder + QStringLiteral("/Sort Order");
    const QString overlapFile = folder + QStringLiteral("/Overlap Data");
    const QByteArray overlapData = velktest::readFile(overlapFile);
    std::optional<velk::SortOrderContents> contents = velk::decodeSortOrder(sortOrder);
    ASSERT_TRUE(contents.has_value());
    std::reverse(contents->order.begin(), contents->order.end());
    const std::optional<QByteArray> other = velk::encodeSortOrder(*contents);
    ASSERT_TRUE(other.has_value());
    ASSERT_NE(*other, sortOrder);
    for (const Close &c : kCloses) {
        SCOPED_TRACE(c.name);
        velktest::writeFile(file, sortOrder);
        velktest::writeFile(overlapFile, overlapData);
        QPointer<MainWindow> w = open();
        velktest::writeFile(file, *other);
        velktest::writeFile(overlapFile, "other overlap data");
        runClose(c.name, w);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_FALSE(w);
        EXPECT_EQ(velktest::readFile(file), *other);
        EXPECT_EQ(velktest::readFile(overlapFile), "other overlap data");
        deleteAllWindows();
    }
    for (const Close &c : kCloses) {
        SCOPED_TRACE(std::string(c.name) + ", no \"Sort Order\"");
        ASSERT_TRUE(QFile::remove(file));
        velktest::writeFile(overlapFile, overlapData);
        QPointer<MainWindow> w = open();
        QList<qint32> onScreen;
        for (int row = 0; row < w->ListBox1->ListCount(); ++row)
            onScreen.append(w->ListBox1->RowTag(row));
        ASSERT_TRUE(QFile::remove(overlapFile));
        runClose(c.name, w);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_FALSE(w);
        const std::optional<velk::SortOrderContents> written =
            velk::decodeSortOrder(velktest::readFile(file));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->order, onScreen);
        EXPECT_EQ(velktest::readFile(overlapFile), overlapData);
        deleteAllWindows();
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
    const QByteArray settings = velktest::readFile(settingsFile());
    const velktest::FullSettingsFolder full(settings);
    if (full.disk().path().isEmpty())
        GTEST_SKIP() << full.disk().whyNone().toStdString();
    application->loadSettings();
    EXPECT_EQ(shownTexts(), QStringList());

    QPointer<MainWindow> w = open();
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(shownTexts(), QStringList());

    w = open();
    changeHisName("Ann");
    expectQuitAsksAboutTheSettings(full.file());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prefsModule::myFirstName, QStringLiteral("Ann"));
    EXPECT_EQ(velktest::readFile(full.file()), settings);

    velk::Messages::setNextAnswer(0);
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

// The settings folder is full and the settings file names the month but
// lacks the settings a start fills in with their defaults, the month's
// year among them (one an older Velk wrote, or one the pilot trimmed by
// hand): with nothing changed Quit asks nothing and ends, and the file
// stays as it was.
TEST_F(LeaveMonthTest, QuitWithTheSettingsFolderFullAndDefaultsFilledInAsksNothing)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n<dict>\n\t<key>lastBidFileOpened</key>\n"
                            "\t<string>" +
                            package.toUtf8() + "</string>\n";
    const struct
    {
        const char *name;
        QByteArray settings;
    } files[] = {
        {"only the month", head + "</dict>\n</plist>\n"},
        {"the month and his name",
         head + "\t<key>general</key>\n\t<dict>\n\t\t<key>FirstNameField</key>\n"
                "\t\t<string>Ann</string>\n\t</dict>\n</dict>\n</plist>\n"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const velktest::FullSettingsFolder full(f.settings);
        if (full.disk().path().isEmpty())
            GTEST_SKIP() << full.disk().whyNone().toStdString();
        application->loadSettings();
        EXPECT_EQ(shownTexts(), QStringList());

        QPointer<MainWindow> w = open();
        application->dispatch(QStringLiteral("FileQuit"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_FALSE(w);
        EXPECT_EQ(velktest::readFile(full.file()), f.settings);
        deleteAllWindows();
    }
}

// Another Velk of the pilot's saved its settings (one of them this Velk
// does not hold) while this one showed the month: a leave with nothing
// changed (Quit, Close Window, the close box, the session's save) leaves
// that file byte for byte. Once he changed his name, Quit writes it.
TEST_F(LeaveMonthTest, AnUnchangedLeaveLeavesTheSettingsAnotherVelkSaved)
{
    const char *const keys[] = {"anotherVelksOnQuit", "anotherVelksOnClose",
                                "anotherVelksOnCloseBox"};
    for (size_t i = 0; i < std::size(kCloses); ++i) {
        const Close &c = kCloses[i];
        SCOPED_TRACE(c.name);
        application->loadSettings();
        QPointer<MainWindow> w = open();
        // The window settles on screen before the pilot's next command.
        QCoreApplication::processEvents();
        const QByteArray saved = anotherVelkSaves(keys[i]);
        runClose(c.name, w);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_FALSE(w);
        EXPECT_EQ(velktest::readFile(settingsFile()), saved);
        deleteAllWindows();
    }
    {
        SCOPED_TRACE("the session's save");
        application->loadSettings();
        open();
        QCoreApplication::processEvents();
        const QByteArray saved = anotherVelkSaves("anotherVelksOnTheSessionsSave");
        application->saveForSession();
        EXPECT_EQ(velktest::readFile(settingsFile()), saved);
        deleteAllWindows();
    }

    application->loadSettings();
    QPointer<MainWindow> w = open();
    anotherVelkSaves("anotherVelksBeforeHisName");
    changeHisName("Ann");
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_FALSE(w);
    velk::plist reread(settingsFile());
    EXPECT_EQ(
        reread.root().child(QStringLiteral("general")).GetString(QStringLiteral("FirstNameField")),
        QStringLiteral("Ann"));
    EXPECT_FALSE(reread.root().Exists(QStringLiteral("anotherVelksBeforeHisName")));
}

// The settings folder is full. What Velk keeps for itself in the settings
// (Open Bid's choices, the month last opened and its year, a window's place)
// is written where it can be; a failure to write only that asks nothing:
// Open Bid of the month on screen, a moved window, or a second-round month
// opened through Open Bid (its lines text view takes the month window's
// place), then Quit: Velk ends without a question.
TEST_F(LeaveMonthTest, WithTheSettingsFolderFullWhatVelkKeepsForItselfAsksNothing)
{
    PackageCommands::install(*application);
    writeSecondRound();
    const struct
    {
        const char *name;
        std::function<void(MainWindow *)> act;
        bool monthWindowStays;
    } cases[] = {
        {"Open Bid of the month on screen", [](MainWindow *) { openBid(3, false); }, true},
        {"the month's window moved", [](MainWindow *w) { w->move(w->pos() + QPoint(40, 30)); },
         true},
        {"a second-round month opened", [](MainWindow *) { openBid(3, true); }, false},
    };
    const QByteArray settings = velktest::readFile(settingsFile());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velktest::FullSettingsFolder full(settings);
        if (full.disk().path().isEmpty())
            GTEST_SKIP() << full.disk().whyNone().toStdString();
        application->loadSettings();

        QPointer<MainWindow> w = open();
        c.act(w);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_EQ(w && w->isVisible(), c.monthWindowStays);
        QPointer<viewLinesTextWindow> view = viewLinesTextWindow::openInstance();
        EXPECT_EQ(view && view->isVisible(), !c.monthWindowStays);

        application->dispatch(QStringLiteral("FileQuit"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_FALSE(w);
        EXPECT_FALSE(view);
        EXPECT_EQ(velktest::readFile(full.file()), settings);
        deleteAllWindows();
    }
}

// The settings folder is full and the pilot changed his name: opening a
// second-round month still asks nothing (its lines text view keeps the
// settings), and Quit asks once; staying keeps the view, the other button
// ends Velk.
TEST_F(LeaveMonthTest, WithHisChangeRefusedASecondRoundMonthOpensAndQuitAsks)
{
    PackageCommands::install(*application);
    writeSecondRound();
    const QByteArray settings = velktest::readFile(settingsFile());
    const velktest::FullSettingsFolder full(settings);
    if (full.disk().path().isEmpty())
        GTEST_SKIP() << full.disk().whyNone().toStdString();
    application->loadSettings();

    QPointer<MainWindow> w = open();
    changeHisName("Ann");
    openBid(3, true);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_FALSE(w && w->isVisible());
    QPointer<viewLinesTextWindow> view = viewLinesTextWindow::openInstance();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());

    expectQuitAsksAboutTheSettings(full.file());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());

    velk::Messages::setNextAnswer(0);
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_FALSE(view);
    EXPECT_EQ(velktest::readFile(full.file()), settings);
}

// "Sort Order" or the package folder read-only: Open Bid of the month's
// second round over an edit asks once, naming each file not written; "Open
// Without Saving" shows the second round's lines in the month window's
// place and nothing asks again, and the bid order on disk stays as it was.
// With nothing changed nothing is asked.
TEST_F(LeaveMonthTest, ASecondRoundMonthOpenedOverAnEditThatCannotBeSavedAsksOnce)
{
    PackageCommands::install(*application);
    writeSecondRound();
    for (const Fault &fault : faults()) {
        SCOPED_TRACE(fault.name);
        for (const bool edited : {false, true}) {
            SCOPED_TRACE(edited ? "an edit" : "nothing changed");
            velktest::writeFile(folder + QStringLiteral("/Sort Order"), sortOrder);
            const Refused refused({folder + fault.refused});
            if (!refused.taken())
                GTEST_SKIP() << "the disk keeps no immutable flag";

            QPointer<MainWindow> w = open();
            if (edited) {
                moveLastLineToTop(w);
                velk::Messages::setNextAnswer(0);
            }
            openBid(3, true);
            const QList<velk::Message> shown = velk::Messages::takeShown();
            ASSERT_EQ(shown.size(), edited ? 1 : 0);
            if (edited) {
                EXPECT_EQ(shown[0].text, QStringLiteral("Velk could not save your changes. Open "
                                                        "the other month without saving them?"));
                EXPECT_EQ(shown[0].detail, fault.detail);
            }
            EXPECT_FALSE(w) << "the month window gave way";
            QPointer<viewLinesTextWindow> view = viewLinesTextWindow::openInstance();
            ASSERT_TRUE(view);
            EXPECT_TRUE(view->isVisible());
            EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPN.TXT"));
            EXPECT_EQ(velktest::readFile(folder + QStringLiteral("/Sort Order")), sortOrder);
            deleteAllWindows();
        }
    }
}
