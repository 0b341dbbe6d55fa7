// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/menubar1.h"
#include "app/menuhandlers.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "widgets/messages.h"

namespace {

// Every placed control at its design place in the content area.
const struct
{
    // The name is the one findChild() looks up, and the place is x, y, width and height in the
    // coordinates of the content area at its starting size of 900 by 650.
    const char *name;
    QRect place;
} kPlaces[] = {
    {"GroupBox2", {720, 474, 140, 125}},
    {"PairingOnLinesPopup", {750, 567, 80, 22}},
    {"StaticText1", {743, 482, 95, 20}},
    {"StaticText2", {743, 544, 95, 20}},
    {"ComboBox1", {750, 505, 80, 22}},
    {"GroupBox1", {502, 474, 140, 125}},
    {"BidsCloseIn", {503, 540, 138, 20}},
    {"CountdownTimer", {503, 560, 138, 20}},
    {"StaticTextDate", {503, 483, 138, 20}},
    {"StaticTextTime", {503, 507, 138, 20}},
    {"ListBox1", {31, 14, 421, 602}},
    {"StaticTextLine", {620, 14, 50, 20}},
    {"LineNumber", {679, 14, 100, 20}},
    {"Calendar1", {502, 43, 370, 419}},
    {"GroupBox3", {502, 46, 359, 411}},
    {"sortPrefsBevelButton", {650, 476, 62, 22}},
    {"resortBevelButton", {650, 508, 62, 22}},
    {"trashBevelButton", {650, 574, 62, 22}},
    {"topBevelButton", {650, 541, 62, 22}},
    {"loadingDataStaticText", {506, 14, 89, 20}},
    {"loadingProgressWheel", {597, 16, 16, 16}},
};

// Maps the top left corner up through the parents, so a control nested in a group box is still
// measured against the content area. The widget has to be a descendant of the content, which
// mapTo() requires.
QRect placeInContent(const QWidget *w, const QWidget *content)
{
    return QRect(w->mapTo(content, QPoint(0, 0)), w->size());
}

// Searches the whole tree below the window, not just direct children, and returns null when
// nothing bears the name.
QWidget *control(MainWindow *w, const char *name)
{
    return w->findChild<QWidget *>(QString::fromLatin1(name));
}

} // namespace

// Gives each test the main window, shown and in front. The tests then read its real geometry,
// resize it, or swap in handlers that record which command ran.
class MainWindowLayoutTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The answer has to be in place before instance() is called, because opening the window
        // can itself ask a question.
        velk::Messages::setNextAnswer(1); // no download offered
        window = MainWindow::instance();
        shownTexts();
        window->show();
        application->windows().bringToFront(window);
    }
    MainWindow *window = nullptr;
};

TEST_F(MainWindowLayoutTest, EveryControlStandsAtItsDesignPlace)
{
    QWidget *content = window->centralWidget();
    // The table holds only for this content size, so a different size ends the test here instead
    // of failing once for each control.
    ASSERT_EQ(content->size(), QSize(900, 650));
    for (const auto &c : kPlaces) {
        const QWidget *w = control(window, c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(placeInContent(w, content), c.place) << c.name;
    }
    const QStringList headings = {"Cnst",  "Ord",  "Line", "Lock", "A/P", "Off",
                                  "Trips", "T234", "Chgs", "Blk",  "Pay"};
    // The loop below indexes columns by the length of the expected list, so a wrong count has to
    // stop the test first.
    ASSERT_EQ(window->ListBox1->ColumnCount(), headings.size());
    for (int i = 0; i < headings.size(); ++i)
        EXPECT_EQ(window->ListBox1->Heading(i), headings[i]);
    // The first column, "Cnst", has a heading but no width, so it does not show. Column 6 is
    // "Trips".
    EXPECT_EQ(window->ListBox1->ColumnWidth(0), 0);
    EXPECT_EQ(window->ListBox1->ColumnWidth(6), 40);
    // These three have a place in the table although they start hidden. isHidden() reports their
    // own state and does not depend on whether a parent is visible.
    EXPECT_TRUE(window->StaticTextLine->isHidden());
    EXPECT_TRUE(window->loadingDataStaticText->isHidden());
    EXPECT_TRUE(window->loadingProgressWheel->isHidden());
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" Velk"));
}

TEST_F(MainWindowLayoutTest, EveryCaptionFitsItsControl)
{
    for (QLabel *l : window->findChildren<QLabel *>()) {
        // An empty label has no caption to fit, and without this skip its height would still be
        // held against the font.
        if (l->text().isEmpty())
            continue;
        const QFontMetrics m(l->font());
        EXPECT_LE(m.horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
        EXPECT_LE(m.height(), l->height()) << l->objectName().toStdString();
    }
    // With the frame allowance below, a button of 62 by 22 leaves 54 pixels for its caption and 18
    // for the height of the font.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        const QFontMetrics m(b->font());
        // The button's frame takes a few pixels on each side.
        EXPECT_LE(m.horizontalAdvance(b->text()) + 8, b->width()) << b->objectName().toStdString();
        EXPECT_LE(m.height() + 4, b->height()) << b->objectName().toStdString();
    }
    const QHeaderView *header = window->ListBox1->header();
    const QFontMetrics m(header->font());
    // Starts at 1 because column 0 is zero pixels wide and its heading could never fit.
    for (int i = 1; i < window->ListBox1->ColumnCount(); ++i)
        EXPECT_LE(m.horizontalAdvance(window->ListBox1->Heading(i)),
                  window->ListBox1->ColumnWidth(i))
            << i;
}

