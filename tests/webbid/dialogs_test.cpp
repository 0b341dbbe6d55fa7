// The dialogs that start a connection, and the main window's entries.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/viewlinestextwindow.h"
#include "disk/files.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "net/network.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefswindow/prefswindow.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "support/windows.h"
#include "text/clock.h"
#include "webbid/connectwindow.h"
#include "webbid/newbid.h"
#include "webbid/submitbids.h"
#include "webbid/userid.h"
#include "webbid/webbid.h"
#include "widgets/messages.h"

namespace {

// Every caption of a window fits its control; the window's picture is also
// saved under the name `picture` (see velktest::savePicture).
void expectCaptionsFit(QWidget *window, const QString &picture)
{
    // The window is shown before anything is measured because Qt applies pending layouts on show;
    // before that the children can still have default widths and the comparisons below would mean
    // nothing.
    window->show();
    velktest::savePicture(window->grab(), picture);
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // An empty label has no caption that could be cut off. For the others the width the text
        // asks for is compared with the width the label got, and the object name in the message
        // tells which one is too narrow.
        if (!label->text().isEmpty()) {
            EXPECT_LE(label->sizeHint().width(), label->width())
                << label->objectName().toStdString();
        }
    }
    // A push button's size hint has a floor of its own; its text must fit.
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // The text is measured in the button's own font, with 8 pixels added as room around it: a
        // text 60 pixels wide needs a button of at least 68.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
            << button->objectName().toStdString();
    }
    // The size hint of a radio button covers its circle and its caption together, so it can be
    // compared directly.
    for (QRadioButton *button : window->findChildren<QRadioButton *>()) {
        EXPECT_LE(button->sizeHint().width(), button->width())
            << button->objectName().toStdString();
    }
}

template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

// Gives each test the same start: no user ID or password, a settings file of its own and a clock
// standing at 13 December 2026. The tests drive the dialogs and WebBid against the fixture's
// server and read the messages with shownTexts(), which hands out what was said since its last
// call; a bare call therefore discards earlier messages, so that the next check sees only new
// ones.
class DialogTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the application and the service folder used below belong to
        // it.
        ServiceTest::SetUp();
        // These values belong to the process and not to a dialog, so an ID or password left by an
        // earlier test would otherwise still be there and the checks for missing entries would not
        // be reached.
        prefsModule::myUserID.clear();
        prefsModule::myPassword.clear();
        // The settings go to a file in the service folder, where a test can save them and read the
        // bytes back.
        application->prefs = std::make_unique<velk::plist>(
            QDir(serviceFolder.path()).filePath(QStringLiteral("Velk.plist")));
        // December is the month whose successor wraps round to January, so the plain opening test
        // covers that case.
        setToday(QDate(2026, 12, 13));
    }
    void TearDown() override
    {
        // The clock's source is shared by the whole process; the fixed day is taken out here so
        // that it does not reach tests of other fixtures.
        velk::Clock::setSource({});
        ServiceTest::TearDown();
    }
    static void setToday(QDate date)
    {
        // The date is captured by value because the source is called long after this function has
        // returned. The hour is fixed too, so repeated readings of the clock agree.
        velk::Clock::setSource([date] { return QDateTime(date, QTime(10, 0)); });
    }
};

// --- New package dialog ----------------------------------------------------------

TEST_F(DialogTest, NewBidOpensOnTheSettingsAndNextMonth)
{
    newBid *dialog = newBid::instance();
    EXPECT_TRUE(dialog->Captain()->isChecked());
    EXPECT_TRUE(dialog->Monthly()->isChecked());
    EXPECT_EQ(dialog->ListBox1()->currentItem()->text(), QStringLiteral("ATL"));
    // Opening the dialog must already bring the shared domicile in line with the selected row,
    // without a click on the list.
    EXPECT_EQ(VelkGlobals::domicile, QStringLiteral("ATL"));
    EXPECT_TRUE(dialog->month(1)->isChecked()); // December gives January
    EXPECT_EQ(dialog->size(), newBid::kDesignSize);
    expectCaptionsFit(dialog, QStringLiteral("velk-newbid"));
    dialog->Cancel_Action();
}

