// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/menubar1.h"
#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "disk/maker.h"
#include "disk/noreplace.h"
#include "disk/staging.h"
#include "disk/trash.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefswindow/prefswindow.h"
#include "processprofile.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/diskevents.h"
#include "support/fusedisk.h"
#include "support/otheruser.h"
#include "widgets/messagebox.h"
#include "widgets/messages.h"

namespace {

// A settings file that names the last opened package.
void writeSettings(const QString &lastBidFileOpened)
{
    velk::plist document(settingsFile());
    document.root().SetString(QStringLiteral("lastBidFileOpened"), lastBidFileOpened);
    document.Save();
}

} // namespace

using StartupTest = AppTest;

TEST(FirstWindow, TheSecondCharacterOfTheLastPackageIdChoosesIt)
{
    const struct
    {
        const char *id;
        bool linesTextView;
    } cases[] = {
        {"", false},          {"CDATL3.737", false}, {"fdDFWa.737", false},
        {"CBATL3.737", true}, {"FBDFWA.737", true},  {"C", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::opensLinesTextView(QString::fromLatin1(c.id)), c.linesTextView) << c.id;
}

TEST_F(StartupTest, AFirstStartCreatesTheSettingsFileAndOpensTheMainWindow)
{
    ASSERT_FALSE(QFile::exists(settingsFile()));
    application->Event_Open();

    ASSERT_TRUE(QFile::exists(settingsFile()));
    const QByteArray written = velktest::readFile(settingsFile());
    EXPECT_TRUE(written.startsWith("<?xml")) << written.constData();
    EXPECT_TRUE(written.contains("</plist>")) << written.constData();
    // The loader has created every key in memory; the file gets them at the
    // next save by a closing window.
    ASSERT_TRUE(application->prefs);
    EXPECT_TRUE(application->prefs->root().Exists(QStringLiteral("lastBidFileOpened")));
    EXPECT_FALSE(written.contains("lastBidFileOpened"));

    MainWindow *main = MainWindow::openInstance();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(application->windows().frontWindow(), main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_NE(main->menuBar(), nullptr);
    EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr);
    // No package on disk: the main window offers the download.
    EXPECT_EQ(shownTexts(), QStringList{"No bid data files found."});
}

TEST_F(StartupTest, ClosingTheMainWindowWritesTheSettingsWithTheDisclaimer)
{
    application->Event_Open();
    prefsModule::myDisclaimer = true;
    MainWindow::openInstance()->close();
    velk::plist reread(settingsFile());
    EXPECT_TRUE(reread.root().GetBoolean(QStringLiteral("disclaimer"), false));
    EXPECT_TRUE(reread.root().Exists(QStringLiteral("lastBidFileOpened")));
}

TEST_F(StartupTest, ASecondRoundPackageOpensItsLinesTextInstead)
{
    writeSettings(QStringLiteral("CBATL3.737"));
    velktest::writeFile(velk::dataRoot() + QStringLiteral("/CBATL3.737/ATLCPN.TXT"), "LINE 1");
    application->Event_Open();

    viewLinesTextWindow *view = viewLinesTextWindow::openInstance();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(application->windows().frontWindow(), view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPN.TXT"));
    EXPECT_EQ(MainWindow::openInstance(), nullptr);
}

TEST_F(StartupTest, ASecondRoundPackageWithoutItsLinesFileLeavesTheMainWindowOpen)
{
    writeSettings(QStringLiteral("CBATL3.737"));
    application->Event_Open();

    EXPECT_EQ(shownTexts(), (QStringList{"File doesn't exist.", "No bid data files found."}));
    // The view wrote its entry when it closed.
    velk::plist reread(settingsFile());
    EXPECT_TRUE(reread.root().Exists(QStringLiteral("viewLinesTextWindow")));
    EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr);
    ASSERT_NE(MainWindow::openInstance(), nullptr);
    EXPECT_EQ(application->windows().frontWindow(), MainWindow::openInstance());
}

// A second-round month the start does not open, in the view nor in the
// main window that opens in its place: the pilot is told why once, and the
// main window shows no month. Root's link in the Velk folder leads to a
// folder of another user's; or the month lies on a disk that does not answer.
TEST_F(StartupTest, ASecondRoundMonthNotOpenedIsToldOnce)
{
    const velktest::FuseDisk disk;
    const QString month = velk::dataRoot() + QStringLiteral("/CBATL3.737");
    ASSERT_TRUE(QDir().mkpath(velk::dataRoot()));
    const QTemporaryDir his(QDir(velk::dataRoot()).filePath(QStringLiteral("../his-XXXXXX")));
    const struct
    {
        const char *name;
        std::function<bool()> link;
        QString told;
    } cases[] = {
        {"root's link to a folder of another user's",
         [&] {
             velktest::writeFile(his.path() + QStringLiteral("/ATLCPN.TXT"), "LINE 1");
             velktest::giveTree(his.path(), velktest::kOtherUser, velktest::kOtherGroup);
             return QFile::link(his.path(), month);
         },
         QStringLiteral("The bid month CBATL3.737 belongs to nobody (user 65534): start Velk as "
                        "him.")},
        {"a disk that does not answer",
         [&] {
             velktest::writeFile(disk.path() + QStringLiteral("/CBATL3.737/ATLCPN.TXT"), "LINE 1");
             return QFile::link(disk.path() + QStringLiteral("/CBATL3.737"), month);
         },
         QStringLiteral("The bid month CBATL3.737 cannot be opened: the disk it is kept on does "
                        "not answer.")},
    };
    ASSERT_TRUE(his.isValid());
    // The case of the disk comes last: without a disk, only it is skipped.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool onDisk = c.told.contains(QStringLiteral("does not answer"));
        if (onDisk && disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        // Only root can give a folder to another user, and only a Velk that
        // works as root judges whose a month is.
        if (!onDisk && ::geteuid() != 0)
            continue;
        deleteAllWindows();
        QFile::remove(month);
        writeSettings(QStringLiteral("CBATL3.737"));
        ASSERT_TRUE(c.link());
        {
            std::optional<velktest::StoppedDisk> stopped;
            if (onDisk)
                stopped.emplace(disk, std::chrono::seconds(20));
            application->Event_Open();
        }
        EXPECT_EQ(shownTexts(), QStringList{c.told});
        EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr);
        MainWindow *main = MainWindow::openInstance();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->windowTitle(), QStringLiteral(" Velk"));
        QFile::remove(month);
    }
}

TEST_F(StartupTest, QuitClosesEveryWindowThroughItsCloseSequence)
{
    application->Event_Open();
    prefsModule::myDisclaimer = true;
    QPointer<MainWindow> main = MainWindow::openInstance();
    application->dispatch(QStringLiteral("FileQuit"));
    EXPECT_FALSE(main && main->isVisible());
    velk::plist reread(settingsFile());
    EXPECT_TRUE(reread.root().GetBoolean(QStringLiteral("disclaimer"), false));
}

