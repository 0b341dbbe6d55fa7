// The clock group: local date and time, company time in the time label's
// help tag, and the countdown to the close of bidding.
#include <QLabel>
#include <QPalette>
#include <QTimer>

#include "mainwindow/bidclosing.h"
#include "mainwindow/mainwindow.h"
#include "settings/velkglobals.h"
#include "text/clock.h"

namespace {

constexpr int kTickMilliseconds = 1000;
const QColor kLastDayColour(255, 0, 0);

} // namespace

void MainWindow::startClock()
{
    // Both timers are children of the window and go with it. Starting them fills no label: the
    // first timeouts come about a second later.
    m_timeDateTimer = new QTimer(this);
    m_timeDateTimer->setObjectName(QStringLiteral("TimeDateTimer"));
    m_timeDateTimer->setInterval(kTickMilliseconds);
    connect(m_timeDateTimer, &QTimer::timeout, this, &MainWindow::TimeDateTimer_Action);
    m_timeDateTimer->start();

    m_countdown = new QTimer(this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_countdown->setInterval(kTickMilliseconds);
    connect(m_countdown, &QTimer::timeout, this, &MainWindow::countdown_Action);
    m_countdown->start();

    StaticTextTime->installEventFilter(this);
}

void MainWindow::TimeDateTimer_Action()
{
    const velk::Date now = velk::Date::now();
    StaticTextTime->setText(now.shortTime());
    StaticTextDate->setText(now.abbreviatedDate());
}

void MainWindow::timeZoneOffset()
{
    // The result is kept in a global, which countdown_Action() reads on its next statement.
    VelkGlobals::daylightSavingTime = inDaylightSavingTime(velk::Date::now());
}

bool MainWindow::inDaylightSavingTime(const velk::Date &now)
{
    return bidclosing::inDaylightSavingTime(now);
}

void MainWindow::countdown_Action()
{
    // The flag must be refreshed first, as the company time below is worked out from it.
    timeZoneOffset();
    noltTime =
        bidclosing::companyTime(velk::Clock::current().now(), VelkGlobals::daylightSavingTime);
    // Both dates and the countdown come from the same noltTime, so one tick cannot mix two
    // moments.
    bidOpenDate = bidclosing::noonOfDay(*noltTime, 4);
    bidCloseDate = bidclosing::noonOfDay(*noltTime, 9);
    const bidclosing::Countdown c = bidclosing::countdownAt(*noltTime);
    BidsCloseIn->setText(c.status);
    CountdownTimer->setText(c.remaining);
    // Once red, the two labels stay red for the life of the window.
    if (c.lastDay) {
        for (QLabel *label : {BidsCloseIn, CountdownTimer}) {
            // The change is made on a copy of the label's palette and set back, so its other
            // colours stay as they were.
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, kLastDayColour);
            label->setPalette(p);
        }
    }
}

void MainWindow::StaticTextTime_MouseEnter()
{
    // noltTime is empty until countdown_Action() has run once, and until then the help tag is left
    // alone. The text is fixed when set and does not tick on while it shows.
    if (noltTime)
        StaticTextTime->setToolTip(QStringLiteral("Nolt Time is ") + noltTime->shortTime());
}
