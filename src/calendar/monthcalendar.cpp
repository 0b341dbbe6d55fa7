/*
 * Draws a month calendar and turns mouse presses into picked dates and signals. Each drawing lays
 * out the month, moves CalendarDate to the first of that month and keeps the resulting cell sizes,
 * which hit-testing and partial repaints then use. Presses therefore refer to the last drawing,
 * and changes of month take effect in the geometry at the next one. The main calendar also
 * publishes its month bounds and vacation days as shared settings, from which the constraint
 * calendar takes its starting month. The constraint calendar toggles dates and moves them to and
 * from the settings.
 */
#include "calendar/monthcalendar.h"

#include <limits>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "app/app.h"
#include "calendar/constraintdates.h"
#include "calendar/dayevents.h"
#include "calendar/legtext.h"
#include "calendar/vacationperiods.h"
#include "plist/plist.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

// A press long ago: the first press is never the second of a double press.
constexpr qint64 kNoPress = std::numeric_limits<qint64>::min() / 2;

// Milliseconds since the first call, from a clock that starts on demand. The values serve only for
// measuring the time between two presses.
qint64 ticksNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

TextMeasure measureOf(const QFont &font)
{
    // The lambda holds its own copy of the metrics, so the measure stays usable after the font
    // passed in is gone. Widths keep their fractions, while the height is a whole number.
    return TextMeasure{[metrics = QFontMetricsF(font)](const QString &text) {
                           return metrics.horizontalAdvance(text);
                       },
                       QFontMetrics(font).height()};
}

QFont fontNamed(const QString &name, int pixelSize)
{
    QFont font = QApplication::font();
    // "system" in any letter case stands for the application's font, so the family is left as it
    // is.
    if (name.compare(QStringLiteral("system"), Qt::CaseInsensitive) != 0)
        font.setFamily(name);
    // Qt does not accept a pixel size of 0 or less, and FontSize is 0 until Event_Open has run.
    font.setPixelSize(qMax(1, pixelSize));
    font.setBold(false);
    return font;
}

} // namespace

MonthCalendar::MonthCalendar(CalendarKind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    LastClickTicks = kNoPress;
    setFocusPolicy(Qt::NoFocus);
}

MonthCalendar::~MonthCalendar() = default;

void MonthCalendar::Event_Open()
{
    const CalendarTraits &t = traits();
    version = QStringLiteral("1.0b1");
    colorDepth = 8;
    FontName = QStringLiteral("system");
    FontSize = t.defaultFontSize;
    SelectionType = 3;
    DrawGraphics = t.defaultDrawGraphics;
    colours = t.defaultColours();
    CalendarDate = velk::Date::now();
    if (m_kind == CalendarKind::Constraint) {
        // The bid month, as the main window's calendar shows it; none
        // before it has been set, and the first drawing then takes today.
        CalendarDate = prefsModule::myFirstOfMonth;
    }
    // Handlers of Open may change the defaults set above. What is derived from them, the header
    // size and the colour of entries outside the month, has to be worked out after this signal.
    emit Open();
    headerSize = t.headerSizeFor(FontSize);
    if (m_kind != CalendarKind::Print)
        eventNotInMonthColor = colours.dayNumbersNotInMonthColor;
}

void MonthCalendar::SetDate(const velk::Date &date)
{
    // Only a repaint is requested here. Until it happens, inMonth and the cell sizes still
    // describe the month drawn before.
    CalendarDate = date;
    update();
}

void MonthCalendar::NextMonth()
{
    // Needs a date, since value() throws without one; a drawing leaves one set. It also leaves the
    // first of the month, so the step does not carry past a month end. From December this relies
    // on setMonth carrying month 13 into the next year.
    velk::Date date = CalendarDate.value();
    date.setMonth(date.month() + 1);
    CalendarDate = date;
    update();
}

void MonthCalendar::PreviousMonth()
{
    // Same precondition as NextMonth; from January it relies on setMonth taking month 0 as the
    // December before.
    velk::Date date = CalendarDate.value();
    date.setMonth(date.month() - 1);
    CalendarDate = date;
    update();
}

void MonthCalendar::RefreshDate(const velk::Date &date)
{
    if (const auto rect = RefreshDateRect(date, CalendarDate.value(), geometry()))
        update(*rect);
}

// Fills this calendar's own list, the one vacationDays returns. A kind that keeps its days
// elsewhere has to override both methods together, as Calendar does. No repaint is requested here.
void MonthCalendar::VacationDates()
{
    myVacationDates = expandVacationPeriods(vacationTextsOfSettings()).allDays;
}

const QList<velk::Date> &MonthCalendar::vacationDays() const
{
    return myVacationDates;
}

// Hides QWidget::geometry(): a call on a calendar gives the grid's measures, not the widget's
// rectangle in its parent.
GridGeometry MonthCalendar::geometry() const
{
    return GridGeometry{cellWidth, cellHeight, headerSize, DayNumberBoxHeight};
}

