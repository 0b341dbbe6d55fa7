// A month on disk whose files read with damage: what the open tells.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include "appfixture.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "monthfixture.h"
#include "packagetext.h"
#include "settings/prefsmodule.h"
#include "webbid/packagecheck.h"
#include "widgets/messages.h"

namespace {

const QString kDamagedFiles = QStringLiteral(
    "The files of this bid package are damaged. The month shows what could be read of them.");
const QString kSomePairingsDamaged =
    QStringLiteral("Some pairings of this bid package are damaged.");
const QString kCorrupt = QStringLiteral(
    "The bid data is corrupt. The pairing numbers in the PS file do not match the pairing numbers "
    "in the TRIPS file. This can happen when pairings are split and the split pairing is not "
    "added to the TRIPS file. Redownload the bid data. If the problem persists bid manually or "
    "contact crew planning to see if new bid data will be available.");

// The records of a package file written with CR line ends, and back.
QList<QByteArray> recordsOf(const QByteArray &file)
{
    QList<QByteArray> records = file.split('\r');
    if (!records.isEmpty() && records.last().isEmpty())
        records.removeLast();
    return records;
}

QByteArray fileOf(const QList<QByteArray> &records, bool lastLineEnd = true)
{
    QByteArray file;
    for (const QByteArray &record : records)
        file += record + '\r';
    if (!lastLineEnd)
        file.chop(1);
    return file;
}

// What a web server answers in place of a file: text that is no records.
const QByteArray kPage = "<html>\r<head><title>503 Service Unavailable</title></head>\r<body>\r"
                         "<h1>Service Unavailable</h1>\r<p>The server is busy.</p>\r</body>\r"
                         "</html>\r";

// The pairings A001, B002 and C003 of one day and one leg each, in records
// 1-5, 6-10 and 11-15, then the end record 16; B002 may lack its leg or be
// left out.
enum class B002 { Sound, WithoutLegs, Missing };
QByteArray threePairings(B002 b002 = B002::Sound)
{
    QList<velktest::TripSpec> trips;
    for (const char *name : {"A001", "B002", "C003"}) {
        velktest::TripSpec trip;
        trip.name = QString::fromLatin1(name);
        trip.dayPay = {QStringLiteral("0530")};
        trip.legs = {{420, 530}};
        if (trip.name == QLatin1String("B002")) {
            if (b002 == B002::Missing)
                continue;
            if (b002 == B002::WithoutLegs)
                trip.legs.clear();
        }
        trips.append(trip);
    }
    return velktest::tripsFile(trips);
}

// Twenty lines: lines 1 to 19 fly one pairing each (A001, B002, C003 in
// turn) in records 1-19; line 20 flies eleven and goes on from record 20
// (marked continued) to 21; the end record is 22.
QByteArray twentyLines()
{
    const QString names[] = {QStringLiteral("A001"), QStringLiteral("B002"),
                             QStringLiteral("C003")};
    QList<velktest::LineSpec> lines(20);
    for (int i = 0; i < 19; ++i) {
        lines[i].number = i + 1;
        lines[i].pairings = {{names[i % 3], i + 1}};
    }
    lines[19].number = 20;
    for (int k = 0; k < 11; ++k)
        lines[19].pairings.append({names[k % 3], 1 + 2 * k});
    return velktest::psFile(lines);
}

struct DamagedMonth
{
    const char *name;
    // Damages the sound files.
    std::function<void(QByteArray &trips, QByteArray &ps)> damage;
    QString text;     // the message
    QStringList said; // its detail, a sentence each
    int rows;         // the lines the list shows
};

void PrintTo(const DamagedMonth &c, std::ostream *os)
{
    *os << c.name;
}

const QString kPSCut = QStringLiteral("The lines file (PS) ends without its end record: the file "
                                      "may have been cut short.");

} // namespace

// The start-up open of a month written whole, then damaged on disk.
class DamagedMonthTest : public LoadedAppTest, public ::testing::WithParamInterface<DamagedMonth>
{
};

