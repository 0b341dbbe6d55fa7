// The day grid of the Points tab's Days of Month page: 42 cells of six
// Sunday-first weeks, each a day-number label above a points field. The two
// control arrays share their names; an element is told apart by its index.

#include <array>

#include <QLabel>
#include <QLineEdit>

#include "controlfactory.h"
#include "controlrow.h"
#include "scoring/monthgrid.h"
#include "settings/prefsmodule.h"
#include "sortprefs.h"

using namespace sortprefsform;

namespace {

// The lefts and tops here are window positions, not page positions; createDayGrid subtracts the
// page's origin from each. The two arrays of tops hold one entry per week and are indexed by cell
// / 7, so a seventh week would need a seventh entry in both.
constexpr int kDaysPerWeek = 7;
constexpr int kFirstColumnLeft = 215;
constexpr int kColumnStep = 43;
constexpr QSize kDayNumberSize{35, 20};
constexpr QSize kPointsSize{35, 18};
constexpr QSize kHeadingSize{35, 18};
constexpr int kHeadingTop = 82;
// The weeks are not evenly spaced.
constexpr std::array kDayNumberTops{97, 135, 174, 220, 267, 311};
constexpr std::array kPointsTops{116, 157, 196, 240, 291, 337};
// One field stands a point right of its column.
constexpr int kOffsetField = 10;
constexpr std::array kHeadings{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const QColor kSundayHeading(255, 15, 18);
const QColor kNextMonthDay(255, 0, 0);
const QColor kMonthDay(0, 0, 0);

int columnLeft(int weekday)
{
    return kFirstColumnLeft + kColumnStep * weekday;
}

} // namespace

// The page must already be in m_pointsPages and its origin in m_origins, because each place is
// worked out from them. Labels and fields are appended in cell order, so the same index in both
// arrays means the same cell. A second call would append a second set of controls.
void sortPrefs::createDayGrid()
{
    QWidget *page = m_pointsPages.value(3);
    const QPoint origin = m_origins.value(page);
    const auto place = [&](QWidget *cell, QPoint at, QSize size) {
        cell->setGeometry(QRect(at - origin, size));
    };

    for (int i = 0; i < kDayCells; ++i) {
        auto *label = new QLabel(QStringLiteral("1"), page);
        label->setObjectName(QStringLiteral("dayNumST"));
        label->setProperty("controlIndex", i);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Cell 10 is column 3 of week 1: its label goes to left 215 + 43 * 3 = 344 and top 135,
        // its field to left 345 and top 157, both before the origin is taken off.
        place(label, {columnLeft(i % kDaysPerWeek), kDayNumberTops[i / kDaysPerWeek]},
              kDayNumberSize);
        m_dayNumST.append(label);
    }
    for (int i = 0; i < kDayCells; ++i) {
        auto *field = new QLineEdit(page);
        field->setObjectName(QStringLiteral("dayPointsEF"));
        field->setProperty("controlIndex", i);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int left = columnLeft(i % kDaysPerWeek) + (i == kOffsetField ? 1 : 0);
        place(field, {left, kPointsTops[i / kDaysPerWeek]}, kPointsSize);
        m_dayPointsEF.append(field);
    }
    for (int weekday = 0; weekday < kDaysPerWeek; ++weekday) {
        auto *heading = new QLabel(QString::fromLatin1(kHeadings[weekday]), page);
        // The headings are named StaticText54 to StaticText60, each name unique, so they can be
        // handed to add; the cells share two names and are reached by index instead.
        heading->setObjectName(QStringLiteral("StaticText%1").arg(54 + weekday));
        heading->setTextFormat(Qt::PlainText);
        heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (weekday == 0) {
            QPalette colours = heading->palette();
            colours.setColor(QPalette::WindowText, kSundayHeading);
            heading->setPalette(colours);
        }
        const QPoint at(columnLeft(weekday), kHeadingTop);
        place(heading, at, kHeadingSize);
        add(heading->objectName(), heading, at);
    }
}

// Without a bid month the grid and the day dictionary stay as they were. Otherwise createDayGrid
// must have run first, as both control arrays are indexed without a check.
void sortPrefs::updatePointsCalendar()
{
    if (!prefsModule::myFirstOfMonth)
        return;
    const velk::Date &first = *prefsModule::myFirstOfMonth;
    const velk::MonthGrid grid = velk::monthGridLayout(first.year(), first.month());
    prefsModule::CellDict<velk::Date> days;
    for (int i = 0; i < kDayCells; ++i) {
        const velk::MonthGridCell &cell = grid[static_cast<std::size_t>(i)];
        QLabel *label = m_dayNumST[i];
        QLineEdit *field = m_dayPointsEF[i];
        label->setHidden(cell.isEmpty());
        field->setHidden(cell.isEmpty());
        if (cell.isEmpty())
            continue;
        label->setText(QString::number(cell.date.day()));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, cell.nextMonth ? kNextMonthDay : kMonthDay);
        label->setPalette(colours);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only cells that carry a date get an entry, next month's days included. The dictionary is
        // built afresh and replaces the old one whole, so no cell keeps a date from an earlier
        // month.
        days.insert(i, velk::Date(cell.date));
    }
    prefsModule::myPointsDaysOfMonthDays = days;
}

// An index outside the grid gives a null pointer, not a failure.
QLabel *sortPrefs::dayNumST(int index) const
{
    return m_dayNumST.value(index);
}

QLineEdit *sortPrefs::dayPointsEF(int index) const
{
    return m_dayPointsEF.value(index);
}
