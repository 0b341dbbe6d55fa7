// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include "app/menuhandlers.h"
#include "app/viewtextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "demoprofile.h"
#include "disk/files.h"
#include "downloads/hotelprogress.h"
#include "downloads/transferwindows.h"
#include "ftpserver.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/hotelfile.h"
#include "model/sortorderfile.h"
#include "monthfixture.h"
#include "net/network.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"
#include "ziparchive.h"

// Runs the main window's menu commands by item name on a generated package and checks what the
// pilot would get: messages, the text viewer, files on disk or a document handed to the default
// application. Tests call open() first, then run(); shownTexts() hands over the messages since its
// last call, so each check also clears the way for the next one.
class MainWindowCommandsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        // Notes the path instead of starting another application. The callback in the second
        // parameter is never called.
        application->showURL = [this](const QUrl &url, const std::function<void()> &) {
            opened.append(url.toLocalFile());
        };
    }
    void TearDown() override
    {
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }
    MainWindow *open(int month = 3, int lines = 12)
    {
        package = writeMonth(month, lines);
        // Set before the window is created, as the window opens the package named here.
        prefsModule::myLastBidFileOpened = package.packageId;
        MainWindow *w = MainWindow::instance();
        // Drops the messages of the start. The window is not shown here; tests that type call
        // showActive first.
        shownTexts();
        return w;
    }
    void run(MainWindow *w, const QString &item)
    {
        // A failed assertion leaves this helper but not the test, so an unknown item is reported
        // by name and never run.
        ASSERT_TRUE(MenuHandlers::find(w)->has(item)) << item.toStdString();
        MenuHandlers::find(w)->run(item);
    }
    void write(const QString &path, const QByteArray &bytes) { velktest::writeFile(path, bytes); }
    // The pilot clicks into the finder's box, clears it and types text; the
    // keys go to the widget that has the focus.
    static void typeIntoFinder(MainWindow *w, const QString &text)
    {
        // An editable QComboBox is the focus proxy of its line edit, so the focus widget is the
        // box itself, and it passes the keys on to the edit.
        w->ComboBox1->setFocus(Qt::MouseFocusReason);
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused, w->ComboBox1);
        // Select all and delete, so that the new text replaces what the box held instead of being
        // added to it.
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_Backspace);
        QTest::keyClicks(focused, text);
    }
    static void showActive(MainWindow *w)
    {
        w->show();
        w->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so
        // typing before this point would have no target.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // What the text viewer shows: its title and text.
    std::pair<QString, QString> viewer() const
    {
        // Without an open viewer the result is a pair of empty strings, which matches none of the
        // expected texts.
        viewTextWindow *v = viewTextWindow::openInstance();
        if (!v)
            return {};
        return {v->windowTitle(), v->EditField1()->toPlainText()};
    }

    PackageGen::Package package;
    QStringList opened;
};

TEST_F(MainWindowCommandsTest, EachPackageTextOpensInVelksViewerOrSaysItIsMissing)
{
    MainWindow *w = open();
    const QString folder = packageFolder(package.packageId);
    // Each case has either a file name, whose text must appear in the viewer, or a message for
    // when no such file exists. The lower-case "atlcps.txt" shows that letter case in file names
    // does not matter.
    const struct
    {
        const char *item;
        const char *fileName; // in the package folder; null for none
        const char *message;
    } cases[] = {
        {"ViewSeniorityList", "atlcps.txt", nullptr},
        {"ViewCoverSheet", "ATLCPC.TXT", nullptr},
        {"ViewBidAwards", "ATLCPM.TXT", nullptr},
        {"ViewSeniorityList", nullptr,
         "No Seniority Lists have been downloaded for the selected domicile and seat."},
        {"ViewCoverSheet", nullptr, "No Cover Sheets have been downloaded."},
        {"ViewBidAwards", nullptr,
         "No Bid Awards have been downloaded for the selected domicile and seat."},
        {"ViewBidReceipt", nullptr,
         "No Bid Receipts have been downloaded for the selected domicile and seat."},
    };
    for (const auto &c : cases) {
        // Every case starts from a fresh folder, so a text written for an earlier case cannot be
        // found by a later one. The window stays open meanwhile.
        QDir(folder).removeRecursively();
        package = writeMonth(3);
        // A first officer's awards and a file of another kind are never taken.
        write(folder + QStringLiteral("/ATLFOM.TXT"), "first officer");
        // Together with ATLFOM.TXT this is present in every case, so the cases without a file also
        // prove that neither is taken in place of the missing one.
        write(folder + QStringLiteral("/ATLCPW.TXT"), "other");
        if (c.fileName)
            write(folder + u'/' + QString::fromLatin1(c.fileName),
                  QByteArray("text of ") + c.fileName);
        // An open viewer still holds the text of the previous case; closing it ensures that the
        // text read below comes from this command.
        if (viewTextWindow *v = viewTextWindow::openInstance())
            v->close();
        run(w, QString::fromLatin1(c.item));
        if (c.fileName) {
            EXPECT_EQ(shownTexts(), QStringList()) << c.item;
            EXPECT_EQ(viewer().second, QStringLiteral("text of ") + QString::fromLatin1(c.fileName))
                << c.item;
        } else {
            EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(c.message)}) << c.item;
        }
    }
    // Texts are shown in the program's own viewer, so nothing may have gone to the default
    // application.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainWindowCommandsTest, TheLastReceiptInNameOrderIsShown)
{
    MainWindow *w = open();
    const QString folder = packageFolder(package.packageId);
    // Apart from letter case the two names differ just in the date at the end, so 2010-02-07 comes
    // after 2010-02-05 in name order.
    write(folder + QStringLiteral("/1234 Bid Receipt 2010-02-05"), "older");
    write(folder + QStringLiteral("/1234 bid receipt 2010-02-07"), "newer");
    run(w, QStringLiteral("ViewBidReceipt"));
    EXPECT_EQ(viewer().second, QStringLiteral("newer"));
}