TEST_F(DialogTest, NewBidSelectsTheMonthAfterTodayAndAStoredDomicileInAnyCase)
{
    // The stored domicile is in lower case on purpose: the row DEN has to be found all the same.
    prefsModule::myNewBidDomicile = QStringLiteral("den");
    prefsModule::myNewBidCaptain = false;
    prefsModule::myNewBidFirstOfficer = true;
    for (int month = 1; month <= 12; ++month) {
        // Day 28 exists in every month, February included, so the loop can build a valid date for
        // all twelve.
        setToday(QDate(2026, month, 28));
        newBid *dialog = newBid::instance();
        // The remainder handles the turn of the year: month 3 gives 3 % 12 + 1 = 4, and month 12
        // gives 0 + 1 = 1.
        EXPECT_TRUE(dialog->month(month % 12 + 1)->isChecked()) << month;
        EXPECT_EQ(dialog->ListBox1()->selectedItems().first()->text(), QStringLiteral("DEN"));
        EXPECT_TRUE(dialog->FirstOfficer()->isChecked());
        dialog->Cancel_Action();
        // An object passed to deleteLater() goes only when its DeferredDelete event is delivered.
        // Delivering it here keeps a dialog of this round from lingering into the next, which
        // needs one opened on the new date.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DialogTest, NewBidAsksForTheUserIDThenThePassword)
{
    newBid *dialog = newBid::instance();
    dialog->show();
    // Both fields are empty here, and the single message checked next shows that the user ID is
    // asked for first and the password not yet mentioned.
    dialog->OK_Action();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please enter your User ID.")});
    EXPECT_EQ(dialog->focusWidget(), dialog->userIDEditField());
    // One space counts as an entered user ID, as only an empty field is refused; the next OK
    // therefore gets as far as the password.
    dialog->userIDEditField()->setText(QStringLiteral(" "));
    dialog->OK_Action();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please enter your Password.")});
    EXPECT_EQ(dialog->focusWidget(), dialog->passwordEditField());
    // A refused OK leaves the same dialog open for another try and has not named a package yet.
    EXPECT_EQ(newBid::openInstance(), dialog);
    EXPECT_TRUE(VelkGlobals::newBidFolderName.isEmpty());
    dialog->Cancel_Action();
}

TEST_F(DialogTest, NewBidOkNamesThePackageStoresTheChoicesAndDownloadsIt)
{
    // This is the package already open, of another domicile than the one chosen below, so that the
    // test can tell which of the two each derived name comes from.
    prefsModule::myBidDataFolder = QStringLiteral("FBPHXB.737");
    VelkGlobals::connectSubmitBids = true; // left by a cancelled submission
    QStringList openedPackages;
    const auto openPackageHere = WebBid::hooks().openDownloadedPackage;
    // The recorder takes the place of the code that would open the month, and notes which package
    // was current when it was called. It refers to a local list, so the former hook is put back
    // once the connection window has gone.
    WebBid::hooks().openDownloadedPackage = [&](bool) {
        openedPackages.append(prefsModule::myLastBidFileOpened);
    };
    newBid *dialog = newBid::instance();
    dialog->FirstOfficer()->setChecked(true);
    dialog->secondRound()->setChecked(true);
    dialog->ListBox1()->setCurrentRow(newBid::kDomiciles.indexOf(QStringLiteral("MDW")));
    dialog->month(10)->setChecked(true);
    dialog->userIDEditField()->setText(QStringLiteral("e123456"));
    dialog->passwordEditField()->setText(QStringLiteral("pilot's secret"));
    dialog->OK_Action();
    // The transfer goes on after OK_Action() has returned; the closing of the connection window
    // marks its end, and the results are valid only from then on.
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    WebBid::hooks().openDownloadedPackage = openPackageHere;

    // The name is put together from the choices: F for first officer, B for the second round, MDW
    // for the domicile and A for October, the month being one hexadecimal digit (10 is A). A
    // captain's monthly package of Atlanta for March is CDATL3.737 in the same way.
    EXPECT_EQ(VelkGlobals::newBidFolderName, QStringLiteral("FBMDWA.737"));
    EXPECT_EQ(VelkGlobals::textPacketZip, QStringLiteral("MDWFOB.ZIP"));
    // The awards file follows the open package FBPHXB.737 and not the one being downloaded, hence
    // PHX and not MDW.
    EXPECT_EQ(VelkGlobals::bidAwards, QStringLiteral("PHXFOW.TXT"));
    EXPECT_EQ(openedPackages, QStringList{QStringLiteral("FBMDWA.737")});
    // The download ran, not the submission an earlier dialog had left set.
    EXPECT_FALSE(VelkGlobals::connectSubmitBids);
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON", "ZIPPACKET", "TXTPACKET"}));
    // Stops the test before the second request is indexed, should fewer than two have arrived.
    ASSERT_GE(server->received().size(), 2);
    // The apostrophe and the space have to survive the encoding of the request unchanged.
    EXPECT_EQ(server->received()[1].field(QStringLiteral("PWD")), QStringLiteral("pilot's secret"));

    EXPECT_FALSE(prefsModule::myNewBidCaptain);
    EXPECT_TRUE(prefsModule::myNewBidSecondRound);
    EXPECT_EQ(prefsModule::myNewBidDomicile, QStringLiteral("MDW"));
    velk::plistDict &stored = application->prefs->root().child(QStringLiteral("newBidWindow"));
    // The whole list of keys is compared, so any further key stored by the dialog, such as one for
    // the user ID, would fail here.
    EXPECT_EQ(stored.values().keys(),
              (QStringList{"Captain", "FirstOfficer", "Monthly", "secondRound", "newBidDomicile"}));
    EXPECT_TRUE(stored.GetBoolean(QStringLiteral("FirstOfficer"), false));
    ASSERT_TRUE(prefsModule::savePrefs(*application->prefs));
    const QByteArray file =
        velktest::readFile(QDir(serviceFolder.path()).filePath(QStringLiteral("Velk.plist")));
    // The raw bytes of the saved file are searched, which finds the password or the ID under
    // whatever key it might have been written.
    EXPECT_FALSE(file.contains("pilot's secret"));
    EXPECT_FALSE(file.contains("e123456"));
}

TEST_F(DialogTest, NewBidCancelChangesNothing)
{
    VelkGlobals::domicile = QStringLiteral("HOU");
    VelkGlobals::connectNewBid = true; // set by the New Bid command
    newBid *dialog = newBid::instance();
    dialog->ListBox1()->setCurrentRow(newBid::kDomiciles.indexOf(QStringLiteral("LAS")));
    // Selecting a row changes the shared domicile at once, before OK. That is why Cancel has
    // something to undo: it must bring back HOU, the value from before the dialog opened.
    EXPECT_EQ(VelkGlobals::domicile, QStringLiteral("LAS"));
    dialog->userIDEditField()->setText(QStringLiteral("e1"));
    dialog->passwordEditField()->setText(QStringLiteral("p"));
    dialog->Cancel_Action();
    EXPECT_EQ(VelkGlobals::domicile, QStringLiteral("HOU"));
    // Cancel also withdraws the job the command had set, so that a later connection does not start
    // a download nobody confirmed.
    EXPECT_FALSE(VelkGlobals::connectNewBid);
    EXPECT_TRUE(prefsModule::myNewBidDomicile.isEmpty());
    EXPECT_TRUE(prefsModule::myUserID.isEmpty());
    EXPECT_FALSE(application->prefs->root().Exists(QStringLiteral("newBidWindow")));
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
    EXPECT_TRUE(server->received().isEmpty());
}

TEST_F(DialogTest, FileNewBidOpensTheNewPackageDialog)
{
    WebBid::install(*application);
    application->FileNewBid_Action();
    ASSERT_NE(newBid::openInstance(), nullptr);
    EXPECT_TRUE(newBid::openInstance()->isVisible());
    newBid::openInstance()->Cancel_Action();
}

// --- Hand-over of a downloaded package ------------------------------------------------

namespace {

// Runs a whole download without the dialog, by setting the values that its OK would leave behind.
// The three arguments have to agree: CDATL3.737 goes with ATLCPA.ZIP and true, CBATL3.737 with
// ATLCPB.ZIP and false. A failed ASSERT ends only this helper and not the calling test, so callers
// check the resulting window themselves.
void downloadPackage(const QString &id, const QString &supportArchive, bool monthly)
{
    VelkGlobals::newBidFolderName = id;
    VelkGlobals::textPacketZip = supportArchive;
    prefsModule::myNewBidMonthly = monthly;
    prefsModule::myUserID = QStringLiteral("e123456");
    prefsModule::myPassword = QStringLiteral("secret");
    // The job is set before the window is created, because creating the window is what starts the
    // connection.
    WebBid::setJob(WebBid::Job::NewBid);
    connectWindow::instance();
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Looks for a main window that is visible, not merely existing: one that is hidden but not yet
// deleted does not count.
bool aMainWindowShows()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<MainWindow *>(w) && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

TEST_F(DialogTest, ASecondRoundPackageTakesTheMainWindowsPlace)
{
    // The monthly package opens in the main window.
    downloadPackage(QStringLiteral("CDATL3.737"), QStringLiteral("ATLCPA.ZIP"), true);
    // The messages shown are added to a failure, as they tell why the download opened nothing.
    ASSERT_NE(MainWindow::openInstance(), nullptr) << shownTexts().join(u'|').toStdString();
    EXPECT_TRUE(aMainWindowShows());
    EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr);
    // Discards what the first download said.
    shownTexts();

    // The second round of the month: the main window, which cannot show it,
    // gives way to the lines text view.
    downloadPackage(QStringLiteral("CBATL3.737"), QStringLiteral("ATLCPB.ZIP"), false);
    EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("CBATL3.737"));
    EXPECT_FALSE(aMainWindowShows());
    viewLinesTextWindow *view = viewLinesTextWindow::openInstance();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->EditField1()->toPlainText().startsWith(u"Lines of ATLCP second round"))
        << view->EditField1()->toPlainText().toStdString();
}

namespace {

// Clicks a radio button where the pilot clicks it: on its circle or caption.
void clickRadio(QRadioButton *button)
{
    // The style is asked for the clickable area because a radio button can be wider than its
    // caption; the centre of the whole widget could then lie on empty space, where a click does
    // nothing.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect onIt =
        button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, onIt.center());
}

// In the open New Bid dialog, the captain's package of Atlanta for March
// of the round chosen, the user ID and password typed; then OK.
void newBidForMarch(bool monthly)
{
    // The dialog must already be open and visible. As in any helper, a failed ASSERT only returns
    // from here, before OK is clicked.
    newBid *d = newBid::openInstance();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    clickRadio(d->Captain());
    clickRadio(monthly ? d->Monthly() : d->secondRound());
    QListWidget *list = d->ListBox1();
    const QList<QListWidgetItem *> atlanta =
        list->findItems(QStringLiteral("ATL"), Qt::MatchExactly);
    // Exactly one row may match, since the first match is the one clicked.
    ASSERT_EQ(atlanta.size(), 1);
    // An item view receives its mouse events on the viewport, and visualItemRect() answers in the
    // viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(atlanta.first()).center());
    clickRadio(d->month(3));
    QTest::keyClicks(d->userIDEditField(), QStringLiteral("e123456"));
    QTest::keyClicks(d->passwordEditField(), QStringLiteral("secret"));
    QTest::mouseClick(d->OK(), Qt::LeftButton);
}

// One step of the pilot's, taken from the program's event loop once
// `ready` holds.
struct Step
{
    // The condition is asked again on every tick until it holds, so it must not change anything;
    // the action is run once.
    std::function<bool()> ready;
    std::function<void()> take;
};

// Must differ from 0, the code an ordinary quit gives the loop, and from -1, the code for running
// out of time; otherwise a Velk that ended early would look like one that finished.
constexpr int kStepsTaken = 17;

// Runs the application's event loop, as Velk runs it (whatever ends Velk
// ends this loop), and takes the steps in order from it, each once it is
// ready; ends the loop once all are taken, or after a minute. Answers the
// loop's return code: kStepsTaken when Velk ran to the end of the steps.
int runSteps(const QList<Step> &steps)
{
    qsizetype next = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The end is noticed one tick after the last step, not within it. With three steps the
        // index goes from 0 to 3, and the following tick leaves the loop, so events caused by the
        // last step still have a chance to end Velk first.
        if (next == steps.size()) {
            tick.stop();
            QCoreApplication::exit(kStepsTaken);
        } else if (steps[next].ready()) {
            // The timer rests while a step is taken. A step may run an event loop of its own, and
            // a tick arriving there would take the next step inside the unfinished one.
            tick.stop();
            steps[next++].take();
            tick.start(10);
        }
    });
    tick.start(10);
    QTimer bound;
    bound.setSingleShot(true);
    // A step that never becomes ready ends in a wrong return code instead of a test that hangs.
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    bound.start(60000);
    return QApplication::exec();
}

} // namespace