// A settings file that cannot be read whole (not a property list, a damaged
// binary list, an XML list cut off part-way) is copied aside before the next
// save writes over it; every damaged file gets a copy of its own, and the
// pilot is told where it is.
TEST_F(StartupTest, ADamagedSettingsFileIsKeptAsideAndThePilotIsToldWhere)
{
    const QByteArray whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>lastBidFileOpened</key>\n\t<string>CDATL3.737</string>\n"
                             "\t<key>MainWindow</key>\n\t<dict>\n"
                             "\t\t<key>windowName</key>\n\t\t<string>Velk</string>\n"
                             "\t</dict>\n</dict>\n</plist>\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
    } damaged[] = {
        {"not a property list", "<?xml version=\"1.0\"?>\nthis is no property list\n"},
        {"a damaged binary list", QByteArray("bplist00\x01\x02", 10)},
        {"cut inside a dictionary", whole.left(whole.indexOf("\t\t<key>windowName"))},
        {"cut before the list closes", whole.left(whole.indexOf("</plist>"))},
    };
    QStringList copies;
    for (const auto &d : damaged) {
        velktest::writeFile(settingsFile(), d.bytes);
        application.reset();
        deleteAllWindows();
        application = std::make_unique<app>();
        application->Event_Open();

        const QList<velk::Message> shown = velk::Messages::takeShown();
        // Then the main window finds no package and offers the download.
        ASSERT_EQ(shown.size(), 2) << d.what;
        EXPECT_EQ(shown[1].text, QStringLiteral("No bid data files found.")) << d.what;
        EXPECT_TRUE(shown[0].text.startsWith(
            QStringLiteral("Your settings file could not be read whole (")))
            << shown[0].text.toStdString();
        const QString prefix = QStringLiteral("The damaged file is kept as ");
        ASSERT_TRUE(shown[0].detail.startsWith(prefix)) << shown[0].detail.toStdString();
        const QString copy = QDir::fromNativeSeparators(shown[0].detail.mid(prefix.size()));
        EXPECT_TRUE(QFileInfo(copy).isAbsolute()) << d.what;
        EXPECT_EQ(velktest::readFile(copy), d.bytes) << d.what;
        EXPECT_FALSE(copies.contains(copy)) << d.what;
        copies.append(copy);

        // Velk goes on, and the next save writes a valid, whole file.
        MainWindow::openInstance()->close();
        velk::plist reread(settingsFile());
        EXPECT_FALSE(reread.error) << reread.errorMessage.toStdString();
        EXPECT_TRUE(reread.root().Exists(QStringLiteral("lastBidFileOpened")));
    }
    EXPECT_EQ(copies.first(), settingsFile() + QStringLiteral(".damaged"));
    EXPECT_EQ(copies.last(), settingsFile() + QStringLiteral(".damaged 4"));
    // Every copy is still there, as it was.
    for (qsizetype i = 0; i < copies.size(); ++i)
        EXPECT_EQ(velktest::readFile(copies[i]), damaged[i].bytes) << copies[i].toStdString();
    for (const QString &copy : copies)
        QFile::remove(copy);
}

// Each start ended at the message about a damaged settings file (the pilot
// quits, or the session ends) finds the same file again: the one copy of it
// serves, and only a file damaged in another way gets a copy of its own.
TEST_F(StartupTest, ADamagedSettingsFileIsKeptAsOneCopyWhateverTheStarts)
{
    const QByteArray first = "<?xml version=\"1.0\"?>\nthis is no property list\n";
    const QByteArray second = "<?xml version=\"1.0\"?>\n<plist><dict><key>";
    const struct
    {
        const QByteArray *bytes;
        const char *copy; // the name the message gives
    } starts[] = {{&first, ".damaged"},
                  {&first, ".damaged"},
                  {&first, ".damaged"},
                  {&second, ".damaged 2"},
                  {&second, ".damaged 2"}};
    for (const auto &start : starts) {
        SCOPED_TRACE(start.copy);
        velktest::writeFile(settingsFile(), *start.bytes);
        application.reset();
        deleteAllWindows();
        application = std::make_unique<app>();
        application->loadSettings();
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].detail,
                  QStringLiteral("The damaged file is kept as ") +
                      QDir::toNativeSeparators(settingsFile() + QString::fromLatin1(start.copy)));
        // The start ends at the message: nothing is saved over the file.
    }
    const QString folder = QFileInfo(settingsFile()).absolutePath();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Velk.plist"), QStringLiteral("Velk.plist.damaged"),
                           QStringLiteral("Velk.plist.damaged 2")}));
    EXPECT_EQ(velktest::readFile(settingsFile() + QStringLiteral(".damaged")), first);
    EXPECT_EQ(velktest::readFile(settingsFile() + QStringLiteral(".damaged 2")), second);
    QFile::remove(settingsFile() + QStringLiteral(".damaged"));
    QFile::remove(settingsFile() + QStringLiteral(".damaged 2"));
}

namespace {

using Damage = std::function<void(velk::plistDict &root)>;

// The main window's entry as a window leaves it at its close.
void storeMainWindowEntry(velk::plistDict &root)
{
    velk::plistDict &entry = root.child(QStringLiteral("MainWindow"));
    entry.SetString(QStringLiteral("windowName"), QStringLiteral(" Velk"));
    velk::plistDict &pos = entry.child(QStringLiteral("WindowPos"));
    pos.SetInteger(QStringLiteral("left"), 40);
    pos.SetInteger(QStringLiteral("top"), 50);
    pos.SetInteger(QStringLiteral("width"), 950);
    pos.SetInteger(QStringLiteral("height"), 700);
}

// A text in place of whatever the key held.
void putText(velk::plistDict &node, const QString &key, const QString &text)
{
    if (node.Exists(key))
        node.Remove(key);
    node.SetString(key, text);
}

Damage windowPos(const char *key, const QString &text)
{
    return [key, text](velk::plistDict &root) {
        storeMainWindowEntry(root);
        putText(root.child(QStringLiteral("MainWindow")).child(QStringLiteral("WindowPos")),
                QString::fromLatin1(key), text);
    };
}

Damage windowPosNumber(const char *key, int value)
{
    return [key, value](velk::plistDict &root) {
        storeMainWindowEntry(root);
        root.child(QStringLiteral("MainWindow"))
            .child(QStringLiteral("WindowPos"))
            .SetInteger(QString::fromLatin1(key), value);
    };
}

Damage number(const char *group, const char *key, int value)
{
    return [group, key, value](velk::plistDict &root) {
        root.child(QString::fromLatin1(group)).SetInteger(QString::fromLatin1(key), value);
    };
}

// A value of the maker's services, as a hand-edited file may hold it.
Damage service(const char *key, double value)
{
    return [key, value](velk::plistDict &root) {
        root.child(QStringLiteral("makerServices")).SetDouble(QString::fromLatin1(key), value);
    };
}

Damage text(const char *group, const char *key, const QString &value)
{
    return [group, key, value](velk::plistDict &root) {
        velk::plistDict &node = group ? root.child(QString::fromLatin1(group)) : root;
        putText(node, QString::fromLatin1(key), value);
    };
}

Damage columns(const char *listKey, const QStringList &list, const char *countKey, int count)
{
    return [=](velk::plistDict &root) {
        root.SetList(QString::fromLatin1(listKey), list, 0, static_cast<int>(list.size()) - 1);
        root.SetInteger(QString::fromLatin1(countKey), count);
    };
}

QStringList headings(const BrixListbox &list)
{
    QStringList out;
    for (int i = 0; i < list.ColumnCount(); ++i)
        out.append(list.Heading(i));
    return out;
}

} // namespace

