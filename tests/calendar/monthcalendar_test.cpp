#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>

#include "calendar/monthcalendar.h"
#include "calendar/printcalendar.h"
#include "calendartestsupport.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sortprefs/controlfactory.h"
#include "sortprefs/controlrow.h"
#include "support/testsupport.h"
#include "support/windows.h"

namespace {

template <typename C> std::unique_ptr<C> opened(QSize size, std::function<void(C &)> onOpen = {})
{
    auto control = std::make_unique<C>();
    control->resize(size);
    if (onOpen)
        QObject::connect(control.get(), &MonthCalendar::Open, control.get(),
                         [c = control.get(), onOpen] { onOpen(*c); });
    control->Event_Open();
    return control;
}

// Draws the control once, as a paint would.
QImage drawn(MonthCalendar &control)
{
    QImage image(control.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    control.DrawCalendarInto(g);
    return image;
}

TEST(MonthCalendarOpen, DefaultsPerKind)
{
    const auto main = opened<Calendar>({370, 419});
    const auto paper = opened<PrintCalendar>({560, 689});
    const auto picker = opened<constraintCalendar>({303, 250});
    EXPECT_EQ(main->headerSize, 36);
    EXPECT_EQ(paper->headerSize, 14);
    EXPECT_EQ(picker->headerSize, 36);
    EXPECT_FALSE(main->DrawGraphics);
    EXPECT_TRUE(paper->DrawGraphics);
    EXPECT_TRUE(picker->DrawGraphics);
    EXPECT_EQ(paper->FontSize, 11);
    for (MonthCalendar *c :
         {static_cast<MonthCalendar *>(main.get()), static_cast<MonthCalendar *>(paper.get()),
          static_cast<MonthCalendar *>(picker.get())}) {
        EXPECT_EQ(c->version, QStringLiteral("1.0b1"));
        EXPECT_EQ(c->SelectionType, 3);
        EXPECT_EQ(c->colorDepth, 8);
        EXPECT_EQ(c->datesSelected.count(), 0);
        EXPECT_TRUE(c->Events.isEmpty());
    }
    EXPECT_EQ(main->eventNotInMonthColor, QColor(120, 120, 120));
    EXPECT_EQ(paper->colours.TodayCellColor, QColor(255, 255, 255));
    EXPECT_EQ(picker->colours.WeekendNumberColor, QColor(0, 0, 0));
}

TEST(MonthCalendarOpen, HostChangesInOpenShapeTheHeaderAndEventColour)
{
    const auto setUp = [](MonthCalendar &c) {
        c.FontSize = 10;
        c.colours.dayNumbersNotInMonthColor = QColor(1, 2, 3);
    };
    EXPECT_EQ(opened<Calendar>({370, 419}, setUp)->headerSize, 30);
    EXPECT_EQ(opened<PrintCalendar>({560, 689}, setUp)->headerSize, 13);
    const auto picker = opened<constraintCalendar>({303, 250}, setUp);
    EXPECT_EQ(picker->headerSize, 30);
    EXPECT_EQ(picker->eventNotInMonthColor, QColor(1, 2, 3));
}

TEST(MonthCalendarOpen, PickerTakesTheBidMonthOfTheMainCalendar)
{
    prefsModule::myFirstOfMonth.reset();
    EXPECT_FALSE(opened<constraintCalendar>({303, 250})->CalendarDate.has_value());
    prefsModule::myFirstOfMonth = velk::Date(2010, 3, 1, 8, 15);
    EXPECT_EQ(opened<constraintCalendar>({303, 250})->CalendarDate, velk::Date(2010, 3, 1, 8, 15));
    prefsModule::myFirstOfMonth.reset();
}

TEST(MonthCalendarOpen, TheSortPreferencesPickerOpensWithTheStoredDates)
{
    const velk::Date first(2010, 3, 12, 9), second(2010, 3, 3, 9);
    prefsModule::myDatesSelected = {0.0, double(first.totalSeconds()), 0.0,
                                    double(second.totalSeconds())};
    const sortprefsform::ControlSpec spec{
        .name = "constraintCalendar1", .kind = sortprefsform::Kind::Calendar, .where = {}};
    QWidget window;
    auto *picker = qobject_cast<constraintCalendar *>(sortprefsform::makeControl(spec, &window));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->objectName(), QStringLiteral("constraintCalendar1"));
    EXPECT_EQ(picker->datesSelected.dates(), (QList<velk::Date>{first, second}));
    EXPECT_EQ(picker->headerSize, 36);

    // Saving puts the picks back, in their order, behind the empty slot.
    picker->datesSelected.toggle(first, 3);
    picker->storeConstraintDaysOfMonth();
    EXPECT_EQ(prefsModule::myDatesSelected, (QList<double>{0.0, double(second.totalSeconds())}));
    prefsModule::myDatesSelected = {0.0};
}

TEST(MonthCalendarDrawing, LeavesGeometryMonthStartAndMonthGlobals)
{
    auto main = opened<Calendar>({370, 419});
    main->SetDate(velk::Date(2011, 1, 17, 6, 45));
    main->AddEvent(allDay(QStringLiteral(" ATL"), velk::Date(2011, 1, 17), "A101"));
    drawn(*main);
    EXPECT_EQ(main->cellWidth, 51);
    EXPECT_EQ(main->cellHeight, 62);
    EXPECT_EQ(main->DayNumberBoxHeight, 16);
    EXPECT_EQ(main->CalendarDate, velk::Date(2011, 1, 1, 6, 45));
    EXPECT_EQ(prefsModule::myFirstOfMonth, velk::Date(2011, 1, 1, 6, 45));
    EXPECT_EQ(prefsModule::myLastOfMonth, velk::Date(2011, 1, 31, 6, 45));
    EXPECT_EQ(prefsModule::myLastOfPreviousMonth, velk::Date(2010, 12, 31, 6, 45));
    // The entry's line was placed in the cell of the 17th (a Monday, row 3).
    EXPECT_EQ(main->Events.at(0).LocationOnCalendar.left(), 51 + 8);
    EXPECT_GT(main->Events.at(0).LocationOnCalendar.top(), 36 + 3 * 62);

    // The picker writes none of the month globals.
    prefsModule::myFirstOfMonth.reset();
    auto picker = opened<constraintCalendar>({303, 250});
    picker->SetDate(velk::Date(2010, 5, 9));
    drawn(*picker);
    EXPECT_FALSE(prefsModule::myFirstOfMonth.has_value());
    EXPECT_EQ(picker->lastGrid().rows, 7);
}

TEST(MonthCalendarMonths, NextAndPreviousCrossTheYear)
{
    auto main = opened<Calendar>({370, 419});
    main->SetDate(velk::Date(2010, 12, 1, 7, 30));
    main->NextMonth();
    EXPECT_EQ(main->CalendarDate, velk::Date(2011, 1, 1, 7, 30));
    main->PreviousMonth();
    main->PreviousMonth();
    EXPECT_EQ(main->CalendarDate, velk::Date(2010, 11, 1, 7, 30));
}

TEST(MonthCalendarPresses, BeforeTheFirstDrawingAPressSelectsNothing)
{
    auto main = opened<Calendar>({370, 419});
    QSignalSpy change(main.get(), &MonthCalendar::Change);
    main->Event_MouseDown(100, 200, false);
    ASSERT_EQ(change.size(), 1);
    EXPECT_FALSE(change[0][0].value<std::optional<velk::Date>>().has_value());
    EXPECT_EQ(main->datesSelected.count(), 0);
}

TEST(MonthCalendarPresses, TwoQuickPressesOnOneCellRaiseChangeChangeDoubleClicked)
{
    auto main = opened<Calendar>({370, 419});
    main->SetDate(velk::Date(2010, 8, 1));
    drawn(*main);
    QStringList raised;
    QObject::connect(main.get(), &MonthCalendar::Change, main.get(),
                     [&](const std::optional<velk::Date> &) { raised.append("Change"); });
    QObject::connect(main.get(), &MonthCalendar::DoubleClicked, main.get(),
                     [&](const std::optional<velk::Date> &) { raised.append("DoubleClicked"); });
    main->Event_MouseDown(60, 40, false);
    main->Event_MouseDown(60, 40, false);
    EXPECT_EQ(raised, (QStringList{"Change", "Change", "DoubleClicked"}));
    EXPECT_EQ(main->datesSelected.count(), 1);
    EXPECT_TRUE(main->DateIsSelected(velk::Date(2010, 8, 2)));

    // With the Command key a press adds, even the same date again.
    main->Event_MouseDown(60, 40, true);
    EXPECT_EQ(main->datesSelected.count(), 2);
    // A press on the header band clears the selection and selects nothing.
    main->Event_MouseDown(60, 10, false);
    EXPECT_EQ(main->datesSelected.count(), 0);

    main->SelectionType = 0;
    raised.clear();
    main->Event_MouseDown(60, 40, false);
    EXPECT_TRUE(raised.isEmpty());
}

TEST(MonthCalendarPresses, PickerTogglesAndAlwaysRaisesChange)
{
    auto picker = opened<constraintCalendar>({370, 419});
    picker->SetDate(velk::Date(2010, 12, 1));
    drawn(*picker);
    QSignalSpy change(picker.get(), &MonthCalendar::Change);
    // December 2010 starts on a Wednesday: row 0 column 4 is the 1st; the
    // sixth row (index 5) starts on January 2, 2011.
    const int rowTop = picker->headerSize + 1;
    const auto press = [&](int column, int row) {
        picker->Event_MouseDown((column - 1) * picker->cellWidth + 5,
                                rowTop + row * picker->cellHeight + 5, false);
    };
    press(4, 0); // December 1
    press(2, 5); // January 3
    press(4, 5); // January 5: not taken
    EXPECT_EQ(picker->datesSelected.dates().size(), 2);
    press(4, 0); // December 1 again: dropped
    EXPECT_EQ(change.size(), 4);
    ASSERT_EQ(picker->datesSelected.count(), 1);
    EXPECT_EQ(picker->datesSelected.dates()[0].date(), QDate(2011, 1, 3));
}

// The colour a pilot sees inside a day's cell of a drawn calendar, away
// from its texts: just inside its bottom-left corner.
QColor cellColour(const QImage &image, const MonthCalendar &c, const QDate &day)
{
    // Sunday first; the grid starts with the week of the month's first day.
    const int index = QDate(day.year(), day.month(), 1).dayOfWeek() % 7 + day.day() - 1;
    const int left = index % 7 * c.cellWidth + 1;
    const int top = index / 7 * c.cellHeight + c.headerSize + 2;
    return image.pixelColor(left + 3, top + c.cellHeight - 4);
}

// Every day name fits its column in the calendar's own font.
void expectDayNamesFit(const MonthCalendar &c)
{
    QFont font = QApplication::font();
    font.setPixelSize(c.FontSize);
    ASSERT_EQ(c.lastGrid().dayNames.size(), 7);
    for (const DayName &name : c.lastGrid().dayNames)
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(name.text), c.cellWidth)
            << name.text.toStdString();
}