// The month's edit cannot be saved (its folder refuses writes) and New Bid
// brings the month's second round: the one question is New Bid's, and
// once the pilot went on without saving, the lines text view takes the
// month window's place without a second question.
TEST_F(DialogTest, ASecondRoundPackageOverAnEditThatCannotBeSavedAsksOnce)
{
    WebBid::install(*application);
    downloadPackage(QStringLiteral("CDATL3.737"), QStringLiteral("ATLCPA.ZIP"), true);
    // The guarded pointer turns null when the window is deleted, which is how the end of the test
    // can tell that it is gone without touching freed memory.
    QPointer<MainWindow> main = MainWindow::openInstance();
    ASSERT_TRUE(main);
    shownTexts();
    const QString folder = QDir(velk::dataRoot()).filePath(QStringLiteral("CDATL3.737"));
    // The flag makes every write into the month's folder fail. Where the file system has no such
    // flag the case cannot be produced, and the test is skipped.
    if (!velktest::setImmutable(folder, true))
        GTEST_SKIP() << "the disk keeps no immutable flag";
    // Lifts the flag on every way out of the test, failed assertions included; a folder still
    // immutable could not be cleaned up.
    const auto writable = qScopeGuard([&folder] { velktest::setImmutable(folder, false); });
    // The pilot moves the last line to the top.
    const int last = main->ListBox1->ListCount() - 1;
    ASSERT_GT(last, 0);
    // The tag identifies the line itself, not its position, so finding it in row 0 afterwards
    // proves that this very line was moved.
    const qint32 moved = main->ListBox1->RowTag(last);
    main->ListBox1->setListIndex(last);
    application->dispatch(QStringLiteral("LinesMoveToTop"));
    ASSERT_EQ(main->ListBox1->RowTag(0), moved);
    // The earlier download left an ID and a password here. They are cleared because the ones for
    // New Bid are typed key by key, which adds to any text a field already holds.
    prefsModule::myUserID.clear();
    prefsModule::myPassword.clear();

    // The answer is laid ready before New Bid is chosen, as the question comes up while the
    // command runs. Answer 0 goes on without saving.
    velk::Messages::setNextAnswer(0);
    EXPECT_EQ(velktest::chooseFromMenu(main, QStringLiteral("File"), QStringLiteral("New Bid...")),
              QString());
    newBidForMarch(false);
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Velk could not save your changes. Go on "
                                                       "to a new month without saving them?")});
    EXPECT_FALSE(main) << "the month window gave way";
    QPointer<viewLinesTextWindow> view = viewLinesTextWindow::openInstance();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPN.TXT"));
    // No bid order may have reached the folder, neither from the first attempt to save nor from
    // the closing of the window.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Sort Order")));
}