// Whatever a settings file holds, Velk starts: a value of the wrong type,
// out of its range or disagreeing with another setting is not used. The
// pilot is told which setting, the file as it was is kept aside, the
// setting works at its default, and the next save writes a usable file.
TEST_F(StartupTest, EverySettingTheProgramCannotUseStartsAtItsDefaultAndIsNamed)
{
    const QStringList defaultColumns{"Cnst",  "Ord",  "Line", "Lock", "A/P", "Off",
                                     "Trips", "T234", "Chgs", "Blk",  "Pay"};
    const auto defaultListColumns = [&] {
        EXPECT_EQ(headings(*MainWindow::openInstance()->ListBox1), defaultColumns);
        EXPECT_EQ(prefsModule::myColumnsDesiredListCount, 0);
    };
    // The place and size of a first start, at the design height.
    application->Event_Open();
    shownTexts();
    const QRect firstStart = MainWindow::openInstance()->geometry();
    ASSERT_EQ(MainWindow::openInstance()->centralWidget()->height(), MainWindow::kDesignHeight);
    const auto designBounds = [&] {
        MainWindow *main = MainWindow::openInstance();
        EXPECT_EQ(main->geometry(), firstStart);
        EXPECT_EQ(main->windowTitle(), QStringLiteral(" Velk"));
    };
    const struct
    {
        const char *names; // as the message names them
        Damage damage;
        std::function<void()> atDefault;
    } cases[] = {
        // The columns of the line list
        {"columnsDesiredListCount",
         columns("columnsDesired", {"Line", "Pay"}, "columnsDesiredListCount", 5),
         defaultListColumns},
        {"columnsDesiredListCount",
         [](velk::plistDict &root) {
             columns("columnsDesired", {"Line", "Pay"}, "columnsDesiredListCount", 2)(root);
             putText(root, QStringLiteral("columnsDesiredListCount"), QStringLiteral("2"));
         },
         defaultListColumns},
        // The list is refused, and the count then disagrees with the list.
        {"columnsDesired, columnsDesiredListCount",
         [](velk::plistDict &root) {
             root.SetString(QStringLiteral("columnsDesired"), QStringLiteral("Line, Pay"));
             root.SetInteger(QStringLiteral("columnsDesiredListCount"), 2);
         },
         defaultListColumns},
        {"columnsAvailable", text(nullptr, "columnsAvailable", QStringLiteral("Pay")),
         [] { EXPECT_TRUE(prefsModule::myColumnsAvailable.isEmpty()); }},
        {"columnsAvailableListCount",
         columns("columnsAvailable", {"Pay"}, "columnsAvailableListCount", 4),
         [] { EXPECT_EQ(prefsModule::myColumnsAvailableListCount, 0); }},
        // The windows' places and the tabs, pages and rows they showed
        {"MainWindow", text(nullptr, "MainWindow", QStringLiteral("big")), designBounds},
        {"MainWindow/windowName",
         [](velk::plistDict &root) {
             storeMainWindowEntry(root);
             velk::plistDict &entry = root.child(QStringLiteral("MainWindow"));
             entry.Remove(QStringLiteral("windowName"));
             entry.AddChild(QStringLiteral("windowName"));
         },
         designBounds},
        {"MainWindow/WindowPos",
         [](velk::plistDict &root) {
             storeMainWindowEntry(root);
             velk::plistDict &entry = root.child(QStringLiteral("MainWindow"));
             entry.Remove(QStringLiteral("WindowPos"));
             entry.AddArray(QStringLiteral("WindowPos"));
         },
         designBounds},
        {"MainWindow/WindowPos/left", windowPos("left", QStringLiteral("ten")), designBounds},
        {"MainWindow/WindowPos/top", windowPos("top", QStringLiteral("")), designBounds},
        {"MainWindow/WindowPos/width", windowPosNumber("width", 0), designBounds},
        {"MainWindow/WindowPos/height", windowPos("height", QStringLiteral("669px")), designBounds},
        {"MainWindow/WindowPos/height", windowPosNumber("height", -650), designBounds},
        {"Last Prefs TabPanel used/prefsTabPanel",
         number("Last Prefs TabPanel used", "prefsTabPanel", 4),
         [] { EXPECT_EQ(prefsModule::myPrefsTabPanel, 0); }},
        {"sortPrefsLastSelected/sortPrefsTabPanel",
         number("sortPrefsLastSelected", "sortPrefsTabPanel", 3),
         [] { EXPECT_EQ(prefsModule::mySortPrefsTabPanel, 0); }},
        {"sortPrefsLastSelected/sortPrefsPagePanel",
         number("sortPrefsLastSelected", "sortPrefsPagePanel", -1),
         [] { EXPECT_EQ(prefsModule::mySortPrefsPagepanel, 0); }},
        {"sortPrefsLastSelected/SortPrefsConstraintChoicesRow",
         number("sortPrefsLastSelected", "SortPrefsConstraintChoicesRow", 15),
         [] { EXPECT_EQ(prefsModule::mySortPrefsConstrainChoicesRow, 0); }},
        {"sortPrefsLastSelected/SortPrefsPointsChoicesRow",
         text("sortPrefsLastSelected", "SortPrefsPointsChoicesRow", QStringLiteral("2")),
         [] { EXPECT_EQ(prefsModule::mySortPrefsPointsChoicesRow, 0); }},
        // The sort keys and the grouping of the list
        {"sortParameters", text(nullptr, "sortParameters", QStringLiteral("Pay")),
         [] { EXPECT_TRUE(VelkGlobals::sortSortItems.isEmpty()); }},
        {"sortParameters/sortList", text("sortParameters", "sortList", QStringLiteral("Pay")),
         [] { EXPECT_TRUE(VelkGlobals::sortListItems.isEmpty()); }},
        {"sortParameters/sortSort", text("sortParameters", "sortSort", QStringLiteral("Pay")),
         [] { EXPECT_TRUE(VelkGlobals::sortSortItems.isEmpty()); }},
        {"sortParameters/ReserveLineCheckBox", number("sortParameters", "ReserveLineCheckBox", 1),
         [] { EXPECT_FALSE(prefsModule::myReserveCheckBox); }},
        {"sortParameters/BlankLineCheckBox",
         text("sortParameters", "BlankLineCheckBox", QStringLiteral("true")),
         [] { EXPECT_FALSE(prefsModule::myBlankLineCheckbox); }},
        {"sortParameters/BlankLockedLineCheckbox",
         [](velk::plistDict &root) {
             velk::plistDict &sort = root.child(QStringLiteral("sortParameters"));
             sort.SetBoolean(QStringLiteral("BlankLineCheckBox"), true);
             sort.SetBoolean(QStringLiteral("BlankLockedLineCheckBox"), true);
         },
         [] {
             EXPECT_TRUE(prefsModule::myBlankLineCheckbox);
             EXPECT_FALSE(prefsModule::myBlankLockedLineCheckbox);
         }},
        // The limits of every transfer, each at its default (60 s, 600 s,
        // 1 MiB, 256 MiB), not at the end of its range
        {"makerServices/transferTimeLimit", service("transferTimeLimit", 2147483647.0),
         [] { EXPECT_EQ(prefsModule::myTransferTimeLimit, 60); }},
        {"makerServices/downloadTimeLimit", service("downloadTimeLimit", 1e9),
         [] { EXPECT_EQ(prefsModule::myDownloadTimeLimit, 600); }},
        {"makerServices/answerSizeLimit", service("answerSizeLimit", 1e15),
         [] { EXPECT_EQ(prefsModule::myAnswerSizeLimit, 1048576); }},
        {"makerServices/downloadSizeLimit", service("downloadSizeLimit", 9223372036854775807.0),
         [] { EXPECT_EQ(prefsModule::myDownloadSizeLimit, 268435456); }},
    };
    const QString prefix =
        QStringLiteral("Some settings in your settings file could not be used and start at "
                       "their defaults: ");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names);
        deleteAllWindows();
        application.reset();
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
        QFile::remove(settingsFile());
        {
            velk::plist document(settingsFile());
            c.damage(document.root());
            document.Save();
            ASSERT_FALSE(document.error) << document.errorMessage.toStdString();
        }
        const QByteArray written = velktest::readFile(settingsFile());
        application = std::make_unique<app>();
        application->Event_Open();

        MainWindow *main = MainWindow::openInstance();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        const QList<velk::Message> shown = velk::Messages::takeShown();
        QStringList texts;
        for (const velk::Message &m : shown)
            texts.append(m.text);
        ASSERT_EQ(shown.size(), 2) << texts.join(u'|').toStdString();
        EXPECT_EQ(shown[0].text, prefix + QString::fromLatin1(c.names) + u'.');
        EXPECT_TRUE(shown[0].caution);
        const QString kept = settingsFile() + QStringLiteral(".damaged");
        EXPECT_EQ(shown[0].detail,
                  QStringLiteral("The damaged file is kept as ") + QDir::toNativeSeparators(kept));
        EXPECT_EQ(velktest::readFile(kept), written);
        QFile::remove(kept);
        EXPECT_EQ(shown[1].text, QStringLiteral("No bid data files found."));
        c.atDefault();

        // The next save writes a file every setting of which is used.
        main->close();
        velk::plist reread(settingsFile());
        EXPECT_EQ(prefsModule::loadPrefsFromPlist(reread.root()), QStringList());
    }
}