TEST_F(MainWindowLayoutTest, TheListGrowsWithTheWindowAndTheRightSideFollowsTheRightEdge)
{
    QWidget *content = window->centralWidget();
    // The places are measured, not taken from the table, so this test checks only how the controls
    // move.
    QMap<QString, QRect> before;
    for (const auto &c : kPlaces)
        before.insert(QString::fromLatin1(c.name),
                      placeInContent(control(window, c.name), content));
    window->resize(window->width() + 100, window->height() + 80);
    // The content has to take up the whole growth, 900 + 100 by 650 + 80, or the offsets expected
    // below would not apply.
    ASSERT_EQ(content->size(), QSize(1000, 730));
    for (const auto &c : kPlaces) {
        const QString name = QString::fromLatin1(c.name);
        const QRect now = placeInContent(control(window, c.name), content);
        // Only the right and bottom edges of the list move: 31, 14, 421, 602 becomes 31, 14, 521,
        // 682. Everything else keeps its size and its height on the page, so ComboBox1 goes from x
        // 750 to 850 and stays at y 505.
        if (name == u"ListBox1")
            EXPECT_EQ(now, before[name].adjusted(0, 0, 100, 80));
        else
            EXPECT_EQ(now, before[name].translated(100, 0)) << c.name;
    }
}

TEST_F(MainWindowLayoutTest, TheContentKeepsWithinItsSmallestAndLargestSize)
{
    QWidget *content = window->centralWidget();
    // The content stops shrinking at 810 by 650. As 650 is also its starting height, it can lose
    // 90 pixels of width but no height.
    window->resize(300, 200);
    EXPECT_EQ(content->size(), QSize(810, 650));
    // At the large end only the width is checked, which stops at 1500 however wide the window is
    // asked to be.
    window->resize(4000, 900);
    EXPECT_EQ(content->width(), 1500);
}

TEST_F(MainWindowLayoutTest, EveryShortcutRunsTheMainWindowsHandlerOnce)
{
    // Counting handlers stand in for the commands behind each item.
    QMap<QString, int> ran;
    QStringList withShortcut;
    for (const MenuEntry &e : MenuBar1::entries()) {
        if (e.shortcut.isEmpty())
            continue;
        withShortcut.append(e.name);
        // The name is captured by value because the handler runs long after this pass of the loop,
        // while the counts are shared by reference and outlive every key press below.
        MenuHandlers::of(window)->add(e.name, [&ran, name = e.name] {
            ++ran[name];
            return true;
        });
    }
    // A fixed count keeps an item that loses its shortcut from dropping out of both loops
    // unnoticed.
    ASSERT_EQ(withShortcut.size(), 19);
    application->updateMenus();
    window->activateWindow();
    // Qt delivers shortcuts only to the active window, so without this wait the key presses could
    // come to nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->ListBox1->setFocus();

    int pressed = 0;
    for (const MenuEntry &e : MenuBar1::entries()) {
        if (e.shortcut.isEmpty())
            continue;
        QTest::keySequence(window, MenuBar1::keySequence(e.shortcut));
        ++pressed;
        EXPECT_EQ(ran.value(e.name), 1) << e.name.toStdString();
        // The item's own count cannot show a second command run by the same keys, but the total
        // can: after the third shortcut it must be 3, and an extra command would make it 4.
        int total = 0;
        for (const int n : std::as_const(ran))
            total += n;
        EXPECT_EQ(total, pressed) << e.name.toStdString();
    }
}

TEST_F(MainWindowLayoutTest, EachButtonRunsTheHandlerOfItsMenuItem)
{
    const struct
    {
        QPushButton *button;
        const char *item;
    } cases[] = {
        {window->sortPrefsBevelButton, "SortSortPrefs"},
        {window->resortBevelButton, "SortResort"},
        {window->trashBevelButton, "LinesTrashline"},
        {window->topBevelButton, "LinesMoveToTop"},
    };
    QStringList ran;
    // All four handlers are in place before the first click, so a button wired to the wrong item
    // shows up as a wrong name in the list.
    for (const auto &c : cases) {
        const QString item = QString::fromLatin1(c.item);
        MenuHandlers::of(window)->add(item, [&ran, item] {
            ran.append(item);
            return false;
        });
    }
    for (const auto &c : cases) {
        // Starting from an empty list makes the comparison exact: one click must leave one name,
        // so a handler that runs twice fails as well.
        ran.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(ran, QStringList{QString::fromLatin1(c.item)});
    }
}