QFont MonthCalendar::calendarFont() const
{
    return fontNamed(FontName, FontSize);
}

QFont MonthCalendar::eventFont() const
{
    // Entry lines have a fixed size of 11 pixels, whatever FontSize says.
    return fontNamed(FontName, 11);
}

void MonthCalendar::DrawCalendarInto(QPainter &g)
{
    if (!CalendarDate)
        CalendarDate = velk::Date::now();
    MonthGridInput input;
    input.kind = m_kind;
    input.calendarDate = *CalendarDate;
    input.size = size();
    input.headerSize = headerSize;
    input.fontSize = FontSize;
    input.dayNameStyle = DayNameStyle;
    input.drawGraphics = DrawGraphics;
    input.colours = colours;
    input.today = velk::Date::now();
    input.vacationDates = vacationDays();
    input.isSelected = [this](const velk::Date &d) { return DateIsSelected(d); };
    const QFont font = calendarFont();
    m_grid = layOutMonth(input, measureOf(font));

    // From here on the date is the first of the month, which the month steps and hit-testing build
    // on.
    CalendarDate = m_grid.bounds.firstOfMonth;
    // The print kind does not touch inMonth. drawEvents uses the value when there is one and
    // otherwise the month just laid out.
    if (m_kind != CalendarKind::Print)
        inMonth = m_grid.bounds.firstOfMonth;
    if (m_kind == CalendarKind::Main) {
        prefsModule::myFirstOfMonth = m_grid.bounds.firstOfMonth;
        prefsModule::myLastOfMonth = m_grid.bounds.lastOfMonth;
        prefsModule::myLastOfPreviousMonth = m_grid.bounds.lastOfPreviousMonth;
    }
    // These copies must be made before the cells are drawn, because drawEvents reads the cell
    // width and the number box height from the members.
    DayNumberBoxHeight = m_grid.dayNumberBoxHeight;
    cellWidth = m_grid.cellWidth;
    cellHeight = m_grid.cellHeight;
    checkMemory(m_grid);

    g.save();
    g.setFont(font);
    for (const DayName &name : std::as_const(m_grid.dayNames)) {
        g.setPen(name.colour);
        g.drawText(QPoint(name.x, name.baseline), name.text);
    }
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    for (const GridCell &cell : std::as_const(m_grid.cells)) {
        // The order matters: the highlight covers the background, and the number and entries go on
        // top of both.
        if (cell.background)
            g.fillRect(cell.backgroundRect, *cell.background);
        if (cell.highlighted)
            g.fillRect(cell.highlightRect, highlight);
        // Set again for each cell because drawEvents leaves the painter with the entry font.
        g.setFont(font);
        g.setPen(cell.numberColour);
        g.drawText(QPoint(cell.numberX, cell.numberBaseline), cell.number);
        drawEvents(g, cell);
        drawCellExtras(g, cell);
    }
    // The lines come after the cells, since the fills reach onto the pixels where lines run.
    g.setPen(kGridLineColour);
    g.setBrush(Qt::NoBrush);
    for (const QLine &line : std::as_const(m_grid.lines))
        g.drawLine(line);
    if (m_grid.outline) {
        // A rectangle outline of w by h pixels covers w by h pixels.
        const QRect r = *m_grid.outline;
        g.drawRect(r.adjusted(0, 0, -1, -1));
    }
    g.restore();
}

void MonthCalendar::drawEvents(QPainter &g, const GridCell &cell)
{
    DayEventsInput input;
    input.kind = m_kind;
    input.cellDate = cell.date;
    input.x = cell.eventsX;
    input.y = cell.eventsY;
    input.cellWidth = cellWidth;
    input.dayNumberBoxHeight = DayNumberBoxHeight;
    input.shownMonth = inMonth ? inMonth->month() : m_grid.bounds.firstOfMonth.month();
    input.printLegs = printsLegs();
    const QFont font = eventFont();
    const QList<EventLine> lines = layOutDayEvents(input, Events, measureOf(font), m_legs);
    g.setFont(font);
    for (const EventLine &line : lines) {
        g.setPen(line.colour);
        for (const TextPiece &piece : line.pieces)
            g.drawText(QPoint(piece.x, line.baseline), piece.text);
        // The place of the drawn line is stored in the event itself; a negative index marks a line
        // that has no event to store it in.
        if (line.eventIndex >= 0)
            Events.events()[line.eventIndex].LocationOnCalendar = line.location;
    }
}

void MonthCalendar::drawCellExtras(QPainter &, const GridCell &) {}