// A damaged file that kept the last title but lost the package it names
// opens no month: the window names none either.
TEST_F(StartupTest, WithoutAMonthTheTitleNamesNoneWhateverTheSettingsRemember)
{
    const QByteArray whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>MainWindow</key>\n\t<dict>\n"
                             "\t\t<key>windowName</key>\n"
                             "\t\t<string>ATL Captain March 2010</string>\n"
                             "\t</dict>\n"
                             "\t<key>lastBidFileOpened</key>\n\t<string>CDATL3.737</string>\n"
                             "</dict>\n</plist>\n";
    const QByteArray cut = whole.left(whole.indexOf("\t<key>lastBidFileOpened"));
    for (const QByteArray &bytes : {cut, whole}) {
        deleteAllWindows();
        application.reset();
        prefsModule::resetToInitialValues();
        velktest::writeFile(settingsFile(), bytes);
        application = std::make_unique<app>();
        application->Event_Open();
        MainWindow *main = MainWindow::openInstance();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->windowTitle(), QStringLiteral(" Velk"));
        EXPECT_EQ(main->ListBox1->ListCount(), 0);
        shownTexts();
    }
    QFile::remove(settingsFile() + QStringLiteral(".damaged"));
}

// A download that a Velk did not live to finish leaves its folder in the
// data root; the next start removes it, and only it.
TEST_F(StartupTest, TheFolderOfADownloadLeftUnfinishedIsRemovedAtTheNextStart)
{
    const QString root = velk::dataRoot();
    ASSERT_TRUE(QDir().mkpath(root));
    QTemporaryDir outside;
    velktest::writeFile(outside.filePath(QStringLiteral("Sort Order")), "elsewhere");
    QString left;
    {
        // Killed mid-download: the folder stays, held by no Velk.
        velk::StagingFolder staging(root);
        ASSERT_TRUE(staging.isValid());
        staging.setAutoRemove(false);
        left = staging.path();
        velktest::writeFile(left + QStringLiteral("/CDATL3.737"), "half an archive");
        velktest::writeFile(left + QStringLiteral("/deeper/TRIPS"), "pairings");
        ASSERT_TRUE(QFile::link(outside.path(), left + QStringLiteral("/out")));
    }
    // A download under way in another Velk.
    const velk::StagingFolder running(root);
    ASSERT_TRUE(running.isValid());
    // Look-alikes: a link of that name, other names, a file.
    const QStringList others = {
        QStringLiteral(".velk-download-Zz9Zz9"), QStringLiteral(".velk-download-abc"),
        QStringLiteral(".velk-download-abcdef7"), QStringLiteral("velk-download-abcdef"),
        QStringLiteral(".velk-download-qwerty")};
    ASSERT_TRUE(QFile::link(outside.path(), root + u'/' + others[0]));
    for (const QString &name : others.mid(1, 3))
        velktest::writeFile(root + u'/' + name + QStringLiteral("/README"), "kept");
    velktest::writeFile(root + u'/' + others[4], "kept");

    application->Event_Open();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo(running.path()).isDir());
    for (const QString &name : others)
        EXPECT_TRUE(QFileInfo::exists(root + u'/' + name)) << name.toStdString();
    EXPECT_EQ(velktest::readFile(outside.filePath(QStringLiteral("Sort Order"))),
              QByteArray("elsewhere"));
    EXPECT_TRUE(QFileInfo::exists(outside.path()));
}

// What a Velk killed midway left is settled at the next start as the work
// would have gone on: hotel data and an earlier update set aside in its
// staging folder go back where nothing took their place, or go where the new
// ones did (a file of the pilot's in "temp" staying); a package set aside
// goes to the Trash where the new one took its place; the part of an update
// archive and the copies of files being saved go, but not one a running Velk
// is writing. The pilot's own files that only look like these stay.
TEST_F(StartupTest, AStartSettlesWhatAVelkEndedMidwayLeftAndNothingElse)
{
    const QString root = velk::dataRoot();
    const QString settings = velk::preferencesFolder();
    const QStringList before = {
        // Set aside, and nothing took the place.
        ".velk-download-Ab12Cd/set-aside-to-go/Mar11DrevDatFiles/PATL03.dat=old hotels",
        // Set aside, and the new data took the place.
        ".velk-download-Cd34Ef/set-aside-to-go/May11DrevDatFiles/PATL05.dat=old hotels",
        "May11DrevDatFiles/PATL05.dat=new hotels",
        ".velk-download-Ef56Gh/set-aside-to-join/temp/Velk.app/velk=old program",
        ".velk-download-Ef56Gh/set-aside-to-join/temp/notes.txt=his notes",
        "temp/Velk.app/velk=new program",
        // A package set aside, and the new one took its place.
        ".velk-download-Gh78Ij/set-aside-for-trash/CDATL2.737 (replaced 2026-01-02 "
        "10.00.00)/Sort Order=replaced",
        "CDATL2.737/PS=new",
        // Parts of files being written, one of them by a running Velk.
        "Velk.zip.download=part",
        "CDATL3.737/.Sort Order.velk-save-Ab12Cd=copy",
        "CDATL3.737/.Overlap Data.velk-save-Writes=being written",
        "Calendars/.Velk.ics.velk-save-000000=copy",
        // The pilot's own.
        "CDATL3.737/Sort Order=order",
        "CDATL3.737/Sort Order.backup=his",
        "CDATL3.737/Sort Order.velk-save-Ab12Cd=his",
        "Jun11DrevDatFiles.older/PATL06.dat=his",
        "Velk.zip=whole",
        "notes.download=his",
    };
    velktest::putFiles(root, before);
    for (const char *name : {".Velk.plist.velk-save-Xy34Zw", "Velk.plist.backup"})
        velktest::writeFile(settings + u'/' + QLatin1String(name), "copy");
    const QString written = root + QStringLiteral("/CDATL3.737/.Overlap Data.velk-save-Writes");
    const int writing = ::open(QFile::encodeName(written).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    // Held as a Velk holds a file it writes: a lock on the whole file.
    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(writing, F_OFD_SETLK, &whole), 0);

    application->Event_Open();
    ::close(writing);

    EXPECT_EQ(velktest::filesUnder(root),
              (QStringList{
                  ".velk-download.lock=",
                  "CDATL2.737/PS=new",
                  "CDATL3.737/.Overlap Data.velk-save-Writes=being written",
                  "CDATL3.737/Sort Order.backup=his",
                  "CDATL3.737/Sort Order.velk-save-Ab12Cd=his",
                  "CDATL3.737/Sort Order=order",
                  "Jun11DrevDatFiles.older/PATL06.dat=his",
                  "Mar11DrevDatFiles/PATL03.dat=old hotels",
                  "May11DrevDatFiles/PATL05.dat=new hotels",
                  "Velk.zip=whole",
                  "notes.download=his",
                  "temp/Velk.app/velk=new program",
                  "temp/notes.txt=his notes",
              }));
    EXPECT_TRUE(shownTexts().contains(
        QStringLiteral("The earlier package CDATL2.737 that New Bid replaced, with its bid order, "
                       "was moved to the Trash.")));
    // Besides the settings file this first start made.
    EXPECT_EQ(velktest::filesUnder(settings).filter(QStringLiteral("Velk.plist.")),
              QStringList{"Velk.plist.backup=copy"});
    QFile::remove(settings + QStringLiteral("/Velk.plist.backup"));
    QDir(velk::trashFolder()).removeRecursively();
}

