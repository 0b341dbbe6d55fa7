#pragma once

#include <utility>

#include <QList>
#include <QString>

class BidMonth;

// The overlap constraint: marks the lines of the new bid month that clash
// with the end of the pilot's previous month. A line fails when it is on duty
// on a conflict date, when its first report comes less than 12 hours after
// the previous month's last release, or when the block time of the last six
// days of the previous month and the first nine of the bid month (its own
// flight time on its duty days among those nine) exceeds 30 hours in some
// run of seven days. A failing line is constrained and gets its
// overlapConstraint flag, which the points read.
//
// The list fill does not run it: no window edits its settings yet.
class OverlapConstraint final
{
public:
    // Runs the three tests over the month's lines when
    // prefsModule::myOverlapBevelButton is on; otherwise changes nothing.
    // The days around the month boundary follow from the open bid month
    // (bidYear, folderMonthNumber). Raises std::invalid_argument for a month
    // that names no valid month.
    void constraintOverlap(BidMonth &month);

    // Replaces daysTime with the settings' block times: the last six days
    // of the previous month (ending on day lastOfPreviousMonth), then days 1
    // to 9 of the bid month, days 4 to 9 at 0 minutes.
    void loadDaystimeDict(qint32 lastOfPreviousMonth);

    // The minutes of a block-time text: "h:mm", "hh:mm", "hmm" and "hhmm"
    // are hours and minutes ("12:30" is 750, "1030" is 630); one or two
    // digits are minutes ("7" is 7); the empty text is 0.
    static qint32 minutesFromString(const QString &text);

    // The day table: day of month and its block minutes, in calendar order.
    QList<std::pair<qint32, qint32>> daysTime;
    // The text of the last day entered into the table ("000" once complete).
    QString block;
};
