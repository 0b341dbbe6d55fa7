/*
 * Writes small TRIPS files into a temporary folder, has a BidMonth read them, and checks the
 * pairings that land in its AllTrips dictionary. Text built from records goes through read() to
 * readBytes(), which keeps the raw bytes so that dataOf() can split them again and show which text
 * a pairing came from. SetUp() hooks the month's pairingNumberInComboBox callback, so a test also
 * sees how often the finder was refilled and what it would have listed. One month serves a whole
 * test, so the looping tests clear AllTrips before each read, and zero the refill count where they
 * check it.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "model/bidmonth.h"
#include "model/tripsfile.h"
#include "support/testsupport.h"
#include "text/records.h"
#include "text/textvalue.h"
#include "tripsfixture.h"

using tripsfixture::Pairing;

namespace {

// A pairing cut to its first records: enough for grouping by name.
QStringList recordsOf(const QString &name, qsizetype count)
{
    // Everything but the name keeps the defaults of Pairing. A count beyond the number of records
    // gives all of them, as mid() stops at the end.
    Pairing p;
    p.name = name;
    return p.records().mid(0, count);
}

// Two characters and 78 blanks make 80, the same width as the record of blanks used in the cases
// below.
const QString kEndMarker = QStringLiteral("*E") + QString(78, u' ');

class ReadTripsFile : public ::testing::Test
{
protected:
    // Writes records with the given line end and reads them as the TRIPS file.
    void read(const QStringList &records, const QByteArray &lineEnd = "\r")
    {
        // The line end follows the last record too, so a file built here never stops in the middle
        // of a line. Tests that need that call readBytes() with their own bytes.
        QByteArray bytes;
        for (const QString &r : records)
            bytes += r.toLatin1() + lineEnd;
        readBytes(bytes);
    }

    void readBytes(const QByteArray &bytes)
    {
        // Each call overwrites the same TRIPS file and the kept bytes, so dataOf() speaks only of
        // the latest read.
        m_bytes = bytes;
        const QString path = m_dir.filePath(QStringLiteral("TRIPS"));
        velktest::writeFile(path, bytes);
        month.readTripsFile(path);
    }

    // What the pairing finder would list, in the dictionary's order.
    QStringList names() const
    {
        QStringList out;
        for (qsizetype i = 0; i < month.AllTrips.count(); ++i)
            out << month.AllTrips.valueAt(i)->Trip();
        return out;
    }

    // The text the month read the pairing of this name from (the month keeps
    // no pairing text): the last pairing of the name in the file's split.
    QString dataOf(const QString &name) const
    {
        // A missing name fails the test here but does not stop it; the search still runs and gives
        // an empty text if nothing matches.
        EXPECT_TRUE(month.AllTrips.hasKey(name)) << name.toStdString();
        tripsfile::PairingTexts pairings(m_bytes);
        QString text;
        for (qsizetype i = 0; i < pairings.size(); ++i) {
            // Positions count from 1, so this compares the first four characters, where a record
            // holds its name, without regard to case. The loop does not stop at a match: a later
            // pairing of the name overwrites the earlier one, which mirrors how the dictionary
            // replaces it.
            if (velk::sameText(velk::midView(pairings.text(i), 1, 4), name))
                text = pairings.text(i).toString();
        }
        return text;
    }

    void SetUp() override
    {
        // The names are taken while the callback runs, not afterwards. Comparing finderRows with
        // names() later therefore shows that the dictionary was already complete when the finder
        // was told to refill.
        month.pairingNumberInComboBox = [this] {
            ++refills;
            finderRows = names();
        };
    }

    QTemporaryDir m_dir;
    QByteArray m_bytes;
    BidMonth month;
    int refills = 0;
    QStringList finderRows;
};

} // namespace

TEST_F(ReadTripsFile, GroupsConsecutiveRecordsByName)
{
    const QStringList a = recordsOf(QStringLiteral("A101"), 2);
    const QStringList b = recordsOf(QStringLiteral("B202"), 3);
    // The cases hold the same two pairings and expect the same result; only the line ends, the end
    // marker and the blank records differ.
    const struct
    {
        const char *label;
        QStringList records;
        QByteArray lineEnd;
    } cases[] = {
        {"end marker, CR", a + b + QStringList{kEndMarker}, "\r"},
        {"end marker, LF", a + b + QStringList{kEndMarker}, "\n"},
        {"end marker, CRLF", a + b + QStringList{kEndMarker}, "\r\n"},
        {"no end marker", a + b, "\r"},
        {"lower-case end marker", a + b + QStringList{QStringLiteral("*e")}, "\n"},
        {"blank lines after the end marker", a + b + QStringList{kEndMarker, QString(), QString()},
         "\r\n"},
        {"blank record between pairings", a + QStringList{QString()} + b, "\r"},
        {"record of blanks between pairings", a + QStringList{QString(80, u' ')} + b, "\r"},
        {"blank records first", QStringList{QString(), QString()} + a + b, "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, A101 and B202 left by the previous case would hide a read that stored
        // nothing.
        month.AllTrips.clear();
        refills = 0;
        read(c.records, c.lineEnd);
        EXPECT_EQ(names(), (QStringList{QStringLiteral("A101"), QStringLiteral("B202")}));
        EXPECT_EQ(dataOf(QStringLiteral("A101")), a.join(QString()));
        // The lower-case name checks that a lookup in the dictionary ignores case, not only the
        // grouping.
        EXPECT_EQ(dataOf(QStringLiteral("b202")), b.join(QString()));
        EXPECT_EQ(refills, 1);
        EXPECT_EQ(finderRows, names());
    }
}

TEST_F(ReadTripsFile, NamesThatDifferInCaseShareAGroup)
{
    QStringList records = recordsOf(QStringLiteral("C303"), 3);
    // The names run C303, c303, C303. Grouping that minded case would split them into three
    // pairings, and the text compared below would be cut short.
    records[1].replace(0, 4, QStringLiteral("c303"));
    records[2].replace(0, 4, QStringLiteral("C303"));
    read(records + QStringList{kEndMarker});
    ASSERT_EQ(names(), QStringList{QStringLiteral("C303")});
    EXPECT_EQ(dataOf(QStringLiteral("C303")), records.join(QString()));
}

TEST_F(ReadTripsFile, ALaterGroupOfTheSameNameReplacesTheEarlier)
{
    // The later group differs from the first in three ways: a lower-case name, three records
    // instead of two, and a 4 at index 18 of its first record, which the pairing answers as
    // myTripLength. Finding that 4 under "A101" proves the later group won.
    QStringList later = recordsOf(QStringLiteral("a101"), 3);
    later[0].replace(18, 1, QStringLiteral("4"));
    read(recordsOf(QStringLiteral("A101"), 2) + recordsOf(QStringLiteral("B202"), 2) + later +
         QStringList{kEndMarker});
    // Three groups were read, but the second A101 took over the first one's entry instead of
    // adding its own.
    EXPECT_EQ(month.AllTrips.count(), 2);
    const TripsRef replaced = month.AllTrips.value(QStringLiteral("A101"));
    EXPECT_EQ(dataOf(QStringLiteral("A101")), later.join(QString()));
    EXPECT_EQ(replaced->myTripLength, 4);
    EXPECT_EQ(refills, 1);
}

TEST_F(ReadTripsFile, NoFileStoresNothingAndLeavesTheFinderAlone)
{
    // An empty path counts as no file and returns quietly, while a path that cannot be opened
    // raises FileError. Neither reaches the finder callback.
    month.readTripsFile(QString());
    EXPECT_EQ(month.AllTrips.count(), 0);
    EXPECT_EQ(refills, 0);

    EXPECT_THROW(month.readTripsFile(m_dir.filePath(QStringLiteral("missing/TRIPS"))),
                 velk::FileError);
    EXPECT_EQ(refills, 0);
}

TEST_F(ReadTripsFile, EmptyFilesHoldNoPairings)
{
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("\r\r\n"), QByteArray("*E\r"), QByteArray("   \n\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        month.AllTrips.clear();
        refills = 0;
        readBytes(bytes);
        EXPECT_EQ(month.AllTrips.count(), 0);
        // A file without pairings still refills the finder, unlike no file at all; otherwise the
        // finder would go on listing the pairings from before.
        EXPECT_EQ(refills, 1);
    }
}

TEST_F(ReadTripsFile, APackageFileReadsIntoSharedPairings)
{
    month.readTripsFile(velktest::fixturePath(QStringLiteral("trips-package/TRIPS")));
    ASSERT_EQ(names(), (QStringList{QStringLiteral("C303"), QStringLiteral("RW01")}));

    const TripsRef trip = month.AllTrips.value(QStringLiteral("c303"));
    EXPECT_EQ(trip->legCount(), 6);
    EXPECT_EQ(trip->myLegs[4].flightNumber(), QStringLiteral("1105"));
    EXPECT_EQ(trip->reportTimeForDay(2), QStringLiteral("0145"));
    EXPECT_EQ(trip->crewRest(2), QStringLiteral("2600"));
    EXPECT_EQ(trip->overnightForDay(3), QString());
    EXPECT_EQ(trip->timeAwayFromBase(), QStringLiteral("5610"));
    // Lines hold the same objects as the dictionary.
    const TripsRef again = month.AllTrips.value(QStringLiteral("C303"));
    // Comparing addresses, not values: lookups by either spelling give one shared object, not
    // copies.
    EXPECT_EQ(trip.get(), again.get());

    // A pairing with no legs must still answer its release time and pay.
    const TripsRef reserve = month.AllTrips.value(QStringLiteral("RW01"));
    EXPECT_EQ(reserve->legCount(), 0);
    EXPECT_EQ(reserve->releaseTimeForDay(3), QStringLiteral("1800"));
    EXPECT_EQ(reserve->tripPay(), QStringLiteral("8.3"));
}

// Damaged files: every cut of a package file, and noise. Reading never
// fails, and every pairing answers or raises OutOfBounds; the sanitizers
// watch for anything read out of range.
TEST_F(ReadTripsFile, TruncatedAndBinaryFilesNeverReadOutOfRange)
{
    const QByteArray whole =
        velktest::readFile(velktest::fixturePath(QStringLiteral("trips-package/TRIPS")));
    ASSERT_FALSE(whole.isEmpty());

    QList<QByteArray> files;
    // Cuts fall at 0, 7, 14 and so on, so the empty file is included and the breaks land at many
    // different columns of a record.
    for (qsizetype cut = 0; cut < whole.size(); cut += 7)
        files << whole.left(cut);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator noise(1904);
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(2000, '\0');
        for (char &b : bytes)
            b = static_cast<char>(noise.bounded(256));
        files << bytes;
    }
    // Huge numbers in exponent form wherever a number is read.
    for (const QByteArray &pattern :
         {QByteArray("9e99"), QByteArray("-9e9"), QByteArray("9e99-9e9")}) {
        // The leading Q characters slide the pattern along by one column at a time. With "9e99"
        // the shifts are 0 to 3, so column 4 holds a 9 at shift 0 and the e at shift 3, and a
        // field meets the number from each of its starting points.
        for (qsizetype shift = 0; shift < pattern.size(); ++shift)
            files << QByteArray(shift, 'Q') + pattern.repeated(250);
    }

    // Guards against a hollow pass: if no damaged file gave a pairing with legs, the checks in the
    // loop would have tested very little.
    bool sawLegs = false;
    for (const QByteArray &bytes : files) {
        month.AllTrips.clear();
        refills = 0;
        readBytes(bytes);
        EXPECT_EQ(refills, 1);
        for (qsizetype i = 0; i < month.AllTrips.count(); ++i) {
            Trips &t = *month.AllTrips.valueAt(i);
            sawLegs = sawLegs || t.legCount() > 0;
            // The two lists must keep equal lengths even for damaged pairings, so that one index
            // suits both.
            EXPECT_EQ(t.myOvernightCitys.size(), t.myDayPay.size());
            tripsfixture::askEverything(t);
        }
    }
    EXPECT_TRUE(sawLegs);
}

TEST_F(ReadTripsFile, AnEndMarkerAfterBlankRecordsIsStillDropped)
{
    // The marker has to be recognised across blank records before and after it. If it were kept,
    // it would show up as a further name or as extra text on A101.
    const QStringList a = recordsOf(QStringLiteral("A101"), 2);
    for (const QStringList &tail :
         {QStringList{QString(), kEndMarker},
          QStringList{QString(80, u' '), QString(), kEndMarker, QString()}}) {
        month.AllTrips.clear();
        read(a + tail);
        EXPECT_EQ(names(), QStringList{QStringLiteral("A101")});
        EXPECT_EQ(dataOf(QStringLiteral("A101")), a.join(QString()));
    }
}

// A pairing the program holds (a pairing window, a line of the old month)
// stays whole when the month is read again or goes away.
TEST_F(ReadTripsFile, APairingHeldOutlivesItsMonth)
{
    const QStringList records = recordsOf(QStringLiteral("A101"), 3) +
                                recordsOf(QStringLiteral("B202"), 3) + QStringList{kEndMarker};
    read(records);
    // This reference is what keeps B202 alive once the month lets go of it below.
    const TripsRef held = month.AllTrips.value(QStringLiteral("B202"));
    read(recordsOf(QStringLiteral("C303"), 3) + QStringList{kEndMarker});
    month.AllTrips.clear();
    EXPECT_EQ(held->Trip(), QStringLiteral("B202"));
    // Records 3 to 5 are those of B202. A pairing built anew from them gives the values the held
    // one must still have after the second read and the clear.
    const Trips fresh(records.mid(3, 3).join(QString()));
    EXPECT_EQ(held->myTripLength, fresh.myTripLength);
    EXPECT_EQ(held->DepartCity(), fresh.DepartCity());
    EXPECT_EQ(held->myOvernightCitys, fresh.myOvernightCitys);
    EXPECT_EQ(held->myDayPay, fresh.myDayPay);
    EXPECT_EQ(held->legCount(), held->myLegs.size());
}