// The pilot's own folders under the names a Velk once set things aside
// under come through a start whole and under their names, and nothing is
// said of them: his backup of a month's hotel data beside it or alone, his
// "temp.old" beside "temp", a folder of his ending in ".download", a copy of
// a package he kept or restored from the Trash, beside the package or alone.
TEST_F(StartupTest, ThePilotsFoldersOfNamesVelkOnceSetThingsAsideUnderComeThroughAStartWhole)
{
    const struct
    {
        const char *name;
        QStringList files;
    } cases[] = {
        {"a backup of hotel data beside it",
         {"Feb27DrevDatFiles.old/PATL02.dat=his backup", "Feb27DrevDatFiles/PATL02.dat=now"}},
        {"a backup of hotel data alone", {"Feb27DrevDatFiles.old/PATL02.dat=his backup"}},
        {"temp.old beside temp",
         {"temp.old/notes.txt=his old notes", "temp.old/only.txt=only there",
          "temp/notes.txt=his notes"}},
        {"a folder of hotel data ending in .download",
         {"Apr27DrevDatFiles.download/PATL04.dat=his",
          "Apr27DrevDatFiles.download/Apr27DrevDatFiles.zip.download=his"}},
        {"a package kept aside beside the package",
         {"CDATL2.737 (replaced 2026-01-02 10.00.00)/Sort Order=kept",
          "CDATL2.737/Sort Order=now"}},
        {"a package kept aside alone",
         {"CDATL2.737 (replaced 2026-01-02 10.00.00)/Sort Order=kept"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QDir(velk::trashFolder()).removeRecursively();
        const QString root = velk::dataRoot();
        velktest::putFiles(root, c.files);

        application->Event_Open();

        QStringList files = c.files;
        files.sort();
        EXPECT_EQ(velktest::filesUnder(root), files);
        EXPECT_FALSE(QFileInfo::exists(velk::trashFolder() + QStringLiteral("/files")));
        for (const velk::Message &told : velk::Messages::takeShown()) {
            for (const QString &said : {told.text, told.detail}) {
                EXPECT_FALSE(said.contains(QStringLiteral("replaced")) ||
                             said.contains(QStringLiteral("Trash")) ||
                             said.contains(QStringLiteral("DrevDatFiles")) ||
                             said.contains(QStringLiteral("temp")))
                    << said.toStdString();
            }
        }
    }
}

// The calendars folder is found in any letter case, as the calendar export
// writes into it: a copy left there by a save that never ended goes at the
// next start, and the calendar stays.
TEST_F(StartupTest, ASaveCopyLeftInACalendarsFolderOfAnyCaseGoesAtTheNextStart)
{
    const QString root = velk::dataRoot();
    velktest::putFiles(
        root, {"calendars/Velk.ics=his calendar", "calendars/.Velk.ics.velk-save-000000=copy"});

    application->Event_Open();

    EXPECT_EQ(velktest::filesUnder(root + QStringLiteral("/calendars")),
              QStringList{"Velk.ics=his calendar"});
}

// A settings file kept among the pilot's dotfiles and linked in is saved
// through the link, its copy beside the file it leads to: a copy a save that
// never ended left there goes at the next start, and one a running Velk is
// writing stays, as does every file of his there. Another program's link in
// the settings folder is never followed: what lies beside its file stays,
// even under a name like a copy's, and so does such a name in the settings
// folder itself.
TEST_F(StartupTest, ASaveCopyLeftBesideTheFileALinkedSettingsFileLeadsToGoesAtTheNextStart)
{
    QTemporaryDir dotfiles;
    const QString kept = dotfiles.filePath(QStringLiteral("velk.plist"));
    ASSERT_TRUE(QFile::link(kept, settingsFile()));
    writeSettings(QString());
    ASSERT_TRUE(QFileInfo(kept).isFile());
    velktest::putFiles(dotfiles.path(),
                       {".velk.plist.velk-save-Ab12Cd=copy",
                        ".velk.plist.velk-save-Writes=being written", ".zshrc.velk-save-Ab12Cd=his",
                        "zshrc=his", "mimeapps.list=his", ".mimeapps.list.velk-save-Ab12Cd=his"});
    // Another program's file linked into the settings folder, and a name
    // there that only looks like a copy of Velk's.
    ASSERT_TRUE(QFile::link(dotfiles.filePath(QStringLiteral("mimeapps.list")),
                            velk::preferencesFolder() + QStringLiteral("/mimeapps.list")));
    velktest::writeFile(
        velk::preferencesFolder() + QStringLiteral("/.mimeapps.list.velk-save-Ab12Cd"), "his");
    const QString written = dotfiles.filePath(QStringLiteral(".velk.plist.velk-save-Writes"));
    const int writing = ::open(QFile::encodeName(written).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    ASSERT_EQ(velk::lockWhole(writing), velk::Locked::Held);

    application->Event_Open();
    ::close(writing);

    EXPECT_EQ(
        velktest::filesUnder(dotfiles.path()).filter(QStringLiteral("velk-save")),
        (QStringList{".mimeapps.list.velk-save-Ab12Cd=his",
                     ".velk.plist.velk-save-Writes=being written", ".zshrc.velk-save-Ab12Cd=his"}));
    EXPECT_EQ(velktest::readFile(velk::preferencesFolder() +
                                 QStringLiteral("/.mimeapps.list.velk-save-Ab12Cd")),
              "his");
    EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink());
    EXPECT_TRUE(QFileInfo(kept).isFile());
    EXPECT_TRUE(QFileInfo::exists(dotfiles.filePath(QStringLiteral("zshrc"))));
}

// On a disk that locks nothing, the copies a save leaves say which Velk made
// them: a start removes those of a Velk that has ended (a process that no
// longer runs, in this boot, machine and namespace), in the settings folder
// and in a package folder, and keeps those of a running Velk, of another
// machine sharing the home, of another pid namespace, and of no known maker.
TEST_F(StartupTest, OnADiskThatLocksNothingTheSaveCopiesOfAnEndedVelkGoAtTheNextStart)
{
    const QStringList running = velk::thisMakerRecord().split(u'_');
    ASSERT_EQ(running.size(), 6);
    const auto maker = [&running](int field, const QString &value) {
        QStringList record = running;
        record[field] = value;
        return record.join(u'_');
    };
    QString otherMachine = running[0];
    otherMachine[0] = otherMachine[0] == u'0' ? u'1' : u'0';
    // No process has a number above the largest the kernel gives.
    const QString ended = maker(3, QStringLiteral("4194305"));
    const QString root = velk::dataRoot();
    const QString settings = velk::preferencesFolder();
    const QStringList kept = {
        ".Sort Order.velk-save-" + running.join(u'_') + "_Bc23De=being written",
        ".Sort Order.velk-save-" + maker(0, otherMachine) + "_Cd34Ef=another machine's",
        ".Sort Order.velk-save-" + maker(2, running[2] + u'7') + "_De45Fg=a sandbox's",
        QStringLiteral(".Sort Order.velk-save-Ef56Gh=unknown"),
        QStringLiteral("Sort Order=order"),
    };
    QStringList files = kept;
    files.append(".Sort Order.velk-save-" + ended + "_Ab12Cd=left");
    files.append(".Overlap Data.velk-save-" + maker(4, running[4] + u'1') + "_Ab12Cd=left");
    velktest::putFiles(root + QStringLiteral("/CDATL3.737"), files);
    const QString settingsCopy = settings + "/.Velk.plist.velk-save-" + ended + "_Fg67Hi";
    velktest::writeFile(settingsCopy, "left");

    {
        const velktest::LocksRefused refused(velktest::LocksRefused::Where::Everywhere);
        application->Event_Open();
    }

    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(velktest::filesUnder(root + QStringLiteral("/CDATL3.737")), expected);
    EXPECT_FALSE(QFileInfo::exists(settingsCopy));
}

namespace {

// Starts Velk as the program starts on a profile that `layOut` lays out
// with links into `disk`, its server stopped: its window opens (or the
// question a first start asks in one), and one request to end from outside
// ends it within a few seconds, whether it comes once the window is open or
// during the start.
void startAndEndBesideAStoppedDisk(const velktest::FuseDisk &disk,
                                   const std::function<void(const QString &)> &layOut)
{
    // A start and an end take well under this on a loaded machine; a
    // disk that does not answer holds them for good.
    constexpr int kFewSeconds = 20000;
    for (const bool windowOpen : {true, false}) {
        SCOPED_TRACE(windowOpen ? "ended once its window is open" : "ended during its start");
        QTemporaryDir profile;
        ASSERT_TRUE(QDir().mkpath(profile.filePath(QStringLiteral("config"))));
        layOut(profile.path());
        ASSERT_EQ(::kill(pid_t(disk.processId()), SIGSTOP), 0);
        // Answering again before anything here looks at the disk.
        const auto answer = qScopeGuard([&disk] { ::kill(pid_t(disk.processId()), SIGCONT); });

        QProcess velk;
        velk.setProcessEnvironment(velktest::profileEnvironment(profile.path()));
        velk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        velk.start(QStringLiteral(VELK_ENDFROMOUTSIDE), {QStringLiteral("start")});
        ASSERT_TRUE(velk.waitForStarted());
        const auto end = qScopeGuard([&velk] {
            if (velk.state() != QProcess::NotRunning) {
                velk.kill();
                velk.waitForFinished();
            }
        });
        QDeadlineTimer bound(kFewSeconds);
        if (windowOpen) {
            // Its first window, or the question a first start asks in one.
            while (!velk.canReadLine() && !bound.hasExpired() && velk.state() == QProcess::Running)
                velk.waitForReadyRead(int(std::max<qint64>(bound.remainingTime(), 1)));
            const QByteArray first = velk.readLine().trimmed();
            ASSERT_TRUE(first == "started" || first.startsWith("asked ")) << first.constData();
        } else {
            while (!velktest::holdsSignal(velk.processId(), SIGTERM) && !bound.hasExpired())
                QThread::msleep(10);
            ASSERT_TRUE(velktest::holdsSignal(velk.processId(), SIGTERM));
        }
        ::kill(pid_t(velk.processId()), SIGTERM);
        EXPECT_TRUE(velk.waitForFinished(kFewSeconds));
        EXPECT_EQ(velk.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velk.exitCode(), 0);
    }
}

} // namespace

// The settings folder is shared with other programs: one of them keeps a
// file there as a link to a disk that no longer answers (its server
// stopped), and a link to a folder of that disk. Velk never looks at them:
// its window opens, and one request to end from outside ends it within a
// few seconds, whether it comes once the window is open or during the
// start; what lies on that disk stays, a name like a copy's beside the other
// program's file too.
TEST(StartOutside, ALinkOfAnotherProgramToADiskThatDoesNotAnswerHoldsNeitherTheStartNorAnEnd)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    velktest::putFiles(disk.path(),
                       {"dotfiles/mimeapps.list=his",
                        "dotfiles/.mimeapps.list.velk-save-Ab12Cd=his", "share/notes.txt=his"});
    startAndEndBesideAStoppedDisk(disk, [&disk](const QString &profile) {
        ASSERT_TRUE(QFile::link(disk.path() + QStringLiteral("/dotfiles/mimeapps.list"),
                                profile + QStringLiteral("/config/mimeapps.list")));
        ASSERT_TRUE(QFile::link(disk.path() + QStringLiteral("/share"),
                                profile + QStringLiteral("/config/netdisk")));
    });
    EXPECT_EQ(velktest::filesUnder(disk.path()),
              (QStringList{"dotfiles/.mimeapps.list.velk-save-Ab12Cd=his",
                           "dotfiles/mimeapps.list=his", "share/notes.txt=his"}));
}

// An old month kept on a network disk and linked into the Velk folder, and
// another link of the pilot's there, to a disk that no longer answers: the
// start looks at neither, its window opens and one request to end from
// outside ends it; what lies on that disk stays, a left copy's name in the
// linked month too.
TEST(StartOutside, ALinkInTheVelkFolderToADiskThatDoesNotAnswerHoldsNeitherTheStartNorAnEnd)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QStringList onDisk{"CDATL5.737/.Sort Order.velk-save-Ab12Cd=old copy",
                             "CDATL5.737/Sort Order=old order", "CDATL5.737/TRIPS=old month",
                             "share/notes.txt=his"};
    velktest::putFiles(disk.path(), onDisk);
    startAndEndBesideAStoppedDisk(disk, [&disk](const QString &profile) {
        const QString root = profile + QStringLiteral("/data/Velk");
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QFile::link(disk.path() + QStringLiteral("/CDATL5.737"),
                                root + QStringLiteral("/CDATL5.737")));
        for (const char *name :
             {"Old hotel data", "Nov09DrevDatFiles", "Calendars", "temp",
              "CDATL4.737 (replaced 2010-01-01 10.00.00)", "Velk.zip", "Hotlist.pdf"})
            ASSERT_TRUE(QFile::link(disk.path() + QStringLiteral("/share"),
                                    root + u'/' + QLatin1String(name)));
    });
    EXPECT_EQ(velktest::filesUnder(disk.path()), onDisk);
}