// Only the lines text view of a second-round month is open, and a change
// of the pilot's settings cannot be written (their folder refuses writes).
// New Bid brings a monthly month: it opens in the main window in the
// view's place, Velk keeps running and says nothing, and the change is
// still his: once the folder takes writes again, Quit writes it.
TEST_F(DialogTest, AMonthlyPackageTakesTheLinesTextViewsPlaceAndVelkRuns)
{
    WebBid::install(*application);
    prefsWindow::install(*application);
    // The settings get a folder of their own, so that refusing writes there leaves the download
    // free to write its package.
    QTemporaryDir settingsFolder;
    const QString settings = settingsFolder.filePath(QStringLiteral("Velk.plist"));
    // Replaces the settings file of the fixture, and saves once while the folder still takes
    // writes.
    application->prefs = std::make_unique<velk::plist>(settings);
    ASSERT_TRUE(prefsModule::savePrefs(*application->prefs));
    downloadPackage(QStringLiteral("CBATL3.737"), QStringLiteral("ATLCPB.ZIP"), false);
    QPointer<viewLinesTextWindow> view = viewLinesTextWindow::openInstance();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->isVisible());
    ASSERT_FALSE(aMainWindowShows());
    shownTexts();
    prefsModule::myUserID.clear();
    prefsModule::myPassword.clear();
    // He types his first name in Preferences, saves it and closes them.
    EXPECT_EQ(
        velktest::chooseFromMenu(view, QStringLiteral("Edit"), QStringLiteral("Preferences...")),
        QString());
    prefsWindow *prefs = prefsWindow::openInstance();
    ASSERT_NE(prefs, nullptr);
    QTest::keyClicks(prefs->FirstNameField(), QStringLiteral("Ann"));
    QTest::mouseClick(prefs->SaveButtonG(), Qt::LeftButton);
    QTest::mouseClick(prefs->CancelButtonG(), Qt::LeftButton);
    if (!velktest::setImmutable(settingsFolder.path(), true))
        GTEST_SKIP() << "the disk keeps no immutable flag";
    // Not const, unlike the guard of the test before, because dismiss() is called on it further
    // down.
    auto writable =
        qScopeGuard([&settingsFolder] { velktest::setImmutable(settingsFolder.path(), false); });
    ASSERT_EQ(shownTexts(), QStringList());

    // The steps run inside the application's real event loop, because closing the last window
    // could end that loop. That would show here if the view closed before the main window was up.
    // The last step does nothing: its condition alone waits until the connection is over and the
    // main window shows.
    const int ran = runSteps({
        {[] { return true; },
         [&view] {
             EXPECT_EQ(velktest::chooseFromMenu(view, QStringLiteral("File"),
                                                QStringLiteral("New Bid...")),
                       QString());
         }},
        {[] { return newBid::openInstance() && newBid::openInstance()->isVisible(); },
         [] { newBidForMarch(true); }},
        {[] { return !connectWindow::openInstance() && aMainWindowShows(); }, [] {}},
    });
    EXPECT_EQ(ran, kStepsTaken) << "Velk ended";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_FALSE(view);
    QPointer<MainWindow> main = MainWindow::openInstance();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->folderName, QStringLiteral("CDATL3.737"));

    // The guard is given up because the flag is now lifted by hand and the result checked: Quit
    // can write the settings only if that worked.
    writable.dismiss();
    ASSERT_TRUE(velktest::setImmutable(settingsFolder.path(), false));
    application->dispatch(QStringLiteral("FileQuit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_FALSE(main);
    // The file is read afresh, so the name has to be on the disk and not just in the application's
    // memory.
    velk::plist written(settings);
    EXPECT_EQ(
        written.root().child(QStringLiteral("general")).GetString(QStringLiteral("FirstNameField")),
        QStringLiteral("Ann"));
}

// --- Awards dialog -----------------------------------------------------------------

TEST_F(DialogTest, RetrieveAwardsNeedsTheNetworkAndAnOpenPackage)
{
    // The replaced test stands in for the state of the network. With no package open either, the
    // first call shows that the network is checked before the package.
    velk::Network::setTest([](const QString &) { return false; });
    WebBid::retrieveAwards();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You are not connected to the internet.")});
    velk::Network::setTest([](const QString &) { return true; });
    WebBid::retrieveAwards();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "There is no bid data loaded. Open the bid month of the awards "
                                "first.")});
    EXPECT_EQ(UserID::openInstance(), nullptr);
}

