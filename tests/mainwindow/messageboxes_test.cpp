// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "app/menuhandlers.h"
#include "appfixture.h"
#include "bidorder/bidordereditor.h"
#include "disk/files.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "monthfixture.h"
#include "plist/plist.h"
#include "prefswindow/prefswindow.h"
#include "printexport/calendarexportwindow.h"
#include "printexport/exportevents.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

// The single value that iconOf() makes of a message's two flags, so each case can name one
// expected icon.
enum class Icon { None, Note, Caution };

// What the pilot sees of a box: the icon, the buttons, and which of them
// Return and Escape (or the close box) press.
struct Box
{
    const char *text; // the whole text, or its start when it ends in "..."
    // Null leaves the detail unchecked, while an empty string demands that the box has none.
    const char *detail;
    // Order matters here, since the list is compared whole with the captions of the message and
    // its answers are positions in that list.
    QStringList buttons;
    // Given as a caption, not a position, so a case reads as what the pilot presses.
    const char *returnPresses;
    const char *escapePresses;
    Icon icon;
};

// Caution wins when a message carries both flags.
Icon iconOf(const velk::Message &m)
{
    return m.caution ? Icon::Caution : m.note ? Icon::Note : Icon::None;
}

// The three dots are cut off and the rest is compared as a beginning, so "Could not save the
// settings: ..." accepts whatever reason follows the colon. Without dots the text must be equal
// throughout.
bool matches(const velk::Message &m, const QString &text)
{
    return text.endsWith(QStringLiteral("...")) ? m.text.startsWith(text.chopped(3))
                                                : m.text == text;
}

// Supplies the situations the boxes arise from: a month of five lines, a data root without a
// package, and a program started on a given settings file. The helpers leave the messages
// recorded, and the test collects them with takeShown().
class MessageBoxesTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        // The source is state shared by the whole process and one case replaces it, so it is kept
        // here and put back in TearDown().
        savedLine = CalendarExportWindow::source(CalendarExportWindow::Kind::Line);
    }
    void TearDown() override
    {
        CalendarExportWindow::source(CalendarExportWindow::Kind::Line) = savedLine;
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }
    // The main window on a month of five lines, nothing asked yet.
    MainWindow *month()
    {
        const PackageGen::Package package = writeMonth(3, 5);
        // Has to be set before instance(), so that the window opens on the month just written.
        prefsModule::myLastBidFileOpened = package.packageId;
        // Kept so that cases can remove the folder later and make a save fail.
        folder = packageFolder(package.packageId);
        MainWindow *w = MainWindow::instance();
        // Throws away whatever opening the window showed, so that only the boxes of the command
        // under test remain.
        velk::Messages::takeShown();
        return w;
    }
    // The main window opened on a data root without a package.
    void noPackage(const QStringList &rootItems)
    {
        // With an empty list the data root itself stays missing. Otherwise each item is made as a
        // directory, even one named like a document, which also brings the root back.
        QDir(velk::dataRoot()).removeRecursively();
        for (const QString &item : rootItems)
            QDir().mkpath(velk::dataRoot() + u'/' + item);
        // Names a bid file that the emptied data root cannot hold, so opening the window has to
        // ask what to do.
        prefsModule::myLastBidFileOpened = QStringLiteral("CDATL3.737");
        MainWindow::instance();
    }
    // Goes straight to the handler by the item's name, with no menu, key or click in between.
    void run(MainWindow *w, const char *item)
    {
        MenuHandlers::find(w)->run(QString::fromLatin1(item));
    }
    void select(MainWindow *w, int row)
    {
        // Clearing the selection first leaves exactly the given row selected, so a command does
        // not also act on rows chosen by an earlier step.
        w->ListBox1->setListIndex(-1);
        w->ListBox1->setSelected(row, true);
    }
    // A settings file the program starts on.
    void startOn(const QByteArray &settings)
    {
        // The windows go first because the application they belong to is replaced below.
        deleteAllWindows();
        velktest::writeFile(settingsFile(), settings);
        // Destroys the old application before the new one is built. Assigning alone would
        // construct the second while the first still existed.
        application.reset();
        application = std::make_unique<app>();
        application->loadSettings();
    }

    QString folder;
    CalendarExportWindow::Source savedLine;
};

} // namespace