// An old month of the Velk folder whose bid order is a link into a disk
// that no longer answers (a copy a save left beside the file it leads to):
// the start looks at that link by its name alone, its window opens and one
// request to end from outside ends it; what lies on that disk stays.
TEST(StartOutside, AnOldMonthsBidOrderLinkedToADiskThatDoesNotAnswerHoldsNeitherTheStartNorAnEnd)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QStringList onDisk{"orders/.Sort Order.velk-save-Ab12Cd=old copy",
                             "orders/Sort Order=old order"};
    velktest::putFiles(disk.path(), onDisk);
    startAndEndBesideAStoppedDisk(disk, [&disk](const QString &profile) {
        const QString month = profile + QStringLiteral("/data/Velk/CDATL4.737");
        velktest::writeFile(month + QStringLiteral("/TRIPS"), "old month");
        ASSERT_TRUE(QFile::link(disk.path() + QStringLiteral("/orders/Sort Order"),
                                month + QStringLiteral("/Sort Order")));
    });
    EXPECT_EQ(velktest::filesUnder(disk.path()), onDisk);
}

// The month the settings name to open is kept on a network disk that no
// longer answers, linked into the Velk folder: the start asks that disk a
// short while only, says so, and its window opens without a month.
TEST_F(StartupTest, AMonthToOpenLinkedToADiskThatDoesNotAnswerIsToldNotWaitedFor)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    ASSERT_TRUE(QDir().mkpath(velk::dataRoot()));
    ASSERT_TRUE(velktest::linkMonthAndFolderFrom(disk, velk::dataRoot()));
    writeSettings(QStringLiteral("CDATL5.737"));
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(20));
        ASSERT_TRUE(stopped.stopped());
        application->Event_Open();
        EXPECT_FALSE(stopped.outlasted()) << "the start waited on the disk";
    }
    EXPECT_EQ(shownTexts(), QStringList{"The bid month CDATL5.737 cannot be opened: the disk it "
                                        "is kept on does not answer."});
    MainWindow *main = MainWindow::openInstance();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), QStringLiteral(" Velk"));
    EXPECT_EQ(velktest::filesUnder(disk.path()),
              (QStringList{"CDATL5.737/TRIPS=old month", "share/notes.txt=his"}));
}