TEST_F(DialogTest, TheAwardsDialogNamesTheOpenPackagesAwardsAndFetchesThem)
{
    const QString folder = openPackage(QStringLiteral("CDATL3.737"));
    WebBid::retrieveAwards();
    UserID *dialog = UserID::openInstance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Retrieve Awards"));
    expectCaptionsFit(dialog, QStringLiteral("velk-userid"));
    dialog->OK_Action();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please enter your User ID.")});
    dialog->userIDEditField()->setText(QStringLiteral("e123456"));
    dialog->passwordEditField()->setText(QStringLiteral("x"));
    dialog->OK_Action();
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    // The name comes from the open package CDATL3.737: the domicile ATL, CP for the captain's seat
    // and M for a monthly round. The second-round package FBPHXB.737 gave PHXFOW.TXT above.
    EXPECT_EQ(VelkGlobals::bidAwards, QStringLiteral("ATLCPM.TXT"));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("ATLCPM.TXT"))));
    EXPECT_EQ(UserID::openInstance(), nullptr);
}

// --- Submission ----------------------------------------------------------------------

TEST_F(DialogTest, SubmitBidBuildsTheBidAndShowsTheDialogOfTheSeat)
{
    prefsModule::myPosition = QStringLiteral("CAPT");
    WebBid::submitBid({"12", "3", "45"});
    // The lines are joined in the order given, not sorted, since their order is the bid.
    EXPECT_EQ(prefsModule::myBidChoices, QStringLiteral("12,3,45"));
    ASSERT_NE(submitBidsCapt::openInstance(), nullptr);
    EXPECT_EQ(submitBidsFO::openInstance(), nullptr);
    expectCaptionsFit(submitBidsCapt::openInstance(), QStringLiteral("velk-submitcapt"));
    submitBidsCapt::openInstance()->cancel()->click();
    // Finishes the deletion of the captain's dialog before the other seat's is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    prefsModule::myPosition = QStringLiteral("FO");
    // The second avoidance is left unset to show that each keeps its own field: the third must not
    // move up into the gap.
    prefsModule::myAvoidance1 = QStringLiteral("888888");
    prefsModule::myAvoidance3 = QStringLiteral("333333");
    WebBid::submitBid({"7"});
    EXPECT_EQ(prefsModule::myBidChoices, QStringLiteral("7"));
    submitBidsFO *fo = submitBidsFO::openInstance();
    ASSERT_NE(fo, nullptr);
    EXPECT_EQ(fo->BH1()->text(), QStringLiteral("888888"));
    EXPECT_EQ(fo->BH2()->text(), QString());
    EXPECT_EQ(fo->BH3()->text(), QStringLiteral("333333"));
    expectCaptionsFit(fo, QStringLiteral("velk-submitfo"));
    fo->cancel()->click();
}

