// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "icalread.h"
#include "printexport/calendarshape.h"
#include "printexport/calendarstore.h"

using calendarstore::DayEvent;

// The sanitizers' allocator tells of every allocation; in a build without
// them the allocations are not watched.
#if defined(__SANITIZE_ADDRESS__)
#define VELK_WATCHES_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELK_WATCHES_ALLOCATIONS 1
#endif
#endif
#ifdef VELK_WATCHES_ALLOCATIONS
// The sanitizers' runtime, as its allocator_interface.h declares it (GCC
// ships the runtime without the header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace {

QString calendarFile(const QTemporaryDir &root, const QString &name)
{
    return QDir(root.path()).filePath(QStringLiteral("Calendars/") + name);
}

#ifdef VELK_WATCHES_ALLOCATIONS
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

void onAllocation(const volatile void *, size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}

void onFree(const volatile void *) {}
#endif

// The largest single allocation made while run runs; none when the build
// cannot watch them.
std::optional<size_t> largestAllocationOf(const std::function<void()> &run)
{
#ifdef VELK_WATCHES_ALLOCATIONS
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree);
    if (!hooked)
        return std::nullopt;
    largest = 0;
    watching = true;
    run();
    watching = false;
    return largest.load();
#else
    run();
    return std::nullopt;
#endif
}

} // namespace

TEST(CalendarStore, AnEmptyDataRootGetsTheCalendarVelk)
{
    QTemporaryDir root;
    EXPECT_EQ(calendarstore::GetCalendarNames(root.path()), QStringList{QStringLiteral("Velk")});
    EXPECT_TRUE(icalread::events(calendarFile(root, QStringLiteral("Velk.ics"))).isEmpty());
    // Asking again makes nothing more.
    EXPECT_EQ(calendarstore::GetCalendarNames(root.path()), QStringList{QStringLiteral("Velk")});
}

TEST(CalendarStore, NamesAreTheCalendarFilesInNameOrder)
{
    QTemporaryDir root;
    // The folder is found in any letter case; other files are no calendars.
    for (const char *name : {"calendars/work.ICS", "calendars/Home.ics", "calendars/notes.txt",
                             "calendars/.ics", "calendars/alpha.ics"})
        velktest::writeFile(QDir(root.path()).filePath(QString::fromLatin1(name)), QByteArray());
    EXPECT_EQ(
        calendarstore::GetCalendarNames(root.path()),
        (QStringList{QStringLiteral("alpha"), QStringLiteral("Home"), QStringLiteral("work")}));
    EXPECT_FALSE(
        QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("calendars/Velk.ics"))));
}

TEST(CalendarStore, EventsAreAllDayWithTheirTextsAndEndOnTheNextDay)
{
    QTemporaryDir root;
    calendarstore::GetCalendarNames(root.path());
    const QList<DayEvent> days{
        {QDate(2008, 12, 31), QStringLiteral("Boston"),
         QStringLiteral("1234 BOS 0700 ORD 0900\r5678 ORD 1000 BOS 1300")},
        {QDate(2009, 1, 1), QStringLiteral("ORD; \"x\", y"), QString()},
        {QDate(2008, 2, 29), QStringLiteral("Zürich"), QStringLiteral("a\r\nb")},
    };
    const calendarstore::Outcome outcome =
        calendarstore::AddCalendarEvents(root.path(), QStringLiteral("velk"), days);
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    EXPECT_EQ(QFileInfo(outcome.file).fileName(), QStringLiteral("Velk.ics"));

    const QList<icalread::Event> read = icalread::events(outcome.file);
    ASSERT_EQ(read.size(), 3);
    const QList<QDate> ends{QDate(2009, 1, 1), QDate(2009, 1, 2), QDate(2008, 3, 1)};
    const QStringList descriptions{QStringLiteral("1234 BOS 0700 ORD 0900\n5678 ORD 1000 BOS 1300"),
                                   QString(), QStringLiteral("a\nb")};
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].start, days[i].day);
        EXPECT_EQ(read[i].end, ends[i]);
        EXPECT_TRUE(read[i].startIsDate && read[i].endIsDate);
        EXPECT_EQ(read[i].summary, days[i].summary);
        EXPECT_EQ(read[i].description, descriptions[i]);
    }
    const QByteArray text = velktest::readFile(outcome.file);
    EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20081231")) << text.toStdString();
    EXPECT_EQ(text.count("VALUE=DATE"), 6);
}

