// The sort preferences window against its design (formdesign.cpp), a table
// the build does not read: a caption, help tag, place or page that slips in
// the build's own tables shows here.

// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

#include "formdesign.h"
#include "linelist/brixlistbox.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

using formdesign::DesignedControl;

namespace {

QString name(const DesignedControl &designed)
{
    return QString::fromUtf8(designed.name);
}

// The Qt class a control of the design's kind is made of.
const char *qtClass(const QString &kind)
{
    const std::pair<const char *, const char *> classes[] = {
        {"TabPanel", "QTabWidget"},       {"PagePanel", "QStackedWidget"},
        {"GroupBox", "QGroupBox"},        {"Label", "QLabel"},
        {"TextField", "QLineEdit"},       {"RadioButton", "QRadioButton"},
        {"CheckBox", "QCheckBox"},        {"BevelButton", "QPushButton"},
        {"PushButton", "QPushButton"},    {"PopupMenu", "QComboBox"},
        {"Listbox", "QAbstractItemView"}, {"BrixListbox", "BrixListbox"},
        {"Separator", "QFrame"},          {"constraintCalendar", "constraintCalendar"},
    };
    for (const auto &[design, qt] : classes) {
        if (kind == QLatin1String(design))
            return qt;
    }
    return "no such kind";
}

// The text the pilot reads on a control: a label's or button's text, a
// group box's title, a key list's heading, the tab names one per line;
// empty for a control that shows no caption of its own.
QString shownCaption(const QWidget *control)
{
    if (const auto *tabs = qobject_cast<const QTabWidget *>(control)) {
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            names.append(tabs->tabText(i));
        return names.join(u'\n');
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *list = qobject_cast<const BrixListbox *>(control))
        return list->Heading(0);
    if (const auto *field = qobject_cast<const QLineEdit *>(control))
        return field->text();
    return {};
}

// A line break that ends a caption adds no line the pilot could see.
QString designedCaption(const DesignedControl &designed)
{
    QString text = QString::fromUtf8(designed.caption);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// The controls that grow across in this platform's font: captions wider
// here than the design allowed for, the like controls standing in one
// column with them, and the frame around the overnight cities' list, which
// widens to show its columns. Every other control stands exactly where the
// design puts it.
const QSet<QString> kGrowing = {
    // Sort tab
    "StaticText14", "ReserveLineCheckBox", "BlankLineCheckBox", "BlankLockedLineCheckBox",
    // AM/PM page
    "AMPMNoConstraint", "AMsOnly", "PMsOnly", "StaticText8",
    // commuting page
    "noCommute", "commuteBothWays", "anyBevelButton",
    // days of the week page
    "sunBevelButton", "monBevelButton", "tueBevelButton", "wedBevelButton", "thuBevelButton",
    "friBevelButton", "satBevelButton",
    // days off and duty periods
    "daysOffStatictext", "dutyPeriodNoConstraint",
    // overnight cities page
    "GroupBox10", "overnightCitiesListBox", "clearYesBevelButton", "clearNoBevelButton",
    "clearAllBevelButton", "overnightBevelButton",
    // trip length page
    "turnsBevelButton", "twoDaysBevelButton", "threeDaysBevelButton", "fourDaysBevelButton",
    "StaticText27",
    // points pages
    "StaticText28", "StaticText29", "StaticText30", "StaticText31", "StaticText32", "StaticText33",
    "StaticText34", "StaticText42", "StaticText61"};

// Whether two designed controls show at once: on the window, or on one tab
// and, where both are on pages of it, on one page.
bool shownTogether(const DesignedControl &a, const DesignedControl &b)
{
    return a.tab == formdesign::kWindow || b.tab == formdesign::kWindow ||
           (a.tab == b.tab && (a.page == b.page || a.page < 0 || b.page < 0));
}

// The first and last pixel across the window that a designed control may
// grow into: inside the frames the design puts around it, and short of the
// controls the design puts beside it on its rows.
std::pair<int, int> designedRoom(const DesignedControl &d)
{
    int first = 0;
    int last = std::numeric_limits<int>::max();
    for (const DesignedControl &other : formdesign::designedControls()) {
        if (&other == &d || !shownTogether(d, other))
            continue;
        const QRect r = other.place;
        if (r.intersects(d.place)) {
            // A frame that grows too gives the room it may grow into.
            if (r.contains(d.place)) {
                const auto [left, right] = kGrowing.contains(name(other))
                                               ? designedRoom(other)
                                               : std::pair(r.left(), r.right());
                first = std::max(first, left + 1);
                last = std::min(last, right - 1);
            }
        } else if (r.bottom() >= d.place.top() && r.top() <= d.place.bottom()) {
            if (r.right() < d.place.left())
                first = std::max(first, r.right() + 1);
            else
                last = std::min(last, r.left() - 1);
        }
    }
    return {first, last};
}

} // namespace

TEST_F(SortPrefsTest, TheWindowHoldsTheDesignedControlsAndNoOthers)
{
    QSet<QString> designed;
    for (const DesignedControl &d : formdesign::designedControls()) {
        SCOPED_TRACE(d.name);
        EXPECT_FALSE(designed.contains(name(d))) << "the design names it twice";
        designed.insert(name(d));
        QWidget *control = window->control(name(d));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName(), name(d));
        EXPECT_TRUE(control->inherits(qtClass(QString::fromUtf8(d.kind))))
            << control->metaObject()->className();
    }
    const QStringList made = window->controlNames();
    EXPECT_EQ(QSet<QString>(made.cbegin(), made.cend()), designed);
}