// Each kind as the pilot sees it: the main window's month with a line's
// duty days and the vacation days, the picker with a picked date, the
// printed month with the vacation days of the settings; every text fits
// and the whole grid is inside the control.
TEST(MonthCalendarScreens, EachKindFitsAndIsShown)
{
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    VelkGlobals::myVacationDates = {velk::Date(2010, 3, 22), velk::Date(2010, 3, 23)};
    auto main = opened<Calendar>({370, 419});
    main->SetDate(velk::Date(2010, 3, 1));
    for (int d = 14; d <= 17; ++d) {
        const velk::Date day(2010, 3, d);
        main->AddEvent(allDay(QStringLiteral("1830"), day, "A101"));
        main->AddEvent(allDay(QStringLiteral(" ATL"), day, "A101"));
        main->AddEvent(allDay(QStringLiteral("0645"), day, "A101"));
    }
    const QImage screen = main->grab().toImage();
    velktest::savePicture(screen, QStringLiteral("velk-calendar-main"));
    // A duty day's texts fit their cell whole in this platform's font, and
    // the day names fit their columns.
    QFont entryFont = QApplication::font();
    entryFont.setPixelSize(11);
    const QFontMetricsF entries(entryFont);
    for (const char *text : {" 0645", "  ATL", " 1830"})
        EXPECT_LT(entries.horizontalAdvance(QString::fromLatin1(text)), main->cellWidth) << text;
    expectDayNamesFit(*main);
    for (int d : {22, 23})
        EXPECT_EQ(cellColour(screen, *main, QDate(2010, 3, d)), highlight) << d;
    for (int d : {14, 21, 24})
        EXPECT_NE(cellColour(screen, *main, QDate(2010, 3, d)), highlight) << d;
    VelkGlobals::myVacationDates.clear();

    // The picker shows the picked date, and no vacation days.
    auto picker = opened<constraintCalendar>({303, 250});
    picker->SetDate(velk::Date(2010, 3, 1));
    picker->datesSelected.append(velk::Date(2010, 3, 10));
    const QImage picked = picker->grab().toImage();
    velktest::savePicture(picked, QStringLiteral("velk-calendar-picker"));
    expectDayNamesFit(*picker);
    EXPECT_EQ(cellColour(picked, *picker, QDate(2010, 3, 10)), highlight);
    for (int d : {9, 11, 22})
        EXPECT_NE(cellColour(picked, *picker, QDate(2010, 3, d)), highlight) << d;

    // The printed month marks the vacation the settings hold, and its six
    // weeks end inside the page's 689 points.
    prefsModule::myVacation1a = QStringLiteral("03/22/2010");
    prefsModule::myVacation1b = QStringLiteral("03/23/2010");
    auto paper = opened<PrintCalendar>({560, 689});
    paper->SetDate(velk::Date(2010, 3, 1));
    paper->VacationDates();
    prefsModule::myVacation1a.clear();
    prefsModule::myVacation1b.clear();
    const QImage page = drawn(*paper);
    velktest::savePicture(page, QStringLiteral("velk-calendar-print"));
    expectDayNamesFit(*paper);
    for (int d : {22, 23})
        EXPECT_EQ(cellColour(page, *paper, QDate(2010, 3, d)), highlight) << d;
    for (int d : {21, 24, 31})
        EXPECT_NE(cellColour(page, *paper, QDate(2010, 3, d)), highlight) << d;
    const int bottom = paper->headerSize + 1 + 6 * paper->cellHeight - 1;
    ASSERT_LT(bottom, 689);
    EXPECT_EQ(page.pixelColor(paper->cellWidth / 2, bottom), QColor(68, 68, 68));
    EXPECT_EQ(page.pixelColor(paper->cellWidth / 2, bottom + 2), QColor(Qt::white));
}

// A vacation longer than a month is highlighted to its last day, on the
// main window's month and on the printed one.
TEST(MonthCalendarScreens, ALongVacationIsShownToItsLastDay)
{
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    prefsModule::myVacation1a = QStringLiteral("11/20/2010");
    prefsModule::myVacation1b = QStringLiteral("12/31/2010");
    auto main = opened<Calendar>({370, 419});
    main->VacationDates();
    auto paper = opened<PrintCalendar>({560, 689});
    paper->VacationDates();
    prefsModule::myVacation1a.clear();
    prefsModule::myVacation1b.clear();
    for (MonthCalendar *c :
         {static_cast<MonthCalendar *>(main.get()), static_cast<MonthCalendar *>(paper.get())}) {
        c->SetDate(velk::Date(2010, 12, 1));
        const QImage image = drawn(*c);
        for (int d = 1; d <= 31; ++d)
            EXPECT_EQ(cellColour(image, *c, QDate(2010, 12, d)), highlight) << d;
    }
    VelkGlobals::resetToInitialValues();
}

} // namespace
