#pragma once

#include <optional>

#include <QList>
#include <QWidget>

#include "calendar/calendarevent.h"
#include "calendar/calendarstyle.h"
#include "calendar/hittest.h"
#include "calendar/legtext.h"
#include "calendar/monthgrid.h"
#include "text/date.h"

class QPainter;

// The month calendar control: a strip of day names over a grid of weeks,
// each day cell with its number, its entries and, on a vacation day (or a
// picked date), the highlight. It is one control in three kinds; the kind
// sets the defaults, the layout and how a press acts (see CalendarTraits).
//
// A host makes the control, connects to Open and then calls Event_Open,
// which sets the defaults, raises Open (the host's handler may change them)
// and then derives the header band from the font size.
class MonthCalendar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MonthCalendar)

public:
    ~MonthCalendar() override;

    CalendarKind kind() const { return m_kind; }
    const CalendarTraits &traits() const { return CalendarTraits::of(m_kind); }

    // Sets the defaults and raises Open.
    void Event_Open();
    // Shows the month of the date and repaints.
    void SetDate(const velk::Date &date);
    // One month on or back (the day of the month carries past a month end).
    void NextMonth();
    void PreviousMonth();
    // Repaints the day-number strip of a date's cell when the date lies in
    // the month's six-week grid.
    void RefreshDate(const velk::Date &date);

    void AddEvent(const CalendarEvent &event) { Events.AddEvent(event); }
    void ClearEvents() { Events.ClearEvents(); }
    bool DateIsSelected(const velk::Date &date) const { return datesSelected.DateIsSelected(date); }
    // Expands the pilot's vacation periods into the days this calendar
    // highlights.
    virtual void VacationDates();

    // Draws the whole calendar into a painter: the screen's or a page's.
    void DrawCalendarInto(QPainter &g);
    // The date under a point of the control; see ::DateClicked.
    std::optional<velk::Date> DateClicked(int x, int y);
    // A press at (x, y), with the Command (Control) key held or not.
    bool Event_MouseDown(int x, int y, bool commandKey);

    // The geometry the last drawing left (all 0 before the first).
    GridGeometry geometry() const;
    // The month grid of the last drawing.
    const MonthGrid &lastGrid() const { return m_grid; }
    // The vacation days this calendar highlights.
    virtual const QList<velk::Date> &vacationDays() const;

    // --- The control's state ------------------------------------------------
    // A day of the month on show; each drawing moves it to the month's first.
    std::optional<velk::Date> CalendarDate;
    int cellHeight = 0;
    int cellWidth = 0;
    int headerSize = 0;
    DateSelection datesSelected;
    int columnClicked = 0;
    int rowClicked = 0;
    QString FontName;
    int FontSize = 0;
    int colorDepth = 0;
    int DayNumberBoxHeight = 0;
    CalendarColours colours;
    int SelectionType = 0;
    qint64 LastClickTicks = 0;
    int LastColumnClicked = 0;
    int LastRowClicked = 0;
    QString version;
    bool DrawGraphics = false;
    int DayNameStyle = 0;
    CalendarEventList Events;
    // The first day of the month on show, set by each drawing.
    std::optional<velk::Date> inMonth;
    QColor eventNotInMonthColor;
    QList<velk::Date> myVacationDates;

signals:
    void Open();
    // A press: the date pressed, or none for a press on the header band.
    void Change(const std::optional<velk::Date> &date);
    void DoubleClicked(const std::optional<velk::Date> &date);

protected:
    MonthCalendar(CalendarKind kind, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // What the kind draws after a cell's entries (the printed hotels).
    virtual void drawCellExtras(QPainter &g, const GridCell &cell);
    // The font the day names and numbers are drawn in.
    QFont calendarFont() const;

    // The columns of the leg the printed month drew last.
    LegTextFields m_legs;

private:
    void pressToSelect(int x, int y, bool commandKey);
    void pressToToggle(int x, int y);
    // Tries the off-screen picture of the drawing's size; lowers the depth
    // until one can be had, and says so when none can.
    void checkMemory(const MonthGrid &grid);
    void drawEvents(QPainter &g, const GridCell &cell);
    // The font an entry line is drawn in.
    virtual QFont eventFont() const;
    virtual bool printsLegs() const { return false; }

    CalendarKind m_kind;
    MonthGrid m_grid;
};

// The main window's calendar of the selected line.
class Calendar final : public MonthCalendar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Calendar)

public:
    explicit Calendar(QWidget *parent = nullptr);
    // Fills the shared vacation lists (per period and all days).
    void VacationDates() override;
    const QList<velk::Date> &vacationDays() const override;
    // The handler of the menu item "Untitled": handled, nothing done.
    bool _Untitled_Action() { return true; }
};

// The sort preferences' picker of the days the pilot does not want to work.
class constraintCalendar final : public MonthCalendar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(constraintCalendar)

public:
    explicit constraintCalendar(QWidget *parent = nullptr);
    // The picked dates from the settings global, when the window opens.
    void loadConstraintDaysOfMonth();
    // The picked dates into the settings global.
    void storeConstraintDaysOfMonth();
    // The picked dates into the settings file's tree ("datesSelected").
    void storeInPlist();
};