void MonthCalendar::checkMemory(const MonthGrid &grid)
{
    const QSize picture(7 * grid.cellWidth + 1, grid.rows * grid.cellHeight + headerSize + 1);
    // An image of such a size is null as well and would be mistaken for a lack of memory.
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    // The image is only a trial and is dropped again. Starting from depth 8, the tries are 8, 4, 2
    // and 1, the first as an indexed picture and the rest as mono. If all fail the depth stays 0,
    // so later drawings skip the loop and the message does not come back until the depth is set
    // again.
    while (colorDepth > 0) {
        const QImage image(picture,
                           colorDepth >= 8 ? QImage::Format_Indexed8 : QImage::Format_Mono);
        if (!image.isNull())
            return;
        colorDepth /= 2;
        if (colorDepth == 0)
            velk::Messages::msgBox(
                QStringLiteral("There is not enough memory to display the calendar."));
    }
}

std::optional<velk::Date> MonthCalendar::DateClicked(int x, int y)
{
    GridCellIndex cell{columnClicked, rowClicked};
    const velk::Date month = CalendarDate.value_or(velk::Date::now());
    const auto date =
        ::DateClicked(x, y, geometry(), month, m_kind, velk::Date::now().time(), cell);
    // Without a date the last clicked cell stays as it was. pressToSelect relies on this, as it
    // uses the cell to find what to repaint.
    if (date) {
        columnClicked = cell.column;
        rowClicked = cell.row;
    }
    return date;
}

bool MonthCalendar::Event_MouseDown(int x, int y, bool commandKey)
{
    if (traits().picksDates)
        pressToToggle(x, y);
    else
        pressToSelect(x, y, commandKey);
    return false;
}

void MonthCalendar::pressToSelect(int x, int y, bool commandKey)
{
    if (SelectionType <= 0)
        return;
    // Selection type 1 drops the earlier dates even with the key held; higher types keep them
    // while it is held.
    if (!(commandKey && SelectionType != 1)) {
        const qsizetype n = datesSelected.clear();
        // A single picked date is taken to lie in the last clicked cell, so repainting that box is
        // enough. This has to come before DateClicked, which overwrites the cell.
        if (n == 1)
            update(dayNumberBox(geometry(), {columnClicked, rowClicked}));
        else if (n > 1)
            update();
    }
    const std::optional<velk::Date> d = DateClicked(x, y);
    if (d) {
        datesSelected.append(*d);
        update(dayNumberBox(geometry(), {columnClicked, rowClicked}));
    }
    emit Change(d);
    const qint64 t = ticksNow();
    // A double press needs the same cell within the system's interval. The initial kNoPress is
    // half the smallest value, so the subtraction cannot overflow and the first press gives a huge
    // gap.
    if (t - LastClickTicks <= QApplication::doubleClickInterval() && rowClicked == LastRowClicked &&
        columnClicked == LastColumnClicked)
        emit DoubleClicked(d);
    LastClickTicks = t;
    LastColumnClicked = columnClicked;
    LastRowClicked = rowClicked;
}

void MonthCalendar::pressToToggle(int x, int y)
{
    const std::optional<velk::Date> d = DateClicked(x, y);
    if (d) {
        // The month on show goes along with the date because the pressed cell may belong to a
        // neighbouring month.
        const int shownMonth = CalendarDate ? CalendarDate->month() : d->month();
        datesSelected.toggle(*d, shownMonth);
    }
    update();
    emit Change(d);
}

void MonthCalendar::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    DrawCalendarInto(g);
}

void MonthCalendar::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The button is not looked at, so all of them act alike. Qt's default double-click handler
    // calls this method too, so the second press of a pair also arrives here. On macOS, Qt reports
    // the Command key as ControlModifier.
    Event_MouseDown(at.x(), at.y(), event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
}

// --- Calendar -----------------------------------------------------------------

Calendar::Calendar(QWidget *parent) : MonthCalendar(CalendarKind::Main, parent) {}

void Calendar::VacationDates()
{
    // The days go to the shared lists, so vacationDays below reads the global and myVacationDates
    // stays unused for this kind.
    publishVacationPeriods(expandVacationPeriods(vacationTextsOfSettings()));
}

const QList<velk::Date> &Calendar::vacationDays() const
{
    return VelkGlobals::myVacationDates;
}

// --- constraintCalendar ---------------------------------------------------------

constraintCalendar::constraintCalendar(QWidget *parent)
    : MonthCalendar(CalendarKind::Constraint, parent)
{
}

void constraintCalendar::loadConstraintDaysOfMonth()
{
    loadConstraintDates(datesSelected, prefsModule::myDatesSelected);
}

void constraintCalendar::storeConstraintDaysOfMonth()
{
    prefsModule::myDatesSelected = storedConstraintDates(datesSelected);
}

void constraintCalendar::storeInPlist()
{
    // Writes straight from datesSelected, so storeConstraintDaysOfMonth need not run first.
    // Without loaded preferences nothing happens.
    if (App().prefs)
        storeConstraintDatesInPlist(App().prefs->root(), datesSelected);
}