TEST_F(SortPrefsTest, CaptionsAndHelpTagsAreTheDesignedTexts)
{
    for (const DesignedControl &d : formdesign::designedControls()) {
        SCOPED_TRACE(d.name);
        const QWidget *control = window->control(name(d));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(shownCaption(control), designedCaption(d));
        EXPECT_EQ(control->toolTip(), QString::fromUtf8(d.help));
    }
}

TEST_F(SortPrefsTest, ControlsStandAtTheDesignedPlacesOnTheirTabsAndPages)
{
    auto *tabs = window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"));
    auto *constraintPanel = window->control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel"));
    auto *pointsPanel = window->control<QStackedWidget>(QStringLiteral("pointsPagePanel"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(constraintPanel, nullptr);
    ASSERT_NE(pointsPanel, nullptr);

    for (const DesignedControl &d : formdesign::designedControls()) {
        SCOPED_TRACE(d.name);
        QWidget *control = window->control(name(d));
        ASSERT_NE(control, nullptr);
        if (d.tab == formdesign::kWindow) {
            EXPECT_EQ(control->parentWidget(), window->centralWidget());
        } else {
            // Shown with its tab and page, so that the page is laid out.
            tabs->setCurrentIndex(d.tab);
            EXPECT_TRUE(tabs->widget(d.tab)->isAncestorOf(control));
            QStackedWidget *panel = d.tab == formdesign::kPointsTab ? pointsPanel : constraintPanel;
            if (d.page >= 0) {
                ASSERT_LT(d.page, panel->count());
                panel->setCurrentIndex(d.page);
                EXPECT_TRUE(panel->widget(d.page)->isAncestorOf(control));
            } else if (control != panel) {
                EXPECT_FALSE(constraintPanel->isAncestorOf(control));
                EXPECT_FALSE(pointsPanel->isAncestorOf(control));
            }
        }
        const QRect place(control->mapTo(window->centralWidget(), QPoint()), control->size());
        // The key lists widen from their designed place to show every key
        // whole in this platform's font.
        if (name(d) == u"sortList" || name(d) == u"sortSort") {
            EXPECT_EQ(place.top(), d.place.top());
            EXPECT_EQ(place.height(), d.place.height());
            EXPECT_GE(place.width(), d.place.width());
            EXPECT_GE(place.left(), d.place.left());
            continue;
        }
        // A control whose text needs more room in this platform's font (and
        // its like neighbours in its column, a frame around a widened list)
        // only grows across, within the room the design leaves beside it: its
        // row and its designed span stay its own, and a check box or radio
        // button keeps its left edge, where its text starts.
        if (kGrowing.contains(name(d))) {
            EXPECT_EQ(place.top(), d.place.top());
            EXPECT_EQ(place.height(), d.place.height());
            EXPECT_LE(place.left(), d.place.left());
            EXPECT_GE(place.right(), d.place.right());
            const auto [first, last] = designedRoom(d);
            EXPECT_GE(place.left(), first);
            EXPECT_LE(place.right(), last);
            const QString kind = QString::fromUtf8(d.kind);
            if (kind == u"CheckBox" || kind == u"RadioButton") {
                EXPECT_EQ(place.left(), d.place.left());
            }
            continue;
        }
        EXPECT_EQ(place, d.place);
    }
}