TEST_F(DialogTest, SubmitBidWithoutNetworkOrLinesOpensNoDialog)
{
    prefsModule::myPosition = QStringLiteral("CAPT");
    velk::Network::setTest([](const QString &) { return false; });
    WebBid::submitBid({"1"});
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You are not connected to the internet.")});
    velk::Network::setTest([](const QString &) { return true; });
    WebBid::submitBid({});
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "There is no bid data loaded. You must open a bid file.")});
    // Both refusals come before the bid is stored, so nothing of it remains for a later
    // submission.
    EXPECT_TRUE(prefsModule::myBidChoices.isEmpty());
    EXPECT_EQ(submitBidsCapt::openInstance(), nullptr);
    // With the network up and a line to bid, an unset position alone must keep both dialogs
    // closed.
    prefsModule::myPosition.clear();
    WebBid::submitBid({"1"});
    EXPECT_EQ(submitBidsCapt::openInstance(), nullptr);
    EXPECT_EQ(submitBidsFO::openInstance(), nullptr);
}

TEST_F(DialogTest, SubmitStoresTheBidderNumberAndUploadsTheBid)
{
    openPackage(QStringLiteral("CDATL3.737"));
    prefsModule::myEmployeeNumber = QStringLiteral("123456");
    prefsModule::myPosition = QStringLiteral("CAPT");
    WebBid::submitBid({"4", "5"});
    submitBidsCapt *dialog = submitBidsCapt::openInstance();
    ASSERT_NE(dialog, nullptr);
    dialog->EditField1()->setText(QStringLiteral("e"));
    dialog->submit_Action();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please enter your Password.")});
    EXPECT_EQ(dialog->focusWidget(), dialog->EditField2());
    dialog->EditField1()->setText(QStringLiteral("e123456"));
    // Two spaces pass as a password, as only an empty one is refused, and they are stored below
    // without trimming.
    dialog->EditField2()->setText(QStringLiteral("  "));
    // Set before submitting, because the question comes when the upload is done, while the test is
    // waiting.
    velk::Messages::setNextAnswer(1); // "Later"
    dialog->submit_Action();
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    EXPECT_EQ(VelkGlobals::employeeNumberBid, QStringLiteral("123456"));
    EXPECT_EQ(prefsModule::myPassword, QStringLiteral("  "));
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("Bid submitted successfully and bid receipt received.")});
    // The bid travels in the last request of the connection.
    EXPECT_EQ(server->received().last().field(QStringLiteral("BID")), QStringLiteral("4,5"));
}

