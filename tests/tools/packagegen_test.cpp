/*
 * Generates packages from fixed options and reads the two files, TRIPS and PS, back by column to
 * compare them with the structures the generator returns beside the bytes. The helpers split a
 * file into records and pick fields by 1-based column, and the tests walk the records with a
 * running index that must end exactly at the end marker. Others check that the month makes sense
 * as flying, that given names change nothing else, and that the folder writer and the command-line
 * tool refuse bad package ids.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "model/packagenames.h"
#include "packagegen.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "support/testsupport.h"
#include "text/textvalue.h"

using PackageGen::Options;
using PackageGen::Package;
using PackageGen::Pairing;
using velk::mid;
using velk::val;

namespace {

// The records of a file split at the separator it was made with; the file
// must end with that separator.
QList<QByteArray> records(const QByteArray &bytes, const QByteArray &lineEnd)
{
    EXPECT_TRUE(bytes.endsWith(lineEnd));
    // Splits at the last byte of the separator, which also serves "\r\n". Because the file ends
    // with the separator, the split leaves an empty piece at the end, which is dropped: "a\rb\r"
    // gives a, b and an empty one.
    QList<QByteArray> out = bytes.split(lineEnd.back());
    out.removeLast();
    // After splitting "\r\n" at the "\n", each record still ends with the "\r", which is checked
    // and cut off here.
    if (lineEnd.size() == 2) {
        for (QByteArray &r : out) {
            EXPECT_TRUE(r.endsWith(lineEnd.front()));
            r.chop(1);
        }
    }
    return out;
}

QString text(const QByteArray &record)
{
    return QString::fromLatin1(record);
}

// Columns count from 1, as in the record layout: column 19 is the byte at index 18.
int number(const QByteArray &record, int column, int length)
{
    return static_cast<int>(val(mid(text(record), column, length)));
}

// Small, but large enough for the tests that want to see each kind of pairing and line at least
// once. Changing the counts or the seed can make such a kind disappear and those tests fail.
Options smallOptions()
{
    Options o;
    o.pairings = 120;
    o.lines = 80;
    o.blankLines = 2;
    o.seed = 7;
    return o;
}

} // namespace

// The generator must draw on nothing but its options. A different seed has to reach both files,
// not just one of them.
TEST(PackageGenerator, SameOptionsGiveTheSameBytes)
{
    const Package a = PackageGen::generate(smallOptions());
    const Package b = PackageGen::generate(smallOptions());
    EXPECT_EQ(a.trips, b.trips);
    EXPECT_EQ(a.ps, b.ps);

    Options other = smallOptions();
    other.seed = 8;
    const Package c = PackageGen::generate(other);
    EXPECT_NE(a.trips, c.trips);
    EXPECT_NE(a.ps, c.ps);
}

TEST(PackageGenerator, EveryRecordIsEightyCharactersAndEndsWithTheMarker)
{
    // The separator is an option, so the layout is checked for all three forms a package may use.
    for (const QByteArray &lineEnd : {QByteArray("\r"), QByteArray("\n"), QByteArray("\r\n")}) {
        Options o = smallOptions();
        o.lineEnd = lineEnd;
        const Package p = PackageGen::generate(o);
        for (const QByteArray *file : {&p.trips, &p.ps}) {
            const QList<QByteArray> recs = records(*file, lineEnd);
            ASSERT_FALSE(recs.isEmpty());
            for (const QByteArray &r : recs) {
                ASSERT_EQ(r.size(), 80) << r.toStdString();
                // Only printable ASCII is allowed, which also means that no separator byte can
                // occur inside a record.
                for (char ch : r)
                    ASSERT_TRUE(ch >= ' ' && ch <= '~') << r.toStdString();
            }
            EXPECT_TRUE(recs.last().startsWith("*E"));
            // The marker may stand in the last record only, so the loop stops one short of it.
            for (qsizetype i = 0; i + 1 < recs.size(); ++i)
                EXPECT_FALSE(recs.at(i).startsWith("*E")) << i;
        }
    }
}

// Reads the pairings file back by the record layout and compares it with
// what the generator meant to write.
TEST(PackageGenerator, PairingRecordsCarryTheirFieldsInPlace)
{
    const Options o = smallOptions();
    const Package p = PackageGen::generate(o);
    const QList<QByteArray> recs = records(p.trips, o.lineEnd);

    // Index of the first record of the current pairing, moved on by the number of records found
    // for it.
    qsizetype at = 0;
    for (const Pairing &pairing : p.pairings) {
        SCOPED_TRACE(pairing.name.toStdString());
        ASSERT_LT(at + 2, recs.size());
        const QByteArray &header = recs.at(at);
        // The second record tells in column 80 how many time records follow, and the first time
        // record tells in the same column how many flight records come after those.
        const int timeRecords = number(recs.at(at + 1), 80, 1);
        // Without time records this position already belongs to the next pairing or lies past the
        // end, so the bounds are checked and the number is used only when there are time records.
        const int flightRecords = at + 3 < recs.size() ? number(recs.at(at + 3), 80, 1) : 0;
        // Three fixed records come first. Two time records and three flight records make 3 + 2 + 3
        // = 8, and a pairing with no times has just the three.
        const int count = 3 + timeRecords + (timeRecords > 0 ? flightRecords : 0);
        for (int r = 0; r < count; ++r)
            ASSERT_EQ(mid(text(recs.at(at + r)), 1, 4), pairing.name) << "record " << r;
        // Proves the count from the other side: the record after the last one must carry another
        // name. For the last pairing that record is the end marker, so the index stays in range.
        ASSERT_NE(mid(text(recs.at(at + count)), 1, 4), pairing.name);

        EXPECT_EQ(number(header, 19, 1), pairing.days);
        EXPECT_EQ(mid(text(header), 20, 3), o.domicile);
        EXPECT_EQ(number(header, 23, 4), pairing.departClock);
        EXPECT_EQ(mid(text(header), 27, 3), o.domicile);
        EXPECT_EQ(number(header, 30, 4), pairing.arriveClock);
        EXPECT_EQ(number(header, 37, 1), pairing.amPm);
        // Hours and minutes are written side by side: 1435 is 14 * 60 + 35 = 875 minutes.
        const int block = number(header, 38, 4);
        EXPECT_EQ(block / 100 * 60 + block % 100, pairing.flightMinutes);

        // Paid days: station then HHMM pay, seven characters each.
        const QString days = mid(text(recs.at(at + 1)), 6, 70);
        // Ten slots of seven characters fill the 70 columns. The third slot starts at position 15
        // of this text, which is column 20 of the record. Slots after the last paid day must be
        // blank.
        for (qsizetype d = 0; d < 10; ++d) {
            const QString entry = mid(days, 7 * d + 1, 7);
            if (d < pairing.dayPayMinutes.size()) {
                EXPECT_EQ(entry.left(3), pairing.overnightCities.at(d));
                EXPECT_EQ(val(entry.mid(3, 2)) * 60 + val(entry.mid(5, 2)),
                          pairing.dayPayMinutes.at(d));
            } else {
                EXPECT_EQ(entry.trimmed(), QString());
            }
        }
        EXPECT_EQ(mid(text(recs.at(at + 2)), 70, 8), pairing.briefTime + pairing.debriefTime);

        // The records are joined before the legs are cut out, because a leg's entry need not lie
        // within one record. Six times of 12 characters fill a record exactly, but flight entries
        // are 15 characters wide: the fifth takes positions 61 to 75, so its last three characters
        // come from the next record.
        QString timeText;
        QString flightText;
        for (int j = 0; j < timeRecords; ++j)
            timeText += mid(text(recs.at(at + 3 + j)), 7, 72);
        for (int j = 0; j < (timeRecords > 0 ? flightRecords : 0); ++j)
            flightText += mid(text(recs.at(at + 3 + timeRecords + j)), 6, 72);
        for (qsizetype k = 0; k < pairing.legs.size(); ++k) {
            const PackageGen::Leg &leg = pairing.legs.at(k);
            const QString dep = mid(timeText, 12 * k + 1, 6);
            const QString arr = mid(timeText, 12 * k + 7, 6);
            // Five digits of minutes, then one flag character, which is 9 on the first leg of a
            // new duty day.
            EXPECT_EQ(val(dep.left(5)), leg.departMinutes) << k;
            EXPECT_EQ(val(arr.left(5)), leg.arriveMinutes) << k;
            EXPECT_EQ(dep.mid(5), leg.newDay ? QStringLiteral("9") : QStringLiteral(" ")) << k;
            const QString d = mid(flightText, 15 * k + 1, 15);
            EXPECT_EQ(d.left(2), leg.deadhead ? QStringLiteral("DH") : QStringLiteral("  ")) << k;
            EXPECT_EQ(val(d.mid(2, 4)), leg.flightNumber) << k;
            EXPECT_EQ(d.mid(6, 3), leg.departCity) << k;
            EXPECT_EQ(d.mid(9, 3), leg.arriveCity) << k;
            EXPECT_EQ(d.at(12), leg.aircraftChange ? QLatin1Char('*') : QLatin1Char(' ')) << k;
            EXPECT_EQ(d.at(13), leg.aircraftType) << k;
        }
        // The descriptor after the last leg is blank: that is where legs end.
        EXPECT_EQ(mid(flightText, 15 * pairing.legs.size() + 1, 15).trimmed(), QString());
        at += count;
    }
    // Reaching exactly this index shows that no record was skipped and none is left over.
    ASSERT_EQ(at, recs.size() - 1) << "only the end marker follows the last pairing";
}

// The pairings are ones a pilot could fly: legs chain from station to
// station, out of and back to the domicile, with rest between duty days, and
// every time lies within the five days that clock times can tell.
TEST(PackageGenerator, PairingsAreFlyable)
{
    const Options o = smallOptions();
    const Package p = PackageGen::generate(o);
    // These collect what occurs anywhere in the month, so that the checks in the loop are known to
    // have met each kind.
    bool sawReserve = false, sawDeadhead = false, sawChange = false, sawContinuedTime = false;
    QSet<int> lengths, legsPerDay;
    QSet<QString> names;
    for (const Pairing &pairing : p.pairings) {
        SCOPED_TRACE(pairing.name.toStdString());
        // Names must differ even when upper and lower case are treated alike.
        EXPECT_FALSE(names.contains(pairing.name.toUpper()));
        names.insert(pairing.name.toUpper());
        lengths.insert(pairing.days);
        const QChar second = pairing.name.at(1).toUpper();
        // The second letter tells the kind: W to Z is a reserve pairing, any other letter or digit
        // a flying one.
        EXPECT_EQ(pairing.reserve, second >= QLatin1Char('W') && second <= QLatin1Char('Z'));
        EXPECT_EQ(pairing.overnightCities.size(), pairing.days);
        if (pairing.reserve) {
            sawReserve = true;
            EXPECT_TRUE(pairing.legs.isEmpty());
            // A reserve pairing has days and cities but no legs, so the checks on legs do not
            // apply to it.
            continue;
        }
        ASSERT_FALSE(pairing.legs.isEmpty());
        EXPECT_EQ(pairing.legs.first().departCity, o.domicile);
        EXPECT_EQ(pairing.legs.last().arriveCity, o.domicile);
        // dayLegs counts the legs after the first one of a day, so 1 is added when a day is
        // closed: a day of three legs has reached 2 and is recorded as 3.
        int dayLegs = 0, dutyDays = 1;
        for (qsizetype k = 0; k < pairing.legs.size(); ++k) {
            const PackageGen::Leg &leg = pairing.legs.at(k);
            EXPECT_LT(leg.departMinutes, leg.arriveMinutes);
            // Five days of 24 hours are 7200 minutes, counted on from the first day without
            // starting again at midnight.
            EXPECT_LE(leg.arriveMinutes, 7200);
            EXPECT_NE(leg.departCity, leg.arriveCity);
            sawDeadhead |= leg.deadhead;
            sawChange |= leg.aircraftChange;
            if (k == 0)
                continue;
            const PackageGen::Leg &before = pairing.legs.at(k - 1);
            EXPECT_EQ(leg.departCity, before.arriveCity) << k;
            if (leg.newDay) {
                // Ten hours at least between the last arrival and the next day's departure.
                EXPECT_GE(leg.departMinutes - before.arriveMinutes, 600) << k;
                // dutyDays is still the number of the day that has just ended, so its city is at
                // dutyDays - 1. This has to be read before the count goes up.
                EXPECT_EQ(pairing.overnightCities.at(dutyDays - 1), before.arriveCity);
                legsPerDay.insert(dayLegs + 1);
                dayLegs = 0;
                ++dutyDays;
            } else {
                EXPECT_GT(leg.departMinutes, before.arriveMinutes) << k;
                ++dayLegs;
            }
        }
        // No new day follows the last one, so its legs are recorded after the loop.
        legsPerDay.insert(dayLegs + 1);
        EXPECT_EQ(dutyDays, pairing.days);
        // A time record holds six legs, so a second one appears only from the seventh leg on.
        sawContinuedTime |= pairing.timeRecords > 1;
    }
    EXPECT_TRUE(sawReserve);
    EXPECT_TRUE(sawDeadhead);
    EXPECT_TRUE(sawChange);
    EXPECT_TRUE(sawContinuedTime);
    EXPECT_EQ(lengths, (QSet<int>{1, 2, 3, 4}));
    EXPECT_EQ(legsPerDay, (QSet<int>{1, 2, 3, 4}));
}

TEST(PackageGenerator, LineRecordsNameTheirPairingsWithContinuations)
{
    const Options o = smallOptions();
    const Package p = PackageGen::generate(o);
    const int monthDays = PackageNames::daysInMonth(o.year, o.month);
    // The map points into p.pairings, which is constant and lives until the end of the test.
    QHash<QString, const Pairing *> byName;
    for (const Pairing &pairing : p.pairings)
        byName.insert(pairing.name, &pairing);

    const QList<QByteArray> recs = records(p.ps, o.lineEnd);
    qsizetype at = 0;
    bool sawContinuation = false, sawReserveLine = false, sawBlankLine = false;
    for (const PackageGen::Line &line : p.lines) {
        SCOPED_TRACE(line.number);
        ASSERT_LT(at, recs.size());
        EXPECT_EQ(number(recs.at(at), 1, 6), line.number);
        EXPECT_EQ(mid(text(recs.at(at)), 7, 1), QString(line.type));
        // The credit has three digits for the hours and the block time has two. A credit of 08530
        // is 85 * 60 + 30 = 5130 minutes. Both are read from the first record of the line only.
        EXPECT_EQ(number(recs.at(at), 72, 3) * 60 + number(recs.at(at), 75, 2), line.creditMinutes);
        EXPECT_EQ(number(recs.at(at), 77, 2) * 60 + number(recs.at(at), 79, 2), line.blockMinutes);

        QStringList names;
        QList<int> starts;
        // Reads at least one record and goes on while column 71 holds a "C", so a line with more
        // than ten pairings is gathered from several records.
        for (;;) {
            const QString r = text(recs.at(at++));
            for (int e = 0; e < 10; ++e) {
                // Ten entries of six characters, four for the name and two for the start day: the
                // third entry begins at column 23.
                const QString entry = mid(r, 11 + 6 * e, 6);
                // An unused entry is blank, and with its spaces turned into zeros the day reads
                // 00. A day written as " 5" becomes 05 and counts.
                if (val(QString(entry.mid(4)).replace(QLatin1Char(' '), QLatin1Char('0'))) != 0) {
                    names.append(entry.left(4));
                    starts.append(static_cast<int>(val(entry.mid(4))));
                }
            }
            if (mid(r, 71, 1) != QStringLiteral("C"))
                break;
            sawContinuation = true;
        }
        EXPECT_EQ(names, line.pairings);
        EXPECT_EQ(starts, line.startDays);

        int credit = 0, block = 0, firstFree = 1;
        for (qsizetype i = 0; i < line.pairings.size(); ++i) {
            const Pairing *pairing = byName.value(line.pairings.at(i));
            ASSERT_NE(pairing, nullptr) << line.pairings.at(i).toStdString();
            // Reserve lines hold reserve pairings only, and flying lines hold none.
            EXPECT_EQ(pairing->reserve, line.type == QLatin1Char('R'));
            // A three-day pairing starting on the 3rd keeps the line busy to the 5th, so the next
            // one may start on the 6th at the earliest.
            EXPECT_GE(line.startDays.at(i), firstFree) << "pairings of a line do not overlap";
            // Only the start has to lie in the month. The pairing itself may run on into the next.
            EXPECT_LE(line.startDays.at(i), monthDays);
            firstFree = line.startDays.at(i) + pairing->days;
            block += pairing->flightMinutes;
            for (int pay : pairing->dayPayMinutes)
                credit += pay;
        }
        // The totals count each pairing in full, including days beyond the month's end. A blank
        // line has no pairings, so both of its totals must be 0.
        EXPECT_EQ(credit, line.creditMinutes);
        EXPECT_EQ(block, line.blockMinutes);
        sawReserveLine |= line.type == QLatin1Char('R') && !line.pairings.isEmpty();
        sawBlankLine |= line.type == QLatin1Char(' ');
    }
    EXPECT_EQ(at, recs.size() - 1) << "only the end marker follows the last line";
    EXPECT_TRUE(sawContinuation);
    EXPECT_TRUE(sawReserveLine);
    EXPECT_TRUE(sawBlankLine);
}

// Builds the same month twice, with and without given names, and expects the four name characters
// to be the only difference.
TEST(PackageGenerator, NamesGivenInTheOptionsNameThePairingsInBothFiles)
{
    Options o = smallOptions();
    o.flyingNames = QStringList{QStringLiteral("Q1A1"), QStringLiteral("Q1A2")};
    o.reserveNames = QStringList{QStringLiteral("QW99")};
    const Package named = PackageGen::generate(o);
    const Package plain = PackageGen::generate(smallOptions());
    // The first pairings of each kind take the names given, the rest their own.
    const QHash<QString, QString> renamed{{QStringLiteral("A000"), QStringLiteral("Q1A1")},
                                          {QStringLiteral("A001"), QStringLiteral("Q1A2")},
                                          {QStringLiteral("AW00"), QStringLiteral("QW99")}};
    ASSERT_EQ(named.pairings.size(), plain.pairings.size());
    EXPECT_EQ(named.pairings.at(0).name, QStringLiteral("Q1A1"));
    EXPECT_EQ(named.pairings.at(1).name, QStringLiteral("Q1A2"));
    EXPECT_EQ(named.pairings.at(2).name, QStringLiteral("A002"));
    // Every twelfth pairing here is a reserve one, so the first two stand at 11 and 23. One name
    // was given for this kind, and the second pairing keeps its own number, AW01, and does not
    // move up to AW00.
    EXPECT_EQ(named.pairings.at(11).name, QStringLiteral("QW99"));
    EXPECT_EQ(named.pairings.at(23).name, QStringLiteral("AW01"));
    // Otherwise the month is the same, record by record and line by line.
    const QList<QByteArray> namedTrips = records(named.trips, o.lineEnd);
    const QList<QByteArray> plainTrips = records(plain.trips, o.lineEnd);
    ASSERT_EQ(namedTrips.size(), plainTrips.size());
    for (qsizetype i = 0; i < plainTrips.size(); ++i) {
        const QString name = text(plainTrips.at(i).left(4));
        // Takes the plain record, swaps its first four characters where a new name applies and
        // expects the result. Names that were not replaced, and the end marker, map to themselves.
        EXPECT_EQ(text(namedTrips.at(i)), renamed.value(name, name) + text(plainTrips.at(i).mid(4)))
            << i;
    }
    ASSERT_EQ(named.lines.size(), plain.lines.size());
    for (qsizetype i = 0; i < plain.lines.size(); ++i) {
        QStringList expected;
        for (const QString &name : plain.lines.at(i).pairings)
            expected.append(renamed.value(name, name));
        EXPECT_EQ(named.lines.at(i).pairings, expected) << i;
    }
    // Names are four characters wide in both months, so the lines file must not change in length.
    EXPECT_EQ(named.ps.size(), plain.ps.size());
}

TEST(PackageGenerator, WritesThePackageFolderOnlyForAPackageId)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Package p = PackageGen::generate(smallOptions());
    ASSERT_EQ(p.packageId, QStringLiteral("CDATL3.737"));
    // The writer returns an error or nothing, so no value means success.
    EXPECT_FALSE(PackageGen::writePackage(p, dir.path()).has_value());
    EXPECT_EQ(velktest::readFile(dir.filePath(QStringLiteral("CDATL3.737/TRIPS"))), p.trips);
    EXPECT_EQ(velktest::readFile(dir.filePath(QStringLiteral("CDATL3.737/PS"))), p.ps);

    Options bad = smallOptions();
    // generate() accepts this domicile, and the refusal comes from writePackage. Used as a path,
    // such an id would lead out of the target folder.
    bad.domicile = QStringLiteral("../");
    const Package escaping = PackageGen::generate(bad);
    EXPECT_TRUE(PackageGen::writePackage(escaping, dir.path()).has_value());
    // The folder still holds the first package alone, so the refused write left nothing here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("CDATL3.737")});
}

TEST(PackageGeneratorTool, WritesADemoProfileAndRejectsBadIds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QProcess tool;
    tool.start(QStringLiteral(VELK_PACKAGEGEN),
               {QStringLiteral("--demo-profile"), dir.path(), QStringLiteral("--month"),
                QStringLiteral("11"), QStringLiteral("--pairings"), QStringLiteral("30")});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // Month 11 is the hexadecimal digit B in the package id, and the 12 of the second run becomes
    // C.
    const QString folder = dir.filePath(QStringLiteral("data/Velk/CDATLB.737"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/TRIPS")).size() > 0);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/PS")).size() > 0);
    // The package is the last one opened in the profile's settings, and a
    // second run keeps what else those settings hold.
    const QString settings = dir.filePath(QStringLiteral("config/Velk.plist"));
    {
        velk::plist prefs(settings);
        EXPECT_FALSE(prefs.error) << prefs.errorMessage.toStdString();
        EXPECT_EQ(prefs.root().GetString(QStringLiteral("lastBidFileOpened")),
                  QStringLiteral("CDATLB.737"));
        // Stands for a setting the tool knows nothing about. It has to survive the second run,
        // which rewrites the last opened package in the same file.
        prefs.root().SetString(QStringLiteral("myName"), QStringLiteral("Demo Pilot"));
        prefs.Save();
    }
    tool.start(QStringLiteral(VELK_PACKAGEGEN),
               {QStringLiteral("--demo-profile"), dir.path(), QStringLiteral("--month"),
                QStringLiteral("12"), QStringLiteral("--pairings"), QStringLiteral("30")});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    velk::plist again(settings);
    EXPECT_EQ(again.root().GetString(QStringLiteral("lastBidFileOpened")),
              QStringLiteral("CDATLC.737"));
    EXPECT_EQ(again.root().GetString(QStringLiteral("myName")), QStringLiteral("Demo Pilot"));

    const QString out = dir.filePath(QStringLiteral("out"));
    // Three runs have a bad part in the package id: a slash in the domicile, an unknown seat and a
    // month 13. The last one names no place to write to.
    for (const QStringList &args :
         {QStringList{QStringLiteral("--out"), out, QStringLiteral("--domicile"),
                      QStringLiteral("A/B")},
          QStringList{QStringLiteral("--out"), out, QStringLiteral("--seat"), QStringLiteral("X")},
          QStringList{QStringLiteral("--out"), out, QStringLiteral("--month"),
                      QStringLiteral("13")},
          QStringList{QStringLiteral("--pairings"), QStringLiteral("5")}}) {
        tool.start(QStringLiteral(VELK_PACKAGEGEN), args);
        ASSERT_TRUE(tool.waitForFinished());
        EXPECT_NE(tool.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString();
    }
    // A refused run must not even create the output folder.
    EXPECT_FALSE(QFileInfo::exists(out));
}