TEST(CalendarStore, ASecondExportReplacesTheEventsOfItsDays)
{
    QTemporaryDir root;
    calendarstore::GetCalendarNames(root.path());
    const QString name = QStringLiteral("Velk");
    ASSERT_TRUE(calendarstore::AddCalendarEvents(
                    root.path(), name,
                    {{QDate(2010, 4, 30), QStringLiteral("BOS"), QString()},
                     {QDate(2010, 5, 1), QStringLiteral("DEN"), QStringLiteral("two")}})
                    .ok());
    const calendarstore::Outcome again = calendarstore::AddCalendarEvents(
        root.path(), name,
        {{QDate(2010, 5, 1), QStringLiteral("Denver"), QStringLiteral("two again")},
         {QDate(2010, 5, 2), QStringLiteral("ATL"), QStringLiteral("three")}});
    ASSERT_TRUE(again.ok());

    QStringList seen;
    for (const icalread::Event &e : icalread::events(again.file))
        seen.append(e.start.toString(Qt::ISODate) + QLatin1Char(' ') + e.summary +
                    QLatin1Char(' ') + e.uid);
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2010-04-30 BOS 20100430@velk"),
                                 QStringLiteral("2010-05-01 Denver 20100501@velk"),
                                 QStringLiteral("2010-05-02 ATL 20100502@velk")}));
}

TEST(CalendarStore, ADamagedOrMissingCalendarIsLeftAsItIs)
{
    QTemporaryDir root;
    const QString damaged = calendarFile(root, QStringLiteral("Work.ics"));
    const QList<QByteArray> contents{
        "this is no calendar\r\n",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:notadate\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n",
        "BEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\n",
        // A calendar the export could not write back whole: a byte that
        // opens a character of four, at the end of a line long enough to be
        // folded, came out of libical's writer split from its line break (a
        // bare CR, which other calendar programs read as a line of its own).
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\nSUMMARY:" + QByteArray(72, 'x') +
            "\xF4\r\nEND:VCALENDAR\r\n",
    };
    const QList<DayEvent> day{{QDate(2010, 4, 30), QStringLiteral("BOS"), QString()}};
    for (const QByteArray &content : contents) {
        SCOPED_TRACE(content.toStdString());
        velktest::writeFile(damaged, content);
        const calendarstore::Outcome outcome =
            calendarstore::AddCalendarEvents(root.path(), QStringLiteral("Work"), day);
        EXPECT_FALSE(outcome.ok());
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("left as it is")));
        EXPECT_EQ(velktest::readFile(damaged), content);
    }
    // A calendar the folder does not list is never made by an export.
    for (const QString &name : {QStringLiteral("Other"), QStringLiteral("../Work"), QString()}) {
        const calendarstore::Outcome outcome =
            calendarstore::AddCalendarEvents(root.path(), name, day);
        EXPECT_FALSE(outcome.ok()) << name.toStdString();
    }
    EXPECT_EQ(QDir(QFileInfo(damaged).path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Work.ics")});
}

// Texts that are not UTF-8 are kept as they are when the export can write
// them back whole.
TEST(CalendarStore, TextsNotInUtf8AreWrittenBackAsTheyWere)
{
    QTemporaryDir root;
    const QString file = calendarFile(root, QStringLiteral("Work.ics"));
    const QList<DayEvent> day{{QDate(2010, 4, 30), QStringLiteral("BOS"), QString()}};
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";

    // A Latin-1 note and a long line of UTF-8 letters take the events and
    // are written back as they were.
    const QByteArray kept = head + "X-NOTE:Z\xFCrich\r\nX-WORDS:\xC3\xA9" + QByteArray(70, 'x') +
                            "\xF0\x9F\x9B\xAB" + QByteArray(100, 'y') + "\r\nEND:VCALENDAR\r\n";
    velktest::writeFile(file, kept);
    ASSERT_TRUE(calendarstore::AddCalendarEvents(root.path(), QStringLiteral("Work"), day).ok());
    QByteArray unfolded = velktest::readFile(file);
    unfolded.replace("\r\n ", "");
    EXPECT_TRUE(unfolded.contains("X-NOTE:Z\xFCrich\r\n"));
    EXPECT_TRUE(unfolded.contains("X-WORDS:\xC3\xA9" + QByteArray(70, 'x') + "\xF0\x9F\x9B\xAB" +
                                  QByteArray(100, 'y') + "\r\n"));
    EXPECT_TRUE(unfolded.contains("UID:20100430@velk"));
    EXPECT_TRUE(calendarstore::AddCalendarEvents(root.path(), QStringLiteral("Work"), day).ok());
}

namespace {

// A calendar whose components open depth levels deep: the calendar, then
// events within events.
QByteArray nested(int depth)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//EN\r\n";
    for (int level = 1; level < depth; ++level)
        text += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(level) + "\r\n";
    for (int level = 1; level < depth; ++level)
        text += "END:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

const QByteArray kEvent = "BEGIN:VEVENT\r\n"
                          "UID:20100430@velk\r\n"
                          "DTSTAMP:20100401T120000Z\r\n"
                          "DTSTART;VALUE=DATE:20100430\r\n"
                          "SUMMARY:BOS\r\n"
                          "END:VEVENT\r\n";

QByteArray calendarOf(const QByteArray &inside)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velk//Velk//EN\r\n" + inside +
           "END:VCALENDAR\r\n";
}

} // namespace