TEST_F(DialogTest, CancelledSubmissionLeavesNoJobForALaterConnection)
{
    prefsModule::myPosition = QStringLiteral("FO");
    WebBid::submitBid({"1"});
    submitBidsFO *dialog = submitBidsFO::openInstance();
    ASSERT_NE(dialog, nullptr);
    dialog->EditField1()->setText(QStringLiteral("e9"));
    dialog->cancel()->click();
    // The flag would otherwise turn the next connection, perhaps a download, into a submission;
    // the ID typed before the cancel is not kept either.
    EXPECT_FALSE(VelkGlobals::connectSubmitBids);
    EXPECT_TRUE(VelkGlobals::employeeNumberBid.isEmpty());
    EXPECT_TRUE(prefsModule::myUserID.isEmpty());
}

TEST_F(DialogTest, TheConnectionWindowsTextsFit)
{
    prefsModule::myUserID = QStringLiteral("e123456");
    prefsModule::myPassword = QStringLiteral("secret");
    connectWindow *window = connectWindow::instance();
    ASSERT_NE(window, nullptr);
    window->StaticText1()->setText(QStringLiteral("Downloading support files..."));
    // Sizes are counted in steps of 1024 and rounded to one decimal: 1536 MB is 1.5GB, and 2047 MB
    // is 1.999, shown as 2.0GB.
    window->transfer(1536.0 * 1024 * 1024, 2047.0 * 1024 * 1024);
    expectCaptionsFit(window, QStringLiteral("velk-connect"));
    EXPECT_EQ(window->progress()->text(), QStringLiteral("1.5GB of 2.0GB"));
    // A total of -1 means the size is not known. The bar's maximum becomes 0, which Qt draws as a
    // busy bar when the minimum is 0 as well, and the text names only the amount that has arrived.
    window->transfer(5000, -1);
    EXPECT_EQ(window->ProgressBar1()->maximum(), 0);
    EXPECT_TRUE(window->progress()->text().endsWith(u" transferred"));
}