// A month's bid order kept in another folder and linked in has its save
// copies beside the file the link leads to. The start looks for them only
// for the month it opens, whose copy left there goes; another month's link
// is not followed, and what lies beside its file stays.
TEST_F(StartupTest, OnlyTheMonthBeingOpenedIsLookedAtThroughTheLinkOfItsBidOrder)
{
    const QString root = velk::dataRoot();
    QTemporaryDir orders;
    velktest::putFiles(orders.path(),
                       {"march/Sort Order=march order", "march/.Sort Order.velk-save-Ab12Cd=left",
                        "april/Sort Order=april order", "april/.Sort Order.velk-save-Cd34Ef=left"});
    velktest::putFiles(root, {"CDATL3.737/TRIPS=month", "CDATL4.737/TRIPS=month"});
    ASSERT_TRUE(QFile::link(orders.filePath(QStringLiteral("march/Sort Order")),
                            root + QStringLiteral("/CDATL3.737/Sort Order")));
    ASSERT_TRUE(QFile::link(orders.filePath(QStringLiteral("april/Sort Order")),
                            root + QStringLiteral("/CDATL4.737/Sort Order")));
    writeSettings(QStringLiteral("cdatl3.737"));

    application->Event_Open();

    EXPECT_EQ(velktest::filesUnder(orders.path()),
              (QStringList{"april/.Sort Order.velk-save-Cd34Ef=left",
                           "april/Sort Order=april order", "march/Sort Order=march order"}));
}

// A month kept in another folder, its folder linked into the Velk folder, on
// a disk that locks nothing: the start that opens it removes the copy a
// save of a Velk that has ended left in it, and keeps the one a running
// Velk (this one) writes, each known by the record of its maker; another
// month linked in the same way is not looked at, and its copy stays.
TEST_F(StartupTest, TheMonthOpenedThroughALinkOfItsFolderLosesTheCopiesOfAnEndedVelk)
{
    const QString running = velk::thisMakerRecord();
    QStringList ended = running.split(u'_');
    ASSERT_EQ(ended.size(), 6);
    // No process has a number above the largest the kernel gives.
    ended[3] = QStringLiteral("4194305");
    const QString left = ".velk-save-" + ended.join(u'_') + "_Ab12Cd=left";
    const QString writing = ".velk-save-" + running + "_Bc23De=being written";
    QTemporaryDir months;
    velktest::putFiles(months.path(), {"march/TRIPS=month", "march/.Overlap Data" + left,
                                       "march/.Sort Order" + writing, "april/TRIPS=month",
                                       "april/.Overlap Data" + left});
    const QString root = velk::dataRoot();
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QFile::link(months.filePath(QStringLiteral("march")),
                            root + QStringLiteral("/CDATL3.737")));
    ASSERT_TRUE(QFile::link(months.filePath(QStringLiteral("april")),
                            root + QStringLiteral("/CDATL4.737")));
    writeSettings(QStringLiteral("cdatl3.737"));
    {
        const velktest::LocksRefused refused(velktest::LocksRefused::Where::Everywhere);
        application->Event_Open();
    }
    EXPECT_EQ(velktest::filesUnder(months.path()),
              (QStringList{"april/.Overlap Data" + left, "april/TRIPS=month",
                           "march/.Sort Order" + writing, "march/TRIPS=month"}));
}

// A move into the Trash on a disk that cannot rename without the risk of
// replacing (played here) that ended after it made the empty folder under
// the entry's name and before the rename leaves that folder and its note:
// the next start removes both, and keeps the pilot's empty folder that Velk
// moved there whole; the package then goes to the Trash under its own name.
TEST_F(StartupTest, AStartRemovesTheEmptyFolderAMoveIntoTheTrashLeftBeforeItsRenameAndNoOther)
{
    struct Ended
    {
    };
    const QString root = velk::dataRoot();
    const QString trash = velk::trashFolder();
    velktest::putFiles(root, {"CDATL3.737/Sort Order=order"});
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Jan11DrevDatFiles")));
    std::optional<velktest::PlayedDiskEvents> disk;
    disk.emplace().noReplaceRefused = true;
    EXPECT_TRUE(velk::moveToTrash(root + QStringLiteral("/Jan11DrevDatFiles")).moved);
    // Ends there as a kill would: every file it holds is closed on the way.
    std::optional<velktest::PlayedDiskEvents> ended;
    ended.emplace().onReserved = [](const QString &) { throw Ended{}; };
    EXPECT_THROW(velk::moveToTrash(root + QStringLiteral("/CDATL3.737")), Ended);
    ended.reset();
    disk.reset();
    const auto namesIn = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    };
    ASSERT_EQ(namesIn(trash + QStringLiteral("/files")),
              (QStringList{"CDATL3.737", "Jan11DrevDatFiles"}));

    application->Event_Open();

    EXPECT_EQ(namesIn(trash + QStringLiteral("/files")), QStringList{"Jan11DrevDatFiles"});
    EXPECT_EQ(namesIn(trash + QStringLiteral("/info")), QStringList{"Jan11DrevDatFiles.trashinfo"});
    EXPECT_EQ(velktest::filesUnder(root + QStringLiteral("/CDATL3.737")),
              QStringList{"Sort Order=order"});
    EXPECT_EQ(velk::moveToTrash(root + QStringLiteral("/CDATL3.737")).name,
              QStringLiteral("CDATL3.737"));
    QDir(trash).removeRecursively();
}