// The calendars kept here, and what other calendar programs write into
// theirs, are read; a text of any other shape is refused before libical
// reads it.
TEST(CalendarShape, CalendarsOfEventsAreReadAndOtherShapesRefused)
{
    const struct
    {
        const char *name;
        QByteArray text;
        bool fits;
    } cases[] = {
        {"an event", calendarOf(kEvent), true},
        {"no events", calendarOf(""), true},
        {"an event with an alarm",
         calendarOf("BEGIN:VEVENT\r\nUID:a\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
                    "END:VEVENT\r\n"),
         true},
        {"a time zone with its rule",
         calendarOf("BEGIN:VTIMEZONE\r\nTZID:x\r\nBEGIN:STANDARD\r\nTZOFFSETTO:+0000\r\n"
                    "END:STANDARD\r\nEND:VTIMEZONE\r\n" +
                    kEvent),
         true},
        {"LF line ends and lower case",
         QByteArray(calendarOf(kEvent))
             .replace("\r\n", "\n")
             .replace("BEGIN:VEVENT", "begin:vevent")
             .replace("END:VEVENT", "End:VEvent"),
         true},
        {"a folded line",
         calendarOf("BEGIN:VEVENT\r\nUID:a\r\nDESCRIPTION:one \r\n two\r\nEND:VEVENT\r\n"), true},
        {"blank lines between", calendarOf(kEvent + "\r\n  \r\n" + kEvent), true},
        // As other calendar programs write them.
        {"a byte-order mark", "\xEF\xBB\xBF" + calendarOf(kEvent), true},
        {"blanks after the names",
         QByteArray(calendarOf(kEvent))
             .replace("BEGIN:VCALENDAR", "BEGIN:VCALENDAR  ")
             .replace("BEGIN:VEVENT", "BEGIN:VEVENT \t")
             .replace("END:VEVENT", "END:VEVENT ")
             .replace("END:VCALENDAR", "END:VCALENDAR\t"),
         true},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + calendarOf(kEvent), false},
        {"a byte-order mark inside", calendarOf("\xEF\xBB\xBF" + kEvent), false},
        {"a blank inside a name", calendarOf("BEGIN:VEV ENT\r\nEND:VEV ENT\r\n"), false},
        {"three levels", nested(3), true},
        {"four levels", nested(4), false},
        {"80,000 levels", nested(80000), false},
        {"an event alone", kEvent, false},
        {"two calendars", calendarOf(kEvent) + calendarOf(kEvent), false},
        {"a property outside", "X-NOTE:a\r\n" + calendarOf(kEvent), false},
        {"an unclosed event", calendarOf("BEGIN:VEVENT\r\nUID:a\r\n"), false},
        {"an END of another name", calendarOf("BEGIN:VEVENT\r\nEND:VTODO\r\n"), false},
        {"an END before its BEGIN", "END:VEVENT\r\n" + calendarOf(kEvent), false},
        {"an unclosed calendar", QByteArray("BEGIN:VCALENDAR\r\n") + kEvent, false},
        // Forms a reader takes as a BEGIN or an END, not written here.
        {"a BEGIN with a parameter", calendarOf("BEGIN;X=1:VEVENT\r\nEND:VEVENT\r\n"), false},
        {"an END with blanks", calendarOf("BEGIN:VEVENT\r\nEND :VEVENT\r\n"), false},
        // A folded line is one line: folding hides no level.
        {"folded BEGINs", QByteArray(nested(4)).replace("BEGIN:VEVENT", "BEG\r\n IN:VEVENT"),
         false},
        {"a bare CR", calendarOf("BEGIN:VEVENT\rEND:VEVENT\r\n" + kEvent), false},
        {"a NUL", calendarOf(QByteArray("X-A:1\0\r\n", 8)), false},
        {"too large",
         calendarOf("X-PAD:" + QByteArray(calendarstore::kMaxCalendarBytes, 'x') + "\r\n"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calendarstore::calendarShapeFits(c.text), c.fits);
        const std::optional<QByteArray> written =
            calendarstore::withEvents(c.text, {{QDate(2010, 5, 1), QStringLiteral("DEN"), {}}});
        if (!c.fits) {
            EXPECT_FALSE(written.has_value());
            continue;
        }
        ASSERT_TRUE(written.has_value());
        EXPECT_TRUE(written->contains("UID:20100501@velk"));
        // What is written is read again.
        EXPECT_TRUE(calendarstore::calendarShapeFits(*written));
    }
}

