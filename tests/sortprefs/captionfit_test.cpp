// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "settings/velkglobals.h"
#include "sorting/resets.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"
#include "support/textsfit.h"
#include "support/windows.h"

namespace {

// The lines a caption shows; a line break at its end adds no line.
QStringList shownLines(QString text)
{
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Why a label's text does not fit, or empty.
QString labelMisfit(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const QString text = shownLines(label->text()).join(QLatin1Char('\n'));
    if (label->wordWrap()) {
        const QRect needed =
            metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            return QStringLiteral("needs %1x%2 in %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    const QStringList lines = shownLines(label->text());
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) > room.width())
            return QStringLiteral("\"%1\" is %2 wide in %3")
                .arg(line)
                .arg(metrics.horizontalAdvance(line))
                .arg(room.width());
    }
    if (lines.size() * metrics.height() > room.height())
        return QStringLiteral("%1 lines in %2 high").arg(lines.size()).arg(room.height());
    return {};
}

// Why a button's caption does not fit, measured by Qt's own size hint.
// The style gives every captioned push button a least width (Fusion: 80
// pixels), which is no need of its caption: where the hint is only that
// least width, the hint of a button without a caption (whose caption Qt
// measures as "XXXX" and holds to no least width) tells what the button
// asks beside its caption.
QString buttonMisfit(const QAbstractButton *button)
{
    // The tab bar's scroll arrows have no caption to fit.
    if (button->text().isEmpty())
        return {};
    const QSize hint = button->sizeHint();
    int needed = hint.width();
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        QMenu menu;
        const auto probe = [&](const QString &text) {
            QPushButton other(text);
            other.setStyle(push->style());
            other.setFont(push->font());
            other.setAutoDefault(push->autoDefault());
            other.setDefault(push->isDefault());
            if (push->menu())
                other.setMenu(&menu);
            return other.sizeHint().width();
        };
        const int leastWidth = probe(QStringLiteral("."));
        if (needed <= leastWidth) {
            const QFontMetrics metrics(push->font());
            needed = probe(QString()) -
                     metrics.size(Qt::TextShowMnemonic, QStringLiteral("XXXX")).width() +
                     metrics.size(Qt::TextShowMnemonic, push->text()).width();
        }
        // The height is the design's: the caption's own fits inside.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (push->fontMetrics().height() > room.height())
            return QStringLiteral("caption %1 high in %2")
                .arg(push->fontMetrics().height())
                .arg(room.height());
    } else if (hint.height() > button->height()) {
        return QStringLiteral("needs %1 high in %2").arg(hint.height()).arg(button->height());
    }
    if (needed > button->width())
        return QStringLiteral("needs %1 across in %2").arg(needed).arg(button->width());
    return {};
}

QString groupBoxMisfit(const QGroupBox *box)
{
    // The title stands in the frame's top edge, between its corners.
    const QFontMetrics metrics(box->font());
    const int needed = metrics.horizontalAdvance(box->title()) + 2 * metrics.averageCharWidth();
    if (needed > box->width())
        return QStringLiteral("title needs %1 in %2").arg(needed).arg(box->width());
    return {};
}

// The toggles show their other state and the trip-length labels their
// largest limit, the longest texts those controls take.
void showLongestCaptions(sortPrefs &window)
{
    for (const char *toggle :
         {"anyBevelButton", "overnightBevelButton", "payBevelButton", "pointsPayBevelButton"})
        window.control<QPushButton>(QString::fromLatin1(toggle))->click();
    for (const char *trip :
         {"turnsBevelButton", "twoDaysBevelButton", "threeDaysBevelButton", "fourDaysBevelButton"})
        window.control<QPushButton>(QString::fromLatin1(trip))->menu()->actions().last()->trigger();
}

// Shows every page of every tab in turn, the tab first, and visits each
// shown page with its tab's index and the page's.
void forEachPage(sortPrefs &window, const std::function<void(int tab, int page)> &visit)
{
    auto *tabs = window.control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"));
    const std::tuple<int, const char *, int> shown[] = {
        {0, nullptr, 0},
        {1, "constraintChoices", 15},
        {2, "pointsChoices", 11},
    };
    for (const auto &[tab, list, pages] : shown) {
        tabs->setCurrentIndex(tab);
        for (int page = 0; page < std::max(pages, 1); ++page) {
            if (list)
                window.control<QListWidget>(QString::fromLatin1(list))->setCurrentRow(page);
            visit(tab, page);
        }
    }
}

} // namespace

TEST_F(SortPrefsTest, EveryCaptionFitsItsControl)
{
    int walked = 0;
    const auto walk = [&] {
        walked = 0;
        for (QWidget *control : window->centralWidget()->findChildren<QWidget *>()) {
            // The tab bar's own scroll buttons carry no name and no text.
            if (control->objectName().isEmpty())
                continue;
            QString misfit;
            if (const auto *label = qobject_cast<const QLabel *>(control))
                misfit = labelMisfit(label);
            else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
                misfit = buttonMisfit(button);
            else if (const auto *box = qobject_cast<const QGroupBox *>(control))
                misfit = groupBoxMisfit(box);
            else
                continue;
            ++walked;
            EXPECT_TRUE(misfit.isEmpty())
                << control->objectName().toStdString() << ": " << misfit.toStdString();
        }
    };
    walk();
    showLongestCaptions(*window);
    ASSERT_EQ(window->control<QPushButton>(QStringLiteral("anyBevelButton"))->text(),
              "All Pairings");
    ASSERT_EQ(window->control<QLabel>(QStringLiteral("turnsStaticText"))->text(), "10");
    walk();
    // Every label, button, check box, radio button and group box of the
    // tables, the day grid's numbers and headings besides.
    int captioned = sortPrefs::kDayCells + 7;
    forEachSpec([&](const sortprefsform::ControlSpec &spec) {
        using sortprefsform::Kind;
        switch (spec.kind) {
        case Kind::Label:
        case Kind::GroupBox:
        case Kind::RadioButton:
        case Kind::CheckBox:
        case Kind::BevelButton:
        case Kind::PushButton:
            ++captioned;
            break;
        default:
            break;
        }
    });
    EXPECT_GE(walked, captioned);
}