// The column count is how many of the pilot's columns the list shows: a
// count below his list shows its first columns (none: the default set), and
// only a count above the list, which cannot be shown, is refused. Quit keeps
// his list as he made it.
TEST_F(StartupTest, AColumnCountBelowItsListShowsItsFirstColumnsAndQuitKeepsTheList)
{
    const QStringList mine{"Line", "Pay", "Points", "Lock", "TAFB"};
    const QStringList defaultColumns{"Cnst",  "Ord",  "Line", "Lock", "A/P", "Off",
                                     "Trips", "T234", "Chgs", "Blk",  "Pay"};
    const struct
    {
        int count;
        QStringList shown;   // the line list's headings
        QStringList offered; // the Columns tab's selected headings
        QStringList told;    // the settings named as unusable
        int stored;          // the count in the file after Quit
    } cases[] = {
        {3, {"Cnst", "Line", "Pay", "Points"}, {"Line", "Pay", "Points"}, {}, 3},
        {5, {"Cnst", "Line", "Pay", "Points", "Lock", "TAFB"}, mine, {}, 5},
        {0, defaultColumns, defaultColumns.mid(1), {}, 0},
        {-1, defaultColumns, defaultColumns.mid(1), {}, -1},
        {6, defaultColumns, defaultColumns.mid(1), {"columnsDesiredListCount"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        deleteAllWindows();
        application.reset();
        prefsModule::resetToInitialValues();
        QFile::remove(settingsFile());
        QFile::remove(settingsFile() + QStringLiteral(".damaged"));
        {
            velk::plist document(settingsFile());
            columns("columnsDesired", mine, "columnsDesiredListCount", c.count)(document.root());
            document.Save();
        }
        application = std::make_unique<app>();
        prefsWindow::install(*application);
        application->Event_Open();
        QStringList unusable;
        for (const velk::Message &m : velk::Messages::takeShown()) {
            if (m.text.startsWith(QStringLiteral("Some settings")))
                unusable.append(m.text);
        }
        EXPECT_EQ(unusable, c.told.isEmpty()
                                ? QStringList()
                                : QStringList{QStringLiteral("Some settings in your settings file "
                                                             "could not be used and start at "
                                                             "their defaults: ") +
                                              c.told.join(QStringLiteral(", ")) + u'.'});
        EXPECT_EQ(headings(*MainWindow::openInstance()->ListBox1), c.shown);

        application->dispatch(QStringLiteral("EditPreferences"));
        prefsWindow *prefs = prefsWindow::openInstance();
        ASSERT_NE(prefs, nullptr);
        QStringList offered;
        for (int row = 0; row < prefs->columnsDesired()->ListCount(); ++row)
            offered.append(prefs->columnsDesired()->Cell(row, 0));
        EXPECT_EQ(offered, c.offered);
        prefs->close();

        application->dispatch(QStringLiteral("FileQuit"));
        velk::plist reread(settingsFile());
        QStringList stored;
        reread.root().GetList(QStringLiteral("columnsDesired"), stored, 0);
        EXPECT_EQ(stored, mine);
        EXPECT_EQ(reread.root().GetInteger(QStringLiteral("columnsDesiredListCount")), c.stored);
    }
    QFile::remove(settingsFile() + QStringLiteral(".damaged"));
}

// The start's question about a month that is not there stands over the
// main window, shown first, and holds it: a click into the window leaves
// the question in front, and neither the window's menus nor its shortcuts
// run a command until it is answered. Cancel leaves everything as it was.
TEST_F(StartupTest, TheStartsQuestionStaysOverTheMainWindowAndHoldsItsMenus)
{
    const struct
    {
        const char *name;
        QStringList items;
        const char *question;
    } cases[] = {
        {"a month gone",
         {QStringLiteral("CDATL3.737/TRIPS"), QStringLiteral("Mar10DrevDatFiles/HOTELS")},
         "Would you like to open an existing bid month or new month?"},
        {"no month at all", {}, "No bid data files found."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        deleteAllWindows();
        application.reset();
        prefsModule::resetToInitialValues();
        QDir(velk::dataRoot()).removeRecursively();
        QDir().mkpath(velk::dataRoot());
        for (const QString &item : c.items)
            velktest::writeFile(velk::dataRoot() + u'/' + item, "x");
        writeSettings(QStringLiteral("CDATL5.737"));
        const QStringList rootBefore =
            QDir(velk::dataRoot())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        application = std::make_unique<app>();
        QStringList commands;
        QObject::connect(&application->menuBar(), &MenuBar1::itemChosen,
                         [&commands](const QString &name) { commands.append(name); });

        struct
        {
            QString text;
            bool overMain = false;
            bool mainShown = false;
            bool frontAfterClick = false;
            bool noMenuUp = false;
            bool mainOpenAfterKeys = false;
        } seen;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            MainWindow *main = MainWindow::openInstance();
            if (!box || !box->isVisible() || !main)
                return;
            answer.stop();
            seen.text = box->text();
            seen.overMain = box->parentWidget() == main;
            seen.mainShown = main->isVisible() && main->windowHandle();
            if (seen.mainShown) {
                // A click into the line list, then on the File menu's title.
                QWindow *window = main->windowHandle();
                QTest::mouseClick(window, Qt::LeftButton, {},
                                  main->ListBox1->mapTo(main, main->ListBox1->rect().center()));
                QMenuBar *bar = main->menuBar();
                QTest::mouseClick(
                    window, Qt::LeftButton, {},
                    bar->mapTo(main, bar->actionGeometry(bar->actions().first()).center()));
                QCoreApplication::processEvents();
                seen.frontAfterClick =
                    QApplication::activeWindow() == box && QApplication::activeModalWidget() == box;
                seen.noMenuUp = QApplication::activePopupWidget() == nullptr;
                // Close Window's shortcut, typed into the main window.
                QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
                QCoreApplication::processEvents();
                seen.mainOpenAfterKeys = MainWindow::openInstance() == main && main->isVisible();
            }
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QStringLiteral("Cancel"))
                    button->click();
            }
        });
        answer.start(10);
        velk::Messages::stopCapture();
        velk::installMessageBoxPresenter();
        application->Event_Open();
        velk::Messages::setPresenter({});
        velk::Messages::startCapture();
        answer.stop();

        EXPECT_EQ(seen.text, QString::fromLatin1(c.question));
        EXPECT_TRUE(seen.mainShown);
        EXPECT_TRUE(seen.overMain);
        EXPECT_TRUE(seen.frontAfterClick);
        EXPECT_TRUE(seen.noMenuUp);
        EXPECT_TRUE(seen.mainOpenAfterKeys);
        EXPECT_EQ(commands, QStringList());
        MainWindow *main = MainWindow::openInstance();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->folderName, QString());
        EXPECT_EQ(main->ListBox1->ListCount(), 0);
        EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("CDATL5.737"));
        EXPECT_EQ(QDir(velk::dataRoot())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  rootBefore);
        EXPECT_EQ(shownTexts(), QStringList());
    }
}