// A month on disk that reads with damage opens with what could be read, and
// the pilot is told what is damaged in the words the check of a downloaded
// package uses.
TEST_P(DamagedMonthTest, OpensAndTellsTheDamageInTheChecksWords)
{
    const DamagedMonth &c = GetParam();
    const PackageGen::Package package = writeMonth(3);
    QByteArray trips = threePairings();
    QByteArray ps = twentyLines();
    c.damage(trips, ps);
    const QString folder = packageFolder(package.packageId);
    velktest::writeFile(folder + QStringLiteral("/TRIPS"), trips);
    velktest::writeFile(folder + QStringLiteral("/PS"), ps);

    prefsModule::myLastBidFileOpened = package.packageId;
    MainWindow *w = MainWindow::instance();
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].detail.split(u'\n'), c.said);
    EXPECT_EQ(w->ListBox1->ListCount(), c.rows);
    EXPECT_EQ(WebBid::checkPackage(folder, package.packageId, 2011).damage, c.said);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedMonthTest,
    ::testing::Values(
        DamagedMonth{"TripsThatIsNoRecords",
                     [](QByteArray &trips, QByteArray &) { trips = kPage; },
                     kDamagedFiles,
                     {"The pairings file (TRIPS) is not made of pairing records."},
                     20},
        DamagedMonth{"PSThatIsNoRecords",
                     [](QByteArray &, QByteArray &ps) { ps = kPage; },
                     kDamagedFiles,
                     {"The lines file (PS) is not made of line records."},
                     7},
        DamagedMonth{"ATripsRecordCutShort",
                     [](QByteArray &trips, QByteArray &) {
                         QList<QByteArray> records = recordsOf(trips);
                         records[14].truncate(40);
                         trips = fileOf(records);
                     },
                     kDamagedFiles,
                     {"The pairings file (TRIPS) has a record cut short (record 15)."},
                     20},
        DamagedMonth{"APSRecordCutShort",
                     [](QByteArray &, QByteArray &ps) {
                         QList<QByteArray> records = recordsOf(ps);
                         records[1].truncate(70);
                         ps = fileOf(records);
                     },
                     kDamagedFiles,
                     {"The lines file (PS) has a record cut short (record 2)."},
                     20},
        DamagedMonth{"PSRecordsCutShortAndRunLong",
                     [](QByteArray &, QByteArray &ps) {
                         QList<QByteArray> records = recordsOf(ps);
                         records[3].truncate(70);
                         records[6] += "     ";
                         ps = fileOf(records);
                     },
                     kDamagedFiles,
                     {"The lines file (PS) has 2 records cut short or run long (the first is "
                      "record 4)."},
                     20},
        DamagedMonth{"TripsWithoutItsEndRecord",
                     [](QByteArray &trips, QByteArray &) {
                         QList<QByteArray> records = recordsOf(trips);
                         records.removeLast();
                         trips = fileOf(records);
                     },
                     kDamagedFiles,
                     {"The pairings file (TRIPS) ends without its end record: the file may have "
                      "been cut short."},
                     20},
        // The last line is marked to go on in a record the file no longer
        // has: it is not shown.
        DamagedMonth{"PSEndingInAContinuedLine",
                     [](QByteArray &, QByteArray &ps) {
                         QList<QByteArray> records = recordsOf(ps);
                         records.resize(20);
                         ps = fileOf(records);
                     },
                     kDamagedFiles,
                     {kPSCut},
                     19},
        DamagedMonth{"TripsBreakingOffInARecord",
                     [](QByteArray &trips, QByteArray &) {
                         QList<QByteArray> records = recordsOf(trips);
                         records.resize(14);
                         records[13].truncate(40);
                         trips = fileOf(records, false);
                     },
                     kDamagedFiles,
                     {"The pairings file (TRIPS) breaks off in the middle of record 14: the file "
                      "was cut short.",
                      "A pairing has no flight records: C003."},
                     20},
        DamagedMonth{"PSBreakingOffInARecord",
                     [](QByteArray &, QByteArray &ps) {
                         QList<QByteArray> records = recordsOf(ps);
                         records.resize(3);
                         records[2].truncate(40);
                         ps = fileOf(records, false);
                     },
                     kDamagedFiles,
                     {"The lines file (PS) breaks off in the middle of record 3: the file was cut "
                      "short."},
                     3},
        DamagedMonth{"PairingsTheTripsFileLacks",
                     [](QByteArray &trips, QByteArray &) { trips = threePairings(B002::Missing); },
                     kCorrupt,
                     {"The lines name a pairing that the pairings file (TRIPS) lacks: B002."},
                     20},
        DamagedMonth{
            "APairingWithoutFlightRecords",
            [](QByteArray &trips, QByteArray &) { trips = threePairings(B002::WithoutLegs); },
            kSomePairingsDamaged,
            {"A pairing has no flight records: B002."},
            20}),
    [](const auto &info) { return std::string(info.param.name); });