TEST_F(MainWindowCommandsTest, LinesAndPairingsTextsComeFromTheOpenPackageByTheirSixthLetter)
{
    MainWindow *w = open();
    const QString folder = packageFolder(package.packageId);
    // The folder has no text yet, which makes this the failing path. The flag checked below must
    // be cleared after a failure as well as after a success.
    run(w, QStringLiteral("ViewLines"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("File doesn't exist.")});
    // The choice is cleared, so the next command finds its own text.
    EXPECT_FALSE(prefsModule::myLinesText);
    // The sixth letter decides: ATLCPP is the pairings text, ATLCPL the lines text.
    write(folder + QStringLiteral("/ATLCPP.TXT"), "pairings text");
    run(w, QStringLiteral("ViewPairings"));
    EXPECT_EQ(viewer(),
              std::make_pair(QStringLiteral("ATLCPP.TXT"), QStringLiteral("pairings text")));
    EXPECT_FALSE(prefsModule::myPairingsText);
    // ATLCPP.TXT is still in the folder, so the lines command has to pass it over and find the
    // lower-case name.
    write(folder + QStringLiteral("/atlcpl.txt"), "lines text");
    run(w, QStringLiteral("ViewLines"));
    EXPECT_EQ(viewer(), std::make_pair(QStringLiteral("atlcpl.txt"), QStringLiteral("lines text")));
    EXPECT_EQ(shownTexts(), QStringList());
}

TEST_F(MainWindowCommandsTest, TheHotelListOpensWithTheDefaultApplicationOnlyWhenItIsAPdf)
{
    MainWindow *w = open();
    run(w, QStringLiteral("ViewHotelList"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("No hotel list has been downloaded.")});

    const QString list = velk::dataRoot() + QStringLiteral("/Hotlist.pdf");
    // The name ends in .pdf but the content is a script. The command judges by the content, so
    // this file must not reach the default application.
    write(list, "#!/bin/sh\necho not a pdf\n");
    run(w, QStringLiteral("ViewHotelList"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("The hotel list is damaged.")});
    EXPECT_TRUE(opened.isEmpty());

    // The "%PDF-" at the start is what tells this file from the one before; the rest is no
    // complete document.
    write(list, "%PDF-1.4\n...");
    run(w, QStringLiteral("ViewHotelList"));
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(opened, QStringList{list});
}