TEST_F(SortPrefsTest, TheWindowFitsItsThreeTabs)
{
    auto *tabs = window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"));
    int needed = 0;
    for (int tab = 0; tab < tabs->count(); ++tab)
        needed += tabs->tabBar()->tabRect(tab).width();
    EXPECT_LE(needed, tabs->width());
}

TEST_F(SortPrefsTest, EveryPageShowsItsTextsWholeAndApart)
{
    showLongestCaptions(*window);
    forEachPage(*window, [this](int tab, int page) {
        if (page == 0)
            velktest::savePicture(window->grab(), QStringLiteral("sortprefs-tab%1").arg(tab));
        EXPECT_EQ(velktest::textFaults(window), QStringList()) << tab << "/" << page;
        for (const QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
            if (view->isVisibleTo(window)) {
                EXPECT_EQ(velktest::cellFaults(view), QStringList()) << tab << "/" << page;
            }
        }
    });
    // Every key chosen: the "Sort" list shows each of them whole too.
    const auto restore = qScopeGuard([] { VelkGlobals::resetToInitialValues(); });
    VelkGlobals::sortSortItems = resets::defaultSortKeys();
    window->loadSortParameterPrefs();
    window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->setCurrentIndex(0);
    const auto *sort = window->control<QAbstractItemView>(QStringLiteral("sortSort"));
    ASSERT_EQ(sort->model()->rowCount(), resets::defaultSortKeys().size());
    EXPECT_EQ(velktest::cellFaults(sort), QStringList());
    velktest::savePicture(window->grab(), QStringLiteral("sortprefs-every-key-chosen"));
}
// Controls that stand together on a page show their texts in one size: no
// caption is made smaller than its neighbours' to fit its control.
TEST_F(SortPrefsTest, NeighboursShowTheirTextsInOneSize)
{
    showLongestCaptions(*window);
    const QList<QStringList> groups = {
        {"sunBevelButton", "monBevelButton", "tueBevelButton", "wedBevelButton", "thuBevelButton",
         "friBevelButton", "satBevelButton"},
        {"turnsBevelButton", "twoDaysBevelButton", "threeDaysBevelButton", "fourDaysBevelButton"},
        {"noCommute", "commuteHome", "commuteToBase", "commuteBothWays"},
        {"AMPMNoConstraint", "AMsOnly", "PMsOnly"},
        {"dutyPeriodNoConstraint", "longestRadioButton", "shortestRadioButton"},
        {"clearYesBevelButton", "clearNoBevelButton", "clearAllBevelButton"},
        {"StaticText28", "StaticText29", "StaticText30", "StaticText31", "StaticText32",
         "StaticText33", "StaticText34"},
        {"StaticText25", "StaticText26", "StaticText27", "StaticText47", "StaticText48",
         "StaticText49", "StaticText50"},
        {"ReserveLineCheckBox", "BlankLineCheckBox", "BlankLockedLineCheckBox", "sortList",
         "sortSort"},
    };
    for (const QStringList &group : groups) {
        QStringList sizes;
        for (const QString &name : group) {
            QWidget *control = window->control(name);
            ASSERT_NE(control, nullptr) << name.toStdString();
            sizes.append(name + u' ' + QString::number(QFontInfo(control->font()).pixelSize()));
        }
        QStringList expected;
        const int first = QFontInfo(window->control(group.first())->font()).pixelSize();
        for (const QString &name : group)
            expected.append(name + u' ' + QString::number(first));
        EXPECT_EQ(sizes, expected);
    }
}

// Every column of a list shows whole beside its scroll bar, and a control
// made wider for its text never reaches over one that stood apart from it.
TEST_F(SortPrefsTest, NoControlLiesUnderAnother)
{
    showLongestCaptions(*window);
    forEachPage(*window, [this](int tab, int page) {
        for (const QTableWidget *table : window->findChildren<QTableWidget *>()) {
            if (!table->isVisibleTo(window))
                continue;
            const int last = table->columnCount() - 1;
            EXPECT_LE(table->columnViewportPosition(last) + table->columnWidth(last),
                      table->viewport()->width())
                << tab << "/" << page << " " << table->objectName().toStdString();
        }
    });

    struct Placed
    {
        sortprefsform::ControlSpec spec;
        QRect shown;
    };
    QList<Placed> placed;
    QWidget *content = window->centralWidget();
    forEachSpec([&](const sortprefsform::ControlSpec &spec) {
        if (QWidget *control = window->control(QString::fromUtf8(spec.name)))
            placed.append({spec, QRect(control->mapTo(content, QPoint()), control->size())});
    });
    const auto together = [](const sortprefsform::Where &a, const sortprefsform::Where &b) {
        return a.tab < 0 || b.tab < 0 ||
               (a.tab == b.tab && (a.page == b.page || a.page < 0 || b.page < 0));
    };
    QStringList over;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i];
            const Placed &b = placed[j];
            if (together(a.spec.where, b.spec.where) && !a.spec.place.intersects(b.spec.place) &&
                a.shown.intersects(b.shown))
                over.append(QString::fromUtf8(b.spec.name) + QStringLiteral(" over ") +
                            QString::fromUtf8(a.spec.name));
        }
    }
    EXPECT_EQ(over, QStringList());
}
