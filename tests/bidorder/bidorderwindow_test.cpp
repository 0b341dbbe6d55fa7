// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "app/menubar1.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "bidnotation.h"
#include "calendar/monthcalendar.h"
#include "calendar/monthgrid.h"
#include "ffdo/ffdolinewindow.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "linelisttestsupport.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/sortorderfile.h"
#include "monthfixture.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

// The main window on a generated month of twelve lines, in front, with the
// list focused as the pilot leaves it after a click.
class BidOrderWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        package = writeMonth(3, 12);
        prefsModule::myLastBidFileOpened = package.packageId;
        window = MainWindow::instance();
        shownTexts();
        window->show();
        application->windows().bringToFront(window);
        application->updateMenus();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_EQ(list().ListCount(), 12);
        window->ListBox1->setFocus();
    }

    BrixListbox &list() const { return *window->ListBox1; }
    QList<qint32> order() const { return window->lineList().rowTags(); }

    void select(const QList<int> &rows)
    {
        list().setListIndex(-1);
        for (const int row : rows)
            list().setSelected(row, true);
    }

    // The lock marks of the rows, top to bottom, "-" for a free line.
    QString marks() const
    {
        QString out;
        for (const qint32 tag : order()) {
            const QString mark = window->month().AllLines.at(tag)->myLock;
            out += mark.isEmpty() ? QStringLiteral("-") : mark;
        }
        return out;
    }

    void expectSoundBid() const
    {
        EXPECT_TRUE(bidtest::everyLineOnce(order(), window->month().AllLines));
        EXPECT_TRUE(bidtest::zonesIntact(order(), window->month().AllLines));
    }

    void keys(const char *shortcut)
    {
        QTest::keySequence(window, MenuBar1::keySequence(QString::fromLatin1(shortcut)));
    }

    PackageGen::Package package;
    MainWindow *window = nullptr;
};

// The order of tags with the rows taken out and put back at position.
QList<qint32> movedTo(QList<qint32> order, const QList<int> &rows, int position)
{
    QList<qint32> moved;
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        moved.prepend(order.takeAt(*row));
    for (auto tag = moved.crbegin(); tag != moved.crend(); ++tag)
        order.insert(position, *tag);
    return order;
}

} // namespace

TEST_F(BidOrderWindowTest, EachLinesCommandRunsOnceFromItsKeysItsMenuItemOrItsButton)
{
    const auto click = [](QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); };
    const struct
    {
        const char *what;
        std::function<void()> run;
        QList<int> selected;
        int position; // where the selected lines go
        const char *marks;
    } cases[] = {
        {"Ctrl+T: to the top", [this] { keys("Cmd+T"); }, {2, 5}, 0, "------------"},
        {"the Top button", [&] { click(window->topBevelButton); }, {7}, 0, "------------"},
        {"Lines > Move To Top",
         [this] { application->dispatch(QStringLiteral("LinesMoveToTop")); },
         {11},
         0,
         "------------"},
        {"Ctrl+Alt+X: trashed", [this] { keys("Cmd+Option+X"); }, {1, 3}, 10, "----------BB"},
        {"the Trash button", [&] { click(window->trashBevelButton); }, {0}, 11, "-----------B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &line : std::as_const(window->month().AllLines))
            line->myLock.clear();
        select(c.selected);
        const QList<qint32> expected = movedTo(order(), c.selected, c.position);
        c.run();
        EXPECT_EQ(order(), expected);
        EXPECT_EQ(marks(), QString::fromLatin1(c.marks));
        EXPECT_EQ(shownTexts(), QStringList());
        expectSoundBid();
    }
    // One key press is one trash: a second one finds nothing selected.
    keys("Cmd+Option+X");
    EXPECT_EQ(shownTexts(), QStringList{"There are no selected lines to Trash."});
}