// The hotel list is a file of its own beside the months' hotel data: after
// a download from a server that offers none, Hotel List says which file is
// missing and how it comes; once the server offers it, the next download
// brings it and Hotel List opens it.
TEST_F(MainWindowCommandsTest, TheHotelListSaysWhichFileIsMissingAndHowItComes)
{
    MainWindow *w = open();
    velktest::FtpServer server;
    ASSERT_TRUE(server.started());
    // Host, port, account and password all come from the test's own server, so the real download
    // code runs against it.
    prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
    prefsModule::myUpdateServerAccount = QString::fromLatin1(velktest::FtpServer::kUser);
    prefsModule::myUpdateServerPassword = QString::fromLatin1(velktest::FtpServer::kPassword);
    // Makes the program believe it is connected, whatever the machine's network. This fixture's
    // TearDown does not undo it, so the test does so at its end.
    velk::Network::setTest([](const QString &) { return true; });
    QString why;
    // The archive holds the open month's hotel file and no hotel list, so the first download can
    // succeed while the list stays missing. An empty result means failure, with the reason in why.
    const QByteArray archive =
        ToolZip::zipOf({{HotelFile::fileName(package.packageId),
                         DemoProfile::hotelFile(package, w->month().bidYear, 3)}},
                       why);
    ASSERT_FALSE(archive.isEmpty()) << why.toStdString();
    server.put(QStringLiteral("Velk/assets/") + VelkGlobals::datFolderName + QStringLiteral(".zip"),
               archive);
    // The download goes on after the command returns, so its end is awaited through the message
    // window. If that window never comes, the helper reports it and stops before touching it.
    const auto download = [&] {
        run(w, QStringLiteral("fileDownloadHotel"));
        EXPECT_TRUE(velktest::waitUntil([] { return messageWindow::exists(); }));
        if (!messageWindow::exists())
            return;
        // The same text is expected from both downloads: a server without a hotel list does not
        // make the download fail.
        EXPECT_EQ(messageWindow::instance()->messageText->text(),
                  QStringLiteral("Hotel files have been downloaded."));
        // The window must be gone before the next download, or the next wait would end at once on
        // this old window.
        messageWindow::instance()->close();
        QCoreApplication::processEvents();
    };

    download();
    run(w, QStringLiteral("ViewHotelList"));
    // Takes the whole messages, because shownTexts() would give the texts without the detail
    // checked below.
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("No hotel list has been downloaded."));
    // The folder appears in the platform's own notation, so the expected path is converted in the
    // same way.
    EXPECT_EQ(shown[0].detail,
              QStringLiteral("The hotel list is the file \"Hotlist.pdf\" in %1. File > "
                             "Download Hotel Data fetches it with the month's hotel data "
                             "whenever the maker's server offers one.")
                  .arg(QDir::toNativeSeparators(velk::dataRoot())));
    EXPECT_TRUE(opened.isEmpty());

    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF-1.4\n...");
    download();
    run(w, QStringLiteral("ViewHotelList"));
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(opened, QStringList{velk::dataRoot() + QStringLiteral("/Hotlist.pdf")});
    velk::Network::setTest({});
}