// Every box the program shows that asks a question or warns, and one plain
// notice for all the others: the icon and the buttons the pilot meets,
// Return on the default button (the safe one where the action throws his
// settings or work away) and Escape and the close box on Cancel.
TEST_F(MessageBoxesTest, EveryBoxAnswersReturnAndEscapeAndShowsItsIcon)
{
    const QStringList okCancel{"OK", "Cancel"};
    const QStringList clearCancel{"Clear", "Cancel"};
    const QStringList ok{"OK"};
    const struct
    {
        const char *what;
        // Only stored when the table is built and run later, one case at a time, so each starts
        // after the clean-up at the top of the loop.
        std::function<void()> raise;
        Box box;
    } cases[] = {
        {"no package, nothing on disk",
         [&] { noPackage({}); },
         {"No bid data files found.", "Would you like to download the bid data?", okCancel, "OK",
          "Cancel", Icon::Caution}},
        {"no package, other things on disk",
         [&] {
             // Neither item is a bid package, but their presence alone changes the question from
             // downloading data to choosing a new or existing month.
             noPackage({QStringLiteral("Mar11DrevDatFiles"), QStringLiteral("Hotlist.pdf")});
         },
         {"Would you like to open an existing bid month or new month?",
          "",
          {"New", "Existing", "Cancel"},
          "New",
          "Cancel",
          Icon::Note}},
        {"Clear Sort Prefs",
         [&] { run(month(), "SortClearSortPrefs"); },
         {"Are you sure you want to clear your Sort Prefs?",
          "This will reset the Sort Prefs to the default values and resort by line number. The "
          "Constraints and Points will not be affected. ",
          clearCancel, "Cancel", "Cancel", Icon::Caution}},
        {"Clear Constraints",
         [&] { run(month(), "sortClearConstraints"); },
         {"Are you sure you want to clear your Constraints?",
          "This will reset the Constraints to the default values and resort. The Sort Prefs and "
          "Points will not be affected. ",
          clearCancel, "Cancel", "Cancel", Icon::Caution}},
        {"Clear Points",
         [&] { run(month(), "SortClearPoints"); },
         {"Are you sure you want to clear your Points?",
          "This will reset the points to zero and resort. The Sort Prefs and Constraints will "
          "not be affected. ",
          clearCancel, "Cancel", "Cancel", Icon::Caution}},
        {"Reset All",
         [&] { run(month(), "SortResetAll"); },
         {"Are you sure you want to Reset?",
          "This will clear the Sort Prefs and Constraints, reset the Points to zero and resort "
          "by line number.",
          {"Reset", "Cancel"},
          "Cancel",
          "Cancel",
          Icon::Caution}},
        {"trashing a locked line",
         [&] {
             MainWindow *w = month();
             select(w, 0);
             run(w, "LinesLocktoplines");
             // Selected again so that the trash command gets the locked line, whatever selection
             // the locking left behind.
             select(w, 0);
             run(w, "LinesTrashline");
         },
         {"You have selected a locked line to Trash!",
          "Are you sure you want to Trash a locked line?",
          {"Trash it!", "Cancel"},
          "Cancel",
          "Cancel",
          Icon::Caution}},
        {"moving a trashed line to the top",
         [&] {
             MainWindow *w = month();
             select(w, 1);
             run(w, "LinesTrashline");
             // Trashing sends the line from row 1 to the bottom of the five, so it is now found at
             // row 4.
             select(w, 4);
             run(w, "LinesMoveToTop");
         },
         {"You have selected a Trashed line to move to the top.",
          "Are you sure you want to move a Trashed line to the top?",
          {"Move it!", "Cancel"},
          "Move it!",
          "Cancel",
          Icon::Caution}},
        {"moving a trashed line to a clicked row",
         [&] {
             MainWindow *w = month();
             select(w, 1);
             run(w, "LinesTrashline");
             select(w, 4);
             // The row state is set by hand in place of mouse input: row 4, the trashed line, is
             // held, and the move is asked for with row 1.
             w->lineList().lastSelectedRow = -1;
             w->lineList().heldRow = 4;
             w->bidOrder().MoveSelectedRows(1);
         },
         {"You have selected a Trashed line to move.",
          "Are you sure you want to move a Trashed line?",
          {"Move it!", "Cancel"},
          "Move it!",
          "Cancel",
          Icon::Caution}},
        {"resetting the column choice",
         [&] {
             prefsWindow *prefs = prefsWindow::instance();
             prefs->show();
             prefs->resetPushButton()->click();
         },
         {"Reset column choices to default settings?", "", okCancel, "Cancel", "Cancel",
          Icon::Caution}},
        {"a day exported to the calendar",
         [&] {
             // Stands in for a selected line with a single day. The three lists run in parallel
             // with one entry each, which is where the "1 day" in the expected text comes from.
             CalendarExportWindow::source(CalendarExportWindow::Kind::Line) = {
                 [] { return std::optional<int>(42); },
                 [] {
                     return std::optional<exportevents::Days>(
                         exportevents::Days{{QStringLiteral("BOS")},
                                            {velk::Date(2010, 3, 2)},
                                            {QStringLiteral("day one")}});
                 }};
             CalendarExportWindow::exportLineToiCal()->Export()->click();
         },
         {"1 day was added to the calendar \"Velk\".",
          nullptr,
          {"OK", "Open in Your Calendar"},
          "OK",
          "OK",
          Icon::None}},
        {"a settings file that cannot be read whole",
         [&] { startOn("<?xml version=\"1.0\"?>\nthis is no property list\n"); },
         {"Your settings file could not be read whole (...", nullptr, ok, "OK", "OK",
          Icon::Caution}},
        {"a setting the program cannot use",
         [&] {
             // Here the property list is well formed and only the value is unusable, so the box
             // names the one key.
             startOn("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                     "<dict>\n\t<key>columnsDesiredListCount</key>\n\t<integer>5</integer>\n"
                     "</dict>\n</plist>\n");
         },
         {"Some settings in your settings file could not be used and start at their defaults: "
          "columnsDesiredListCount.",
          nullptr, ok, "OK", "OK", Icon::Caution}},
        {"settings that cannot be saved",
         [&] {
             QFile::remove(settingsFile());
             // Making a path below the settings file turns its name into a directory that is not
             // empty, so no file can be written there.
             QDir().mkpath(settingsFile() + QStringLiteral("/in the way"));
             prefsModule::savePrefs(*application->prefs);
             // The directory has to go again, or later cases would find it where the settings file
             // belongs.
             QDir(settingsFile()).removeRecursively();
         },
         {"Could not save the settings: ...", nullptr, ok, "OK", "OK", Icon::Caution}},
        {"a bid order that cannot be saved",
         [&] {
             MainWindow *w = month();
             // Removed after the window has opened on the month, so loading succeeds and only the
             // save fails.
             QDir(folder).removeRecursively();
             run(w, "FileSave");
         },
         {"Could not save the bid order: ...", nullptr, ok, "OK", "OK", Icon::Caution}},
        {"an edited month that cannot be saved before another opens",
         [&] {
             MainWindow *w = month();
             select(w, 4);
             // The move gives the month a change to lose before its folder disappears, which is
             // what the question is about.
             run(w, "LinesMoveToTop");
             QDir(folder).removeRecursively();
             w->savePackageFilesOrTell();
         },
         {"Velk could not save your changes. Open the other month without saving them?",
          nullptr,
          {"Open Without Saving", "Cancel"},
          "Cancel",
          "Cancel",
          Icon::Caution}},
        {"a plain notice",
         [&] {
             MainWindow *w = month();
             // Takes away any selection the window opened with, so the command has nothing to
             // trash.
             w->ListBox1->setListIndex(-1);
             run(w, "LinesTrashline");
         },
         {"There are no selected lines to Trash.", "", ok, "OK", "OK", Icon::None}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the windows makes the next instance() build a new one, and emptying the record
        // keeps a box from an earlier case from matching this one.
        deleteAllWindows();
        velk::Messages::takeShown();
        // Each box is answered as Return answers it.
        c.raise();
        const QList<velk::Message> shown = velk::Messages::takeShown();
        const QString text = QString::fromUtf8(c.box.text);
        // A case may show more than one box on its way, so the expected one is looked for by text
        // instead of by position.
        const auto found = std::find_if(shown.cbegin(), shown.cend(),
                                        [&](const velk::Message &m) { return matches(m, text); });
        // Must be an assertion that stops the test, because the iterator is dereferenced next.
        ASSERT_NE(found, shown.cend()) << text.toStdString();
        const velk::Message &m = *found;
        if (c.box.detail) {
            EXPECT_EQ(m.detail, QString::fromUtf8(c.box.detail));
        }
        EXPECT_EQ(m.captions(), c.box.buttons);
        // The answer is a position in the captions: with "Clear" and "Cancel", a Return that means
        // "Cancel" needs 1. A position out of range gives an empty string, so the comparison fails
        // without a crash.
        EXPECT_EQ(m.captions().value(m.defaultAnswer()), QString::fromUtf8(c.box.returnPresses));
        EXPECT_EQ(m.captions().value(m.escapeAnswer()), QString::fromUtf8(c.box.escapePresses));
        // Compared as the reduced value, so a plain box has to have both flags off.
        EXPECT_EQ(iconOf(m), c.box.icon);
    }
    // Clears files left beside the settings under these names so that they do not reach later
    // tests. Removing one that does not exist merely returns false.
    QFile::remove(settingsFile() + QStringLiteral(".damaged"));
    QFile::remove(settingsFile() + QStringLiteral(".damaged 2"));
}