TEST_F(BidOrderWindowTest, LockKeysSetAndClearTheZonesOnScreen)
{
    const struct
    {
        const char *shortcut;
        QList<int> selected;
        const char *marks;
    } steps[] = {
        {"Cmd+L", {3}, "LLLL--------"},        {"Cmd+B", {8}, "LLLL----BBBB"},
        {"Cmd+Option+L", {8}, "--------BBBB"}, {"Cmd+L", {}, "L-------BBBB"},
        {"Cmd+Option+B", {}, "L-----------"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.shortcut);
        select(s.selected);
        const QList<qint32> before = order();
        keys(s.shortcut);
        EXPECT_EQ(marks(), QString::fromLatin1(s.marks));
        EXPECT_EQ(order(), before);
        // The "Lock" column shows the marks.
        for (int row = 0; row < list().ListCount(); ++row) {
            EXPECT_EQ(list().Cell(row, 3), window->month().AllLines.at(order()[row])->myLock);
        }
        expectSoundBid();
    }
}

TEST_F(BidOrderWindowTest, CommandArrowsAndTheRightButtonMoveLinesAndShowTheMovedLine)
{
    velktest::ListDriver drive(list());
    drive.click(4);
    QList<qint32> expected = movedTo(order(), {4}, 5);
    QTest::keyClick(&list(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(list().selectedRowList(), QList<int>{5});
    const auto numberOf = [this](int row) {
        return QString::number(window->month().AllLines.at(order()[row])->myLineNumber);
    };
    EXPECT_EQ(window->LineNumber->text(), numberOf(5));

    expected = movedTo(order(), {5}, 4);
    QTest::keyClick(&list(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(window->LineNumber->text(), numberOf(4));

    // Two lines right-clicked onto row 9: they land just below its line.
    drive.click(1);
    drive.click(2, Qt::LeftButton, Qt::ControlModifier);
    expected = movedTo(order(), {1, 2}, 8);
    drive.click(9, Qt::RightButton);
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(list().selectedRowList(), (QList<int>{8, 9}));
    EXPECT_EQ(shownTexts(), QStringList());
    expectSoundBid();
}

TEST_F(BidOrderWindowTest, TheNextSaveStoresTheOrderAndTheMarksOnScreen)
{
    select({0, 1});
    keys("Cmd+L");
    select({5, 6});
    keys("Cmd+Option+X");
    select({9});
    keys("Cmd+T");
    velktest::ListDriver drive(list());
    drive.click(3);
    drive.drag(3, 1);
    const QList<qint32> onScreen = order();
    application->dispatch(QStringLiteral("FileSave"));

    const auto stored = velk::decodeSortOrder(
        velktest::readFile(packageFolder(package.packageId) + QStringLiteral("/Sort Order")));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->order, onScreen);
    ASSERT_EQ(stored->records.size(), 12);
    QString storedMarks;
    for (const qint32 tag : onScreen) {
        const QString mark = stored->records.at(tag).lock;
        storedMarks += mark.isEmpty() ? QStringLiteral("-") : mark;
    }
    EXPECT_EQ(storedMarks, marks());
    EXPECT_EQ(marks(), QStringLiteral("LLLL------BB"));
}

TEST_F(BidOrderWindowTest, TheLinesKeysWithShiftOrOptionHeldRunTheSameCommands)
{
    const struct
    {
        QKeyCombination keys;
        QList<int> selected;
        int position; // where the selected lines go; -1: nothing moves
        const char *marks;
    } steps[] = {
        {Qt::CTRL | Qt::SHIFT | Qt::Key_L, {2}, -1, "LLL---------"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_B, {9}, -1, "LLL------BBB"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_L, {}, -1, "---------BBB"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_B, {}, -1, "------------"},
        {Qt::CTRL | Qt::ALT | Qt::Key_T, {4}, 0, "------------"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_T, {6}, 0, "------------"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_T, {11}, 0, "------------"},
        {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_X, {3}, 11, "-----------B"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(QKeySequence(s.keys).toString().toStdString());
        select(s.selected);
        const QList<qint32> expected =
            s.position < 0 ? order() : movedTo(order(), s.selected, s.position);
        QTest::keySequence(window, QKeySequence(s.keys));
        EXPECT_EQ(order(), expected);
        EXPECT_EQ(marks(), QString::fromLatin1(s.marks));
        EXPECT_EQ(shownTexts(), QStringList());
    }
}

namespace {

// The text of a row's cell under a heading, as the pilot reads it.
QString cellUnder(const BrixListbox &list, int row, const char *heading)
{
    for (int column = 0; column < list.ColumnCount(); ++column) {
        if (list.Heading(column) == QLatin1String(heading))
            return list.Cell(row, column);
    }
    return QString();
}

QStringList lineColumn(const BrixListbox &list)
{
    QStringList lines;
    for (int row = 0; row < list.ListCount(); ++row)
        lines.append(cellUnder(list, row, "Line"));
    return lines;
}

} // namespace

// After every edit of the bid order the line label, its colour, the
// calendar and the commands that take the selected line all show the line
// the list highlights, wherever the edit put it.
TEST_F(BidOrderWindowTest, AfterEveryEditTheLabelCalendarAndCommandsShowTheHighlightedLine)
{
    velktest::ListDriver drive(list());
    const auto ctrlKey = [this](int key) { QTest::keyClick(&list(), key, Qt::ControlModifier); };
    const struct
    {
        const char *what;
        QList<int> clicked; // the rows clicked first: one click, then Ctrl-clicks
        std::function<void()> edit;
        QStringList shortcuts;  // the menu shortcuts pressed then
        QList<int> highlighted; // the rows highlighted afterwards
        int shownFrom;          // the row, before the edit, of the line the label names; -1: none
    } cases[] = {
        {"a drag down", {1}, [&] { drive.drag(1, 6); }, {}, {5}, 1},
        {"a drag up", {9}, [&] { drive.drag(9, 2); }, {}, {2}, 9},
        {"Ctrl+Down", {4}, [&] { ctrlKey(Qt::Key_Down); }, {}, {5}, 4},
        {"Ctrl+Up", {4}, [&] { ctrlKey(Qt::Key_Up); }, {}, {3}, 4},
        {"a right-click below", {2}, [&] { drive.click(8, Qt::RightButton); }, {}, {8}, 2},
        {"a right-click above", {9}, [&] { drive.click(3, Qt::RightButton); }, {}, {3}, 9},
        {"Move To Top", {7}, {}, {"Cmd+T"}, {0}, 7},
        {"Trash", {5}, {}, {"Cmd+Option+X"}, {}, -1},
        {"Lock Top Lines", {3}, {}, {"Cmd+L"}, {3}, 3},
        {"Lock Bottom Lines", {8}, {}, {"Cmd+B"}, {8}, 8},
        {"Unlock Top Lines", {2}, {}, {"Cmd+L", "Cmd+Option+L"}, {2}, 2},
        {"Unlock Bottom Lines", {6}, {}, {"Cmd+B", "Cmd+Option+B"}, {6}, 6},
        // Of several lines the label keeps the one clicked last.
        {"two lines dragged", {1, 2}, [&] { drive.drag(2, 7); }, {}, {5, 6}, 2},
        {"two lines to the top", {3, 7}, {}, {"Cmd+T"}, {0, 1}, 7},
        {"two right-clicked below",
         {1, 2},
         [&] { drive.click(9, Qt::RightButton); },
         {},
         {8, 9},
         2},
    };
    const QColor black(0, 0, 0);
    const QColor brown(139, 69, 19);
    const QColor red(190, 0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        keys("Cmd+Option+L");
        keys("Cmd+Option+B");
        select({});
        const QStringList before = lineColumn(list());
        for (qsizetype i = 0; i < c.clicked.size(); ++i)
            drive.click(c.clicked[i], Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier);
        if (c.edit)
            c.edit();
        for (const QString &shortcut : c.shortcuts)
            keys(shortcut.toLatin1().constData());
        ASSERT_EQ(list().selectedRowList(), c.highlighted);
        expectSoundBid();
        EXPECT_EQ(shownTexts(), QStringList());
        const QString label = window->LineNumber->text();
        const int row = static_cast<int>(lineColumn(list()).indexOf(label)); // -1: none
        if (c.shownFrom < 0) {
            EXPECT_EQ(label, QString());
            EXPECT_FALSE(window->StaticTextLine->isVisible());
            EXPECT_TRUE(window->Calendar1->Events.isEmpty());
        } else {
            EXPECT_EQ(label, before[c.shownFrom]);
            EXPECT_TRUE(window->StaticTextLine->isVisible());
            EXPECT_TRUE(c.highlighted.contains(row)) << "the label names row " << row;
        }
        // The calendar holds the pairings of the label's line, and the label
        // wears its row's colour.
        if (row >= 0) {
            const Lines &line = *window->month().AllLines.at(list().RowTag(row));
            QSet<QString> onCalendar;
            for (const CalendarEvent &event : window->Calendar1->Events.events())
                onCalendar.insert(event.pairing);
            EXPECT_EQ(onCalendar, QSet<QString>(line.myPairings.begin(), line.myPairings.end()));
            EXPECT_FALSE(onCalendar.isEmpty());
            const QColor colour = cellUnder(list(), row, "Lock") == QLatin1String("B")   ? brown
                                  : cellUnder(list(), row, "Cnst") == QLatin1String("C") ? red
                                                                                         : black;
            for (const QLabel *shown : {window->LineNumber, window->StaticTextLine})
                EXPECT_EQ(shown->palette().color(QPalette::WindowText).name(), colour.name());
        }

        // FFDO takes the lowest highlighted line.
        application->dispatch(QStringLiteral("FileFFDOLineCopy"));
        if (c.highlighted.isEmpty()) {
            EXPECT_EQ(shownTexts(), QStringList{"You must select a line to copy."});
        } else {
            FFDOLineWindow *ffdo = FFDOLineWindow::openInstance();
            ASSERT_NE(ffdo, nullptr);
            EXPECT_EQ(ffdo->windowTitle(),
                      QStringLiteral("FFDO Line ") + lineColumn(list()).at(c.highlighted.last()));
            ffdo->close();
            application->windows().bringToFront(window);
            list().setFocus();
        }
        // Mark Awarded marks the one highlighted line and the label names it;
        // a mark refused leaves the label as it was.
        application->dispatch(QStringLiteral("LinesMarkAwardedLine"));
        if (c.highlighted.size() == 1) {
            EXPECT_EQ(window->LineNumber->text(), label + QStringLiteral(" Awarded"));
            application->dispatch(QStringLiteral("LinesMarkAwardedLine"));
        } else {
            EXPECT_EQ(shownTexts().size(), 1);
        }
        EXPECT_EQ(window->LineNumber->text(), label);
    }
}

namespace {

// The cell of a day on the calendar as last drawn; none off its grid.
const GridCell *dayCell(const MonthCalendar &calendar, QDate day)
{
    for (const GridCell &cell : calendar.lastGrid().cells) {
        if (cell.date.date() == day)
            return &cell;
    }
    return nullptr;
}

// The main window as above, with the pairings that presses on the calendar
// open recorded instead of shown.
class ShownLineTest : public BidOrderWindowTest
{
protected:
    void SetUp() override
    {
        BidOrderWindowTest::SetUp();
        window->showPairingWindow = [this](const QString &name, std::optional<velk::Date>) {
            opened.append(name);
        };
    }

    // The line label, the calendar and the commands show the line of the
    // highlighted rows: the line the label names stands on one of them (the
    // one row when there is one), a press on the calendar on that line's
    // last pairing opens it, and FFDO copies the lowest highlighted line.
    // With no row highlighted they show nothing.
    void expectTheHighlightedLineShown()
    {
        const QList<int> highlighted = list().selectedRowList();
        const QString label = window->LineNumber->text();
        if (highlighted.isEmpty()) {
            EXPECT_EQ(label, QString());
            EXPECT_FALSE(window->StaticTextLine->isVisible());
            EXPECT_TRUE(window->Calendar1->Events.isEmpty());
        } else {
            const int row = static_cast<int>(lineColumn(list()).indexOf(label));
            ASSERT_TRUE(highlighted.contains(row))
                << "the label names line " << label.toStdString() << " on row " << row;
            EXPECT_TRUE(window->StaticTextLine->isVisible());
            const Lines &line = *window->month().AllLines.at(list().RowTag(row));
            ASSERT_FALSE(line.myPairDays.isEmpty());
            const velk::Date &month = *window->Calendar1->CalendarDate;
            window->Calendar1->grab();
            const GridCell *cell = dayCell(
                *window->Calendar1, QDate(month.year(), month.month(), line.myPairDays.last()));
            ASSERT_NE(cell, nullptr);
            opened.clear();
            QTest::mouseClick(window->Calendar1, Qt::LeftButton, {},
                              QPoint(cell->eventsX + 10, cell->eventsY + 30));
            EXPECT_EQ(opened, QStringList{line.myPairings.last()});
        }
        application->dispatch(QStringLiteral("FileFFDOLineCopy"));
        if (highlighted.isEmpty()) {
            EXPECT_EQ(shownTexts(), QStringList{"You must select a line to copy."});
        } else {
            FFDOLineWindow *ffdo = FFDOLineWindow::openInstance();
            ASSERT_NE(ffdo, nullptr);
            EXPECT_EQ(ffdo->windowTitle(),
                      QStringLiteral("FFDO Line ") + lineColumn(list()).at(highlighted.last()));
            ffdo->close();
            // The closed window goes, as the event loop has it go between
            // two of the pilot's presses; else every window closed here
            // stays listed and slows each later menu update.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The pilot goes back to the list.
        application->windows().bringToFront(window);
        list().setFocus();
    }

    QStringList opened;
};

// The rows from first to last.
QList<int> rowsFrom(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

} // namespace

// A right-click move that is refused or cancelled changes nothing the pilot
// sees: the rows he had highlighted stay highlighted and shown, and the
// next move places the lines as if that click had not been made.
TEST_F(ShownLineTest, AMoveRefusedOrCancelledLeavesTheHighlightedRowsAndTheirLineShown)
{
    velktest::ListDriver drive(list());
    // The last three rows are trashed; the pilot highlights rows 9 and 10,
    // right-clicks row 3 and answers Cancel to the question.
    select({9});
    keys("Cmd+B");
    ASSERT_EQ(marks(), QStringLiteral("---------BBB"));
    drive.click(9);
    drive.click(10, Qt::LeftButton, Qt::ControlModifier);
    const QList<qint32> before = order();
    const QString shown = window->LineNumber->text();
    ASSERT_EQ(shown, lineColumn(list()).at(10));
    velk::Messages::setNextAnswer(1);
    drive.click(3, Qt::RightButton);
    EXPECT_EQ(shownTexts(), QStringList{"You have selected a Trashed line to move."});
    EXPECT_EQ(order(), before);
    EXPECT_EQ(marks(), QStringLiteral("---------BBB"));
    EXPECT_EQ(list().selectedRowList(), (QList<int>{9, 10}));
    EXPECT_EQ(window->LineNumber->text(), shown);
    expectTheHighlightedLineShown();

    // Right-clicked onto row 5 and moved: coming from below, the two lines
    // go in just above its line, free like it.
    velk::Messages::setNextAnswer(0);
    drive.click(5, Qt::RightButton);
    EXPECT_EQ(shownTexts(), QStringList{"You have selected a Trashed line to move."});
    EXPECT_EQ(order(), movedTo(before, {9, 10}, 5));
    EXPECT_EQ(marks(), QStringLiteral("-----------B"));
    EXPECT_EQ(list().selectedRowList(), (QList<int>{5, 6}));
    expectSoundBid();

    // With nothing highlighted a right-click is refused and highlights
    // nothing.
    drive.click(5, Qt::LeftButton, Qt::ControlModifier);
    drive.click(6, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(list().selectedRowList(), QList<int>());
    drive.click(4, Qt::RightButton);
    EXPECT_EQ(shownTexts(), QStringList{"There are no lines selected to move."});
    EXPECT_EQ(list().selectedRowList(), QList<int>());
    expectTheHighlightedLineShown();
}

namespace {

// An edit of the bid order (or clicks alone) made on a fresh list, and where
// it leaves the highlight.
struct EditBefore
{
    const char *what;
    std::function<void()> edit;
    QList<int> highlighted; // the rows highlighted afterwards
    int from;               // the row of the line shown; -1: none
    // The row Shift extends from: as after a click on the far end of the
    // highlighted rows and a Shift+click on the line shown (-1 with none
    // highlighted, just above the first row).
    int anchor;
};

// The last row of the list.
constexpr int kLastRow = 11;

// A key that moves the highlight, and the row it reaches when the line
// shown stands on row from (-1, just above the first row, when no row is
// highlighted).
struct HighlightKey
{
    std::string what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<int(int from)> reaches;
};

// The keys that move the highlight, with the modifiers: the arrows step one
// row, Home and Page Up go to the first row, End and Page Down to the last.
QList<HighlightKey> highlightKeys(Qt::KeyboardModifiers modifiers)
{
    const std::string held = modifiers.testFlag(Qt::ShiftModifier) ? "Shift+" : "";
    const auto first = [](int) { return 0; };
    const auto last = [](int) { return kLastRow; };
    return {
        {held + "Home", Qt::Key_Home, modifiers, first},
        {held + "End", Qt::Key_End, modifiers, last},
        {held + "Page Up", Qt::Key_PageUp, modifiers, first},
        {held + "Page Down", Qt::Key_PageDown, modifiers, last},
        {held + "Up", Qt::Key_Up, modifiers, [](int from) { return std::max(from - 1, 0); }},
        {held + "Down", Qt::Key_Down, modifiers,
         [](int from) { return std::min(from + 1, kLastRow); }},
    };
}

// The main window as above, with the edits a key that moves the highlight
// may follow.
class HighlightKeysTest : public ShownLineTest
{
protected:
    void SetUp() override
    {
        ShownLineTest::SetUp();
        // Every row is in view, so that a page key goes to the first or the
        // last row.
        ASSERT_GT(list().visibleRowCount(), kLastRow);
    }

    velktest::ListDriver drive() const { return velktest::ListDriver(list()); }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&list(), k, modifiers);
    }

    QList<EditBefore> editsBefore()
    {
        return {
            {"a Cancel to moving a trashed line",
             [this] {
                 select({9});
                 keys("Cmd+B");
                 drive().click(10);
                 velk::Messages::setNextAnswer(1);
                 drive().click(4, Qt::RightButton);
                 shownTexts();
             },
             {10},
             10,
             10},
            {"a right-click move",
             [this] {
                 drive().click(2);
                 drive().click(7, Qt::RightButton);
             },
             {7},
             7,
             7},
            {"Ctrl+Down",
             [this] {
                 drive().click(4);
                 key(Qt::Key_Down, Qt::ControlModifier);
             },
             {5},
             5,
             5},
            {"Ctrl+Up",
             [this] {
                 drive().click(4);
                 key(Qt::Key_Up, Qt::ControlModifier);
             },
             {3},
             3,
             3},
            {"a right-click on the highlighted row",
             [this] {
                 drive().click(6);
                 drive().click(6, Qt::RightButton);
             },
             {6},
             6,
             6},
            {"a drag dropped where it began",
             [this] {
                 drive().click(3);
                 drive().drag(3, 3);
             },
             {3},
             3,
             3},
            {"a drag of rows 5 to 7 by row 6 dropped where they began",
             [this] {
                 drive().click(5);
                 drive().click(7, Qt::LeftButton, Qt::ShiftModifier);
                 drive().drag(6, 6);
             },
             {5, 6, 7},
             7,
             5},
            {"a drag of row 3 to before row 9",
             [this] {
                 drive().click(3);
                 drive().drag(3, 9);
             },
             {8},
             8,
             8},
            {"a drag of rows 2 and 3 by row 3 to before row 8",
             [this] {
                 drive().click(2);
                 drive().click(3, Qt::LeftButton, Qt::ControlModifier);
                 drive().drag(3, 8);
             },
             {6, 7},
             7,
             6},
            {"a drag of rows 9 to 11 by row 10 to before row 3",
             [this] {
                 drive().click(9);
                 drive().click(11, Qt::LeftButton, Qt::ShiftModifier);
                 drive().drag(10, 3);
             },
             {3, 4, 5},
             5,
             3},
            {"a right-click on row 3 with rows 9 to 11 highlighted",
             [this] {
                 drive().click(9);
                 drive().click(11, Qt::LeftButton, Qt::ShiftModifier);
                 drive().click(3, Qt::RightButton);
             },
             {3, 4, 5},
             5,
             3},
            {"a right-click on row 3 with rows 9 to 11 highlighted and row 9 shown",
             [this] {
                 drive().click(11);
                 drive().click(9, Qt::LeftButton, Qt::ShiftModifier);
                 drive().click(3, Qt::RightButton);
             },
             {3, 4, 5},
             3,
             5},
            {"a drag of rows 9 to 11 by row 10 to before row 3 with row 9 shown",
             [this] {
                 drive().click(11);
                 drive().click(9, Qt::LeftButton, Qt::ShiftModifier);
                 drive().drag(10, 3);
             },
             {3, 4, 5},
             3,
             5},
            // No edit: what the edits above must leave as a click does.
            {"a click on row 3 and a Shift+click on row 5",
             [this] {
                 drive().click(3);
                 drive().click(5, Qt::LeftButton, Qt::ShiftModifier);
             },
             {3, 4, 5},
             5,
             3},
            {"a right-click on row 3 with row 9 highlighted",
             [this] {
                 drive().click(9);
                 drive().click(3, Qt::RightButton);
             },
             {3},
             3,
             3},
            {"a re-sort",
             [this] {
                 drive().click(5);
                 keys("Cmd+R");
             },
             {},
             -1,
             -1},
            {"Move To Top of one line",
             [this] {
                 drive().click(10);
                 keys("Cmd+T");
             },
             {0},
             0,
             0},
            {"Move To Top of two lines",
             [this] {
                 drive().click(4);
                 drive().click(8, Qt::LeftButton, Qt::ControlModifier);
                 keys("Cmd+T");
             },
             {0, 1},
             1,
             0},
            {"Move To Top of a trashed line",
             [this] {
                 select({9});
                 keys("Cmd+B");
                 drive().click(10);
                 velk::Messages::setNextAnswer(0);
                 keys("Cmd+T");
                 EXPECT_EQ(shownTexts(),
                           QStringList{"You have selected a Trashed line to move to the top."});
             },
             {0},
             0,
             0},
            {"the Top button",
             [this] {
                 drive().click(6);
                 QTest::mouseClick(window->topBevelButton, Qt::LeftButton);
             },
             {0},
             0,
             0},
            {"Trash",
             [this] {
                 drive().click(5);
                 keys("Cmd+Option+X");
             },
             {},
             -1,
             -1},
        };
    }

    // The rows from an edit's anchor to row.
    static QList<int> fromAnchor(const EditBefore &e, int row)
    {
        const int anchor = std::max(e.anchor, 0);
        return rowsFrom(std::min(anchor, row), std::max(anchor, row));
    }

    // One edit on a fresh list, then what the pilot does next; a failed
    // check ends that pair alone.
    void afterEdit(const EditBefore &e, const std::function<void()> &next)
    {
        keys("Cmd+Option+L");
        keys("Cmd+Option+B");
        select({});
        e.edit();
        ASSERT_EQ(list().selectedRowList(), e.highlighted);
        ASSERT_EQ(QApplication::focusWidget(), &list());
        if (e.from >= 0) {
            ASSERT_EQ(window->LineNumber->text(), lineColumn(list()).at(e.from));
        }
        next();
    }

    // The key pressed after the edit. Without Shift the row it reaches alone
    // is highlighted and shown. With Shift the rows from the edit's anchor to
    // there are highlighted; the label keeps naming the line shown while it
    // is among them (with none, the first row's), else it names the row
    // reached, as a Shift+click there would.
    void pressAfter(const EditBefore &e, const HighlightKey &p)
    {
        key(p.key, p.modifiers);
        const int reached = p.reaches(e.from);
        const bool shift = p.modifiers.testFlag(Qt::ShiftModifier);
        const QList<int> expected = shift ? fromAnchor(e, reached) : QList<int>{reached};
        ASSERT_EQ(list().selectedRowList(), expected);
        const int shown =
            shift && expected.contains(std::max(e.from, 0)) ? std::max(e.from, 0) : reached;
        EXPECT_EQ(window->LineNumber->text(), lineColumn(list()).at(shown));
        expectSoundBid();
        EXPECT_EQ(shownTexts(), QStringList());
        expectTheHighlightedLineShown();
        // The next key steps on from there as well: an arrow from the row
        // reached, the same Shift key on from the anchor.
        if (!shift && expected.first() < kLastRow) {
            key(Qt::Key_Down);
            EXPECT_EQ(list().selectedRowList(), QList<int>{expected.first() + 1});
            expectTheHighlightedLineShown();
        }
        if (shift) {
            key(p.key, p.modifiers);
            const int next = p.reaches(reached);
            EXPECT_EQ(list().selectedRowList(), fromAnchor(e, next));
            EXPECT_EQ(window->LineNumber->text(),
                      lineColumn(list()).at(fromAnchor(e, next).contains(shown) ? shown : next));
            expectTheHighlightedLineShown();
        }
    }

    // Each edit, then each key with the modifiers.
    void pressEachKeyAfterEachEdit(Qt::KeyboardModifiers modifiers)
    {
        for (const EditBefore &e : editsBefore()) {
            for (const HighlightKey &p : highlightKeys(modifiers)) {
                SCOPED_TRACE(std::string(e.what) + ", then " + p.what);
                afterEdit(e, [&] { pressAfter(e, p); });
            }
        }
    }
};

} // namespace

// Whatever edit came before, a key that moves the highlight in the list
// steps from the highlighted rows as after a click on the line shown, and
// moves the line shown with it: the row it reaches alone is highlighted and
// shown.
TEST_F(HighlightKeysTest, EveryKeyThatMovesTheHighlightShowsTheLineItHighlights)
{
    pressEachKeyAfterEachEdit(Qt::NoModifier);
}

// The same keys with Shift extend the highlight from the anchor the edit
// left, as a Shift+click does, and show the line they highlight.
TEST_F(HighlightKeysTest, EveryShiftKeyAndShiftClickShowsTheLineItHighlights)
{
    pressEachKeyAfterEachEdit(Qt::ShiftModifier);
    // A Shift+click extends from the anchor as the Shift keys do, and shows
    // the line clicked.
    for (const EditBefore &e : editsBefore()) {
        for (const int clicked : {1, 10}) {
            SCOPED_TRACE(std::string(e.what) + ", then a Shift+click on row " +
                         std::to_string(clicked));
            afterEdit(e, [&] {
                drive().click(clicked, Qt::LeftButton, Qt::ShiftModifier);
                EXPECT_EQ(list().selectedRowList(), fromAnchor(e, clicked));
                EXPECT_EQ(window->LineNumber->text(), lineColumn(list()).at(clicked));
                expectTheHighlightedLineShown();
            });
        }
    }
}

// A line the pilot chooses in the finder is shown, whatever edit came before.
TEST_F(ShownLineTest, ALineChosenInTheFinderAfterAnEditIsShown)
{
    velktest::ListDriver drive(list());
    const struct
    {
        const char *what;
        std::function<void()> edit;
    } edits[] = {
        {"Ctrl+Down",
         [&] {
             drive.click(4);
             QTest::keyClick(&list(), Qt::Key_Down, Qt::ControlModifier);
         }},
        {"a right-click move",
         [&] {
             drive.click(2);
             drive.click(7, Qt::RightButton);
         }},
        {"a right-click on the highlighted row",
         [&] {
             drive.click(6);
             drive.click(6, Qt::RightButton);
         }},
        {"a re-sort",
         [&] {
             drive.click(5);
             keys("Cmd+R");
         }},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.what);
        e.edit();
        const QString shownBefore = window->LineNumber->text();
        // A pairing of the first line, which the list does not highlight.
        ASSERT_FALSE(list().Selected(0));
        const QString pairing = window->month().AllLines.at(list().RowTag(0))->myPairings.first();
        opened.clear();
        window->ComboBox1->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), pairing);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(opened, QStringList{pairing});
        // Down on the popup of the lines that fly it chooses the first.
        window->PairingOnLinesPopup->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const QString chosen = window->PairingOnLinesPopup->currentText();
        ASSERT_FALSE(chosen.isEmpty());
        ASSERT_NE(chosen, shownBefore);
        const int row = static_cast<int>(lineColumn(list()).indexOf(chosen));
        EXPECT_EQ(list().selectedRowList(), QList<int>{row});
        EXPECT_EQ(shownTexts(), QStringList());
        expectTheHighlightedLineShown();
        // The list has the keys, and they step on from the line chosen.
        ASSERT_EQ(QApplication::focusWidget(), &list());
        const bool down = row + 1 < list().ListCount();
        QTest::keyClick(&list(), down ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(list().selectedRowList(), QList<int>{down ? row + 1 : row - 1});
        expectTheHighlightedLineShown();
    }
}