TEST_F(MainWindowCommandsTest, TheFinderOpensThePairingAndListsTheLinesThatFlyItOnce)
{
    // 80 lines make the list longer than one page, so that scrolling to a row can be observed
    // further down.
    MainWindow *w = open(3, 80);
    QStringList shownPairings;
    w->showPairingWindow = [&shownPairings](const QString &name, std::optional<velk::Date> start) {
        // The finder knows a name but no day, so it passes no start date, unlike a press in the
        // calendar.
        EXPECT_FALSE(start.has_value());
        shownPairings.append(name);
    };
    // The pairing flown by most lines, and the lines that fly it.
    const PackageGen::Line *first = nullptr;
    // Takes the first line that flies anything; the first pairing of that line is the one searched
    // for.
    for (const PackageGen::Line &l : package.lines) {
        if (!l.pairings.isEmpty()) {
            first = &l;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    const QString pairing = first->pairings.first();
    QStringList expected;
    for (const PackageGen::Line &l : package.lines) {
        // contains() adds a line's number once, even if the line flies the pairing several times
        // in the month. The popup must list the same numbers in the same order.
        if (l.pairings.contains(pairing, Qt::CaseInsensitive))
            expected.append(QString::number(l.number));
    }

    // Typed in other letter case, then Return.
    showActive(w);
    typeIntoFinder(w, pairing.toLower());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shownPairings, QStringList{pairing});
    QStringList listed;
    for (int i = 0; i < w->PairingOnLinesPopup->count(); ++i)
        listed.append(w->PairingOnLinesPopup->itemText(i));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(shownTexts(), QStringList());

    // Choosing a line selects only its row and scrolls it to the top.
    const int last = w->PairingOnLinesPopup->count() - 1;
    // Setting the index from code does not emit activated(), which Qt sends for a choice by the
    // user, so the signal is emitted by hand.
    w->PairingOnLinesPopup->setCurrentIndex(last);
    emit w->PairingOnLinesPopup->activated(last);
    const QList<int> selected = w->ListBox1->selectedRowList();
    ASSERT_EQ(selected.size(), 1);
    // The row's tag leads back to the line, so this holds whatever the order of the rows.
    EXPECT_EQ(w->month().AllLines.at(w->ListBox1->RowTag(selected.first()))->myLineNumber,
              listed.at(last).toInt());
    // The row is the top visible one, unless it lies within the last page.
    const int lastTop = w->ListBox1->ListCount() - w->ListBox1->visibleRowCount();
    // A list cannot scroll past its last page. With 80 rows and 20 visible, lastTop is 60: row 35
    // would come to the top, while row 70 leaves the position at 60.
    EXPECT_EQ(w->ListBox1->ScrollPosition(), std::min(selected.first(), lastTop));
    // Rules out a pass in which the list never moved.
    EXPECT_GT(w->ListBox1->ScrollPosition(), 0);

    // An unknown name is told, and the popup ends empty.
    typeIntoFinder(w, QStringLiteral("ZZ99"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Pairing ZZ99 not found!")});
    EXPECT_EQ(w->PairingOnLinesPopup->count(), 0);
    // The unknown name must not open a pairing window, so the count is still that of the first
    // search.
    EXPECT_EQ(shownPairings.size(), 1);

    // Choosing from the list searches too; refilling the list does not.
    w->pairingNumberInComboBox();
    EXPECT_EQ(shownPairings.size(), 1);
    const int index = w->ComboBox1->findText(pairing);
    ASSERT_GE(index, 0);
    // As with the popup, the index alone triggers nothing; the signal stands for the pilot's
    // choice.
    w->ComboBox1->setCurrentIndex(index);
    emit w->ComboBox1->activated(index);
    EXPECT_EQ(shownPairings, (QStringList{pairing, pairing}));
}

// The pilot types into the focused combo box: Return searches for what he
// typed, whatever its case, also for the pairing shown last and for a name
// the month lacks; leaving the box for the line list searches for nothing;
// a row chosen from the box's list searches once.
TEST_F(MainWindowCommandsTest, ReturnInTheFinderSearchesWhatWasTypedAndLeavingItSearchesNothing)
{
    MainWindow *w = open(3, 20);
    QStringList shownPairings;
    w->showPairingWindow = [&shownPairings](const QString &name, std::optional<velk::Date>) {
        shownPairings.append(name);
    };
    QString pairing;
    for (const PackageGen::Line &l : package.lines) {
        if (!l.pairings.isEmpty() && pairing.isEmpty())
            pairing = l.pairings.first();
    }
    ASSERT_FALSE(pairing.isEmpty());
    showActive(w);
    // The order matters: the second case types the same name as the first, so a search that ran
    // just on a changed value would miss it. The third expects the name as the month spells it,
    // not as typed.
    const struct
    {
        const char *what;
        QString typed;
        QStringList shown;
        QStringList told;
    } cases[] = {
        {"as listed", pairing, {pairing}, {}},
        {"the pairing shown last", pairing, {pairing}, {}},
        {"lower case", pairing.toLower(), {pairing}, {}},
        {"unknown", QStringLiteral("ZZ99"), {}, {QStringLiteral("Pairing ZZ99 not found!")}},
    };
    for (const auto &c : cases) {
        // Both records are emptied, so that each case is judged by its own search alone.
        shownPairings.clear();
        shownTexts();
        typeIntoFinder(w, c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(shownPairings, c.shown) << c.what;
        EXPECT_EQ(shownTexts(), c.told) << c.what;
    }

    // Typed, then the pilot clicks a row of the line list: nothing opens.
    const QString other = w->ComboBox1->itemText(w->ComboBox1->findText(pairing) == 0 ? 1 : 0);
    shownPairings.clear();
    // other is a name from the list that differs from the pairing shown last: entry 1 if that
    // pairing is entry 0, otherwise entry 0. Had leaving the box started a search, it would have
    // found this pairing and opened it.
    typeIntoFinder(w, other);
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                      w->ListBox1->rowRect(1).center());
    // Shows that the focus really left the box, without which the next two checks would prove
    // nothing.
    EXPECT_EQ(QApplication::focusWidget(), w->ListBox1);
    EXPECT_EQ(shownPairings, QStringList());
    EXPECT_EQ(shownTexts(), QStringList());

    // A row chosen from the box's list opens its pairing once.
    w->ComboBox1->setFocus(Qt::MouseFocusReason);
    w->ComboBox1->showPopup();
    QAbstractItemView *rows = w->ComboBox1->view();
    const int row = w->ComboBox1->findText(pairing);
    ASSERT_GE(row, 0);
    // Chooses through the box's own popup, so Qt sends the signals itself and a doubled search
    // would show up as a second entry.
    rows->setCurrentIndex(rows->model()->index(row, 0));
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(shownPairings, QStringList{pairing});
}

TEST_F(MainWindowCommandsTest, SaveWritesTheBidOrderOnScreenAndNothingElse)
{
    MainWindow *w = open(3, 5);
    const QString folder = packageFolder(package.packageId);
    // The pilot moves the bottom line to the top.
    const qint32 bottom = w->ListBox1->RowTag(4);
    // The row's tag goes with the row, so it was read beforehand. Tags a, b, c, d, e become e, a,
    // b, c, d.
    w->ListBox1->RemoveRow(4);
    w->ListBox1->InsertRow(0);
    // The new row gets a tag but no cell texts, which is enough here because the order is read
    // from the tags.
    w->ListBox1->setRowTag(0, bottom);
    const QList<qint32> onScreen = w->lineList().rowTags();
    const QByteArray settingsBefore = velktest::readFile(settingsFile());
    // A setting changed in memory must not reach the settings file through this command; the bytes
    // read just before are compared at the end.
    prefsModule::myBidReceipt = QStringLiteral("changed");
    run(w, QStringLiteral("FileSave"));

    const auto stored =
        velk::decodeSortOrder(velktest::readFile(folder + QStringLiteral("/Sort Order")));
    // The value is empty when the bytes cannot be decoded, so it is checked before order is read.
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->order, onScreen);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Overlap Data")));
    EXPECT_EQ(velktest::readFile(settingsFile()), settingsBefore);
}

TEST_F(MainWindowCommandsTest, SubmitBidSendsTheLinesInTheOrderOnScreenWhateverTheColumns)
{
    MainWindow *w = open(3, 4);
    velk::Network::setTest([](const QString &) { return true; });
    prefsModule::myPosition = QStringLiteral("CAPT");
    // A column choice without the line number column.
    prefsModule::myColumnsDesired = {QStringLiteral("Ord"), QStringLiteral("Pay")};
    // The count is kept apart from the list and has to agree with its two headings.
    prefsModule::myColumnsDesiredListCount = 2;
    // Rebuilds the list with the two columns before the row order is read.
    run(w, QStringLiteral("SortResort"));
    QStringList expected;
    // The expected numbers come from the tags by way of AllLines, not from cells, because no
    // column shows the line number now.
    for (const qint32 tag : w->lineList().rowTags())
        expected.append(QString::number(w->month().AllLines.at(tag)->myLineNumber));
    run(w, QStringLiteral("FileSubmitBid"));
    // The choices are joined by commas without spaces, top row first.
    EXPECT_EQ(prefsModule::myBidChoices, expected.join(u','));
    EXPECT_EQ(shownTexts(), QStringList());
    velk::Network::setTest({});
}

TEST_F(MainWindowCommandsTest, DownloadHotelDataAsksForAPackageFirstThenForTheNetwork)
{
    // The network is down for the whole test, so the first message, about the missing package,
    // proves that the package is checked before the connection.
    velk::Network::setTest([](const QString &) { return false; });
    // With no package named, the window asks at its start whether to download one. The answer
    // therefore has to be set before instance() below.
    prefsModule::myLastBidFileOpened.clear();
    // The start-up question about a download is declined.
    velk::Messages::setNextAnswer(1);
    MainWindow *w = MainWindow::instance();
    shownTexts();
    run(w, QStringLiteral("FileDownloadHotel"));
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("No bid data exists. You must download bid data first.")});
    w->close();
    // The closed window is deleted by a deferred event. Delivering it now lets open() create a new
    // window, which reads the package named by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = open();
    run(w, QStringLiteral("FileDownloadHotel"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You are not connected to the internet.")});
    velk::Network::setTest({});
}

TEST_F(MainWindowCommandsTest, DownloadedHotelDataFillsTheOpenMonthsHotelDictionaries)
{
    MainWindow *w = open();
    EXPECT_FALSE(w->hotelList.has_value());
    const QString file = velk::dataRoot() + QStringLiteral("/Mar10DrevDatFiles/PATL03.dat");
    // The fields are separated by carriage returns. Entries 3, 4 and 5 are the hotels; the entry
    // after "skip" joins a pairing's name and four digits to the value 3.
    velktest::writeFile(file, "h\rnum=1\r\r\r\r\rx\r3=Inn (1)\r4=Bus (2)\r5=Cab (3)\rskip\r" +
                                  package.pairings.first().name.toLatin1() + "0305=3\r");
    // The hook has to be set before it is called. Calling it directly plays the end of a download
    // without a server.
    ASSERT_TRUE(hotelProgress::hotelDataArrived);
    hotelProgress::hotelDataArrived(file);
    ASSERT_TRUE(w->hotelList.has_value());
    // The three come from the entries 3 to 5; "num=1" in the header does not limit them.
    EXPECT_EQ(w->hotelList->count(), 3);
    EXPECT_EQ(w->hotelData->lookup(package.pairings.first().name + QStringLiteral("0305")),
              QStringLiteral("3"));
}

TEST_F(MainWindowCommandsTest, MarkAwardedLineTogglesTheOneSelectedLineAndTheLabelTellsIt)
{
    MainWindow *w = open(3, 6);
    w->show();
    run(w, QStringLiteral("LinesMarkAwardedLine"));
    // No row is selected yet, so the command explains itself and marks nothing.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You must select a line to Mark .")});

    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                      w->ListBox1->rowRect(1).center());
    // Refers to the line inside the month, so the changes made by the later commands show up
    // through it.
    const Lines &line = *w->month().AllLines.at(w->ListBox1->RowTag(1));
    run(w, QStringLiteral("LinesMarkAwardedLine"));
    EXPECT_TRUE(line.myMarkedLine);
    EXPECT_EQ(w->LineNumber->text(),
              QString::number(line.myLineNumber) + QStringLiteral(" Awarded"));
    // The label has to hold a three-digit number with the added word, or the text would be cut
    // off.
    EXPECT_LE(w->LineNumber->fontMetrics().horizontalAdvance(QStringLiteral("999 Awarded")),
              w->LineNumber->width());

    // Row 1 stays selected, so two rows are selected now. The command must refuse and leave the
    // existing mark as it was.
    w->ListBox1->setSelected(2, true);
    run(w, QStringLiteral("LinesMarkAwardedLine"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You may only select one line to Mark.")});
    EXPECT_TRUE(line.myMarkedLine);

    // Back to row 1 alone, so the same command now takes the mark away and the label shows the
    // bare number again.
    w->ListBox1->setSelected(2, false);
    run(w, QStringLiteral("LinesMarkAwardedLine"));
    EXPECT_FALSE(line.myMarkedLine);
    EXPECT_EQ(w->LineNumber->text(), QString::number(line.myLineNumber));
    // The mark changes neither the bid order nor the rows.
    EXPECT_EQ(w->ListBox1->ListCount(), 6);
}

// The window's Sort key does not look at Option or Shift: Command-Option-R
// re-sorts like Command-R.
TEST_F(MainWindowCommandsTest, CommandRReSortsWithOptionOrShiftDownToo)
{
    MainWindow *w = open(3, 5);
    // The order right after opening is the sorted one, to which each key press below has to
    // return.
    const QList<qint32> sorted = w->lineList().rowTags();
    // The keys go to the list, in the main window in front (the sorting
    // progress window of each re-sort has come and gone by then).
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Runs before each press, since the shortcut reaches the window just when it is active and
        // the list has the focus.
        application->windows().bringToFront(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->ListBox1->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w->ListBox1);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // The plain Control case is wrapped in KeyboardModifiers because the braces need elements of
    // one type, and a single modifier is an enum value, not a set of flags. In Qt, ControlModifier
    // stands for the Command key on macOS.
    for (const Qt::KeyboardModifiers keys :
         {Qt::ControlModifier | Qt::AltModifier, Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::ControlModifier | Qt::ShiftModifier,
          Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier}) {
        // The pilot moves the bottom line to the top by hand, then sorts.
        const qint32 bottom = w->ListBox1->RowTag(4);
        w->ListBox1->RemoveRow(4);
        w->ListBox1->InsertRow(0);
        w->ListBox1->setRowTag(0, bottom);
        // Proves that the move by hand changed the order. Without it, a shortcut that did nothing
        // would pass the comparison after the key press.
        ASSERT_NE(w->lineList().rowTags(), sorted);
        press(Qt::Key_R, keys);
        EXPECT_EQ(w->lineList().rowTags(), sorted);
    }
    // Four sorts have run by now, and none of them may have told the pilot anything.
    EXPECT_EQ(shownTexts(), QStringList());
}