// A calendar file nested tens of thousands of levels deep (which libical's
// writer would recurse through until the stack ran out) is refused at once
// and left as it is.
TEST(CalendarStore, ADeeplyNestedCalendarIsRefusedAndLeftAsItIs)
{
    QTemporaryDir root;
    const QString file = calendarFile(root, QStringLiteral("Deep.ics"));
    const QByteArray deep = nested(80000);
    velktest::writeFile(file, deep);
    const calendarstore::Outcome outcome = calendarstore::AddCalendarEvents(
        root.path(), QStringLiteral("Deep"), {{QDate(2010, 4, 30), QStringLiteral("BOS"), {}}});
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error, QStringLiteral("The calendar file \"%1\" could not be read as a "
                                            "calendar. It was left as it is and no events were "
                                            "added.")
                                 .arg(QDir::toNativeSeparators(file)));
    EXPECT_EQ(velktest::readFile(file), deep);
}

// A calendar is read into room for its own size: the size limit is checked
// first and never allocated.
TEST(CalendarStore, ReadingACalendarTakesRoomForTheFileAlone)
{
    QTemporaryDir root;
    const QString file = calendarFile(root, QStringLiteral("Small.ics"));
    velktest::writeFile(file, calendarOf(kEvent));
    calendarstore::Outcome outcome;
    const std::optional<size_t> largest = largestAllocationOf([&] {
        outcome = calendarstore::AddCalendarEvents(
            root.path(), QStringLiteral("Small"), {{QDate(2010, 5, 1), QStringLiteral("DEN"), {}}});
    });
    EXPECT_TRUE(outcome.ok()) << outcome.error.toStdString();
    if (!largest)
        GTEST_SKIP() << "this build does not watch allocations";
    EXPECT_LT(*largest, size_t{1} << 20);
}
