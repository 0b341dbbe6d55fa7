// The sort preferences window against its design (formdesign.cpp), a table
// the build does not read: a caption, help tag, place or page that slips in
// the build's own tables shows here.

// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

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
        // A control whose text needs more room here (and its like neighbours
        // in its column, a frame around a widened list) only grows across:
        // its row and its designed span stay its own.
        if (place != d.place) {
            EXPECT_EQ(place.top(), d.place.top());
            EXPECT_EQ(place.height(), d.place.height());
            EXPECT_LE(place.left(), d.place.left());
            EXPECT_GE(place.right(), d.place.right());
            continue;
        }
        EXPECT_EQ(place, d.place);
    }
}
