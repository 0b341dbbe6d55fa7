/*
 * Drives the FTP client against a local server and checks both what it reports and what it leaves
 * on disk. A Recorder turns a socket's signals into short texts in one ordered list. A test gives
 * a command, runs the event loop until the list has reached an expected length, and then compares
 * entries by position. Commands finish later, from the event loop, so the log-on has to be waited
 * for before a listing or download is asked for. Two fixtures give a test its own server, set to
 * cut, stall or drip files, and its own folder for downloads.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include "downloads/ftplogon.h"
#include "ftpserver.h"
#include "net/ftpclient.h"
#include "support/fusedisk.h"
#include "support/testsupport.h"

using velk::FTPQueue;
using velk::FTPSocket;
using velktest::FtpServer;

namespace {

// Every event a socket raised, in order, as short texts.
struct Recorder
{
    // The lambdas capture this and are tied to no receiver, so a Recorder has to stay at one
    // address and the socket must raise nothing after it is gone.
    explicit Recorder(FTPSocket &s)
    {
        QObject::connect(&s, &FTPSocket::loggedIn,
                         [this] { events << QStringLiteral("loggedIn"); });
        // The server's reply is kept whole here, so a test can check its code at the front.
        QObject::connect(&s, &FTPSocket::loginFailed, [this](const QString &r) {
            events << QStringLiteral("loginFailed ") + r;
        });
        // A listing becomes one event with its names joined by commas: entries a and b give "list
        // a,b".
        QObject::connect(&s, &FTPSocket::listReceived, [this](const velk::FTPListing &l, bool) {
            QStringList names;
            for (qsizetype i = 0; i < l.Count(); ++i)
                names << l.Item(i).Name;
            events << QStringLiteral("list ") + names.join(QLatin1Char(','));
        });
        // Only the last part of the local path is kept, so the expected text does not depend on
        // the temporary folder's name.
        QObject::connect(&s, &FTPSocket::fileComplete,
                         [this](const QString &, const QString &local, bool) {
                             events << QStringLiteral("file ") + QDir(local).dirName();
                         });
        QObject::connect(&s, &FTPSocket::queueCompleted,
                         [this] { events << QStringLiteral("queueCompleted"); });
        QObject::connect(&s, &FTPSocket::timedOut,
                         [this](const QString &) { events << QStringLiteral("timedOut"); });
        // Three characters tell the two kinds of failure apart: a server's refusal leaves its
        // reply code, as in "protocolError 550", and the client's own message on a broken limit
        // leaves "protocolError The".
        QObject::connect(&s, &FTPSocket::protocolError, [this](const QString &r) {
            events << QStringLiteral("protocolError ") + r.left(3);
        });
        QObject::connect(&s, &FTPSocket::writeFailed, [this](const QString &file, const QString &) {
            events << QStringLiteral("writeFailed ") + QDir(file).dirName();
        });
        QObject::connect(&s, &FTPSocket::tcpError,
                         [this](int, const QString &) { events << QStringLiteral("tcpError"); });
        // Progress is kept out of events: the number of reports depends on how the bytes arrive,
        // and would upset the counts the tests wait for.
        QObject::connect(&s, &FTPSocket::transferProgress,
                         [this](double done, double total, double) {
                             lastDone = done;
                             lastTotal = total;
                         });
    }

    // Runs the event loop until n events came (or a generous guard ran out).
    bool waitFor(qsizetype n)
    {
        // n counts from the Recorder's start, not from this call, so waiting for one more event
        // means passing events.size() + 1.
        QDeadlineTimer guard(20000);
        while (events.size() < n && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // One pass may bring several events, so more than n also counts as success. A test that
        // must rule out extra events compares the size or the whole list.
        return events.size() >= n;
    }

    // Positions matter: after a log-on, "loggedIn" is at 0 and the first command's result at 1.
    QStringList events;
    // -1 stands until the first progress report; a byte count starts at 0.
    double lastDone = -1;
    double lastTotal = -1;
};

// GoogleTest makes a new fixture object for each test, so served files and downloads do not carry
// over from one test to the next.
class FTPClientTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running without a server.
    void SetUp() override { ASSERT_TRUE(server.started()) << "tools/ftpserver.py did not start"; }

    // Waits for whatever event comes next, "loggedIn" or "loginFailed", so it serves a wrong
    // password too. The assertion leaves only this helper, not the test that called it, so callers
    // check the events themselves.
    void logOn(FTPSocket &s, Recorder &r, const char *password = FtpServer::kPassword)
    {
        s.Login(QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(FtpServer::kUser),
                QString::fromLatin1(password));
        // The size is read after Login has returned, which relies on the result coming from the
        // event loop and not from within Login.
        ASSERT_TRUE(r.waitFor(r.events.size() + 1));
    }

    // The fault is chosen by file name: cut.zip is broken off and stall.zip hangs, while files
    // under other names are served whole.
    FtpServer server{{QStringLiteral("--truncate"), QStringLiteral("cut.zip"),
                      QStringLiteral("--stall"), QStringLiteral("stall.zip")}};
    QTemporaryDir local;
};

TEST_F(FTPClientTest, RefusedLogOnGivesTheServersReply)
{
    FTPSocket s;
    Recorder r(s);
    logOn(s, r, "wrong");
    // Exactly one event: the refusal must not be followed by a second report of the lost
    // connection. It also guards the index below.
    ASSERT_EQ(r.events.size(), 1);
    EXPECT_TRUE(r.events[0].startsWith(QStringLiteral("loginFailed 530")))
        << r.events[0].toStdString();
    EXPECT_FALSE(s.LoggedIn());
    // A refused log-on closes the connection too, not just the session.
    EXPECT_FALSE(s.IsConnected());
}

TEST_F(FTPClientTest, ListsRelativeAndRootedPaths)
{
    server.put(QStringLiteral("Velk/assets/Mar11DrevDatFiles.zip"), "zip");
    server.put(QStringLiteral("Velk/assets/.hidden"), "x");
    FTPSocket s;
    Recorder r(s);
    // A dropped command raises no event, so "loggedIn" must still be the first and only entry
    // after the log-on.
    s.ListFiles(QStringLiteral("Velk/assets"), false); // not logged on: dropped
    logOn(s, r);
    ASSERT_EQ(r.events, QStringList{QStringLiteral("loggedIn")});
    EXPECT_TRUE(s.LoggedIn());
    s.ListFiles(QStringLiteral("Velk/assets"), false);
    s.ListFiles(QStringLiteral("Velk"), false); // busy: dropped
    ASSERT_TRUE(r.waitFor(2));
    EXPECT_TRUE(r.events[1].contains(QStringLiteral("Mar11DrevDatFiles.zip")))
        << r.events[1].toStdString();
    // The same folder with a slash at both ends has to give the same file as the relative path
    // did.
    s.ListFiles(QStringLiteral("/Velk/assets/"), true);
    ASSERT_TRUE(r.waitFor(3));
    EXPECT_TRUE(r.events[2].contains(QStringLiteral("Mar11DrevDatFiles.zip")))
        << r.events[2].toStdString();
    // One log-on and two listings. Had either dropped command been kept and run later, its listing
    // would be a further event.
    EXPECT_EQ(r.events.size(), 3);
}

TEST_F(FTPClientTest, DownloadsTextWithLocalLineEndsAndOtherFilesByteForByte)
{
    // The length is given because the data holds a NUL, at which a plain C string would end after
    // four bytes. Ten is the nine bytes written out plus the literal's closing NUL. The CR LF
    // pairs would show any change of line ends.
    const QByteArray binary("PK\r\n\x00\x01\r\n\xff", 10);
    server.put(QStringLiteral("Velk/assets/version168.txt"), "Line one\nLine two\n");
    server.put(QStringLiteral("Velk/assets/Velk.zip"), binary);
    const QString notes = local.filePath(QStringLiteral("version168.txt"));
    const QString zip = local.filePath(QStringLiteral("Velk.zip"));
    // The older file is longer than the new one, so leftovers of it would show in the comparison.
    velktest::writeFile(zip, "an older download");
    FTPSocket s;
    Recorder r(s);
    logOn(s, r);
    s.DownloadFile(QStringLiteral("/Velk/assets/version168.txt"), notes);
    ASSERT_TRUE(r.waitFor(2));
    EXPECT_EQ(r.events[1], QStringLiteral("file version168.txt"));
    EXPECT_EQ(velktest::readFile(notes), QByteArray("Line one\nLine two\n"));
    s.DownloadFile(QStringLiteral("/Velk/assets/Velk.zip"), zip);
    ASSERT_TRUE(r.waitFor(3));
    EXPECT_EQ(velktest::readFile(zip), binary);
    // The last progress report has to reach the full size, here 10 bytes.
    EXPECT_EQ(r.lastDone, binary.size());
}

TEST_F(FTPClientTest, QueueCompletesOnlyWhenEveryTransferArrived)
{
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF");
    FTPSocket s;
    Recorder r(s);
    logOn(s, r);
    FTPQueue queue;
    queue.DownloadFile(QStringLiteral("/Velk/assets/Hotlist.pdf"), local.filePath("Hotlist.pdf"));
    // This file was not put on the server, so the second transfer is refused with 550 after the
    // first has arrived.
    queue.DownloadFile(QStringLiteral("/Velk/assets/missing.zip"), local.filePath("missing.zip"));
    s.Perform(queue);
    ASSERT_TRUE(r.waitFor(2));
    // The refusal comes straight after "loggedIn": a queue's transfers raise no "file" event of
    // their own, even for one that arrived.
    EXPECT_EQ(r.events[1], QStringLiteral("protocolError 550"));
    // The failure does not undo the queue's earlier transfers.
    EXPECT_TRUE(QFile::exists(local.filePath("Hotlist.pdf")));
    EXPECT_FALSE(QFile::exists(local.filePath("missing.zip")));
    // The connection stays usable after a refused command.
    FTPQueue good;
    // The target already exists from the first queue, so this also downloads over a file.
    good.DownloadFile(QStringLiteral("/Velk/assets/Hotlist.pdf"), local.filePath("Hotlist.pdf"));
    s.Perform(good);
    ASSERT_TRUE(r.waitFor(3));
    EXPECT_EQ(r.events[2], QStringLiteral("queueCompleted"));
}

TEST_F(FTPClientTest, CutTransferFailsAndLeavesNoFile)
{
    server.put(QStringLiteral("Velk/assets/cut.zip"), QByteArray(200000, 'z'));
    FTPSocket s;
    Recorder r(s);
    logOn(s, r);
    FTPQueue queue;
    queue.DownloadFile(QStringLiteral("/Velk/assets/cut.zip"), local.filePath("cut.zip"));
    s.Perform(queue);
    ASSERT_TRUE(r.waitFor(2));
    // Which failure is reported is left open; what matters is that the queue does not count as
    // completed.
    EXPECT_NE(r.events[1], QStringLiteral("queueCompleted"));
    EXPECT_FALSE(QFile::exists(local.filePath("cut.zip")));
    // The whole folder is checked, since the bytes that did come were written under another name,
    // "cut.zip.download".
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{});
}

// A file that cannot be written is the disk's failure, not the server's:
// the file and the disk's own words, never a protocol error.
TEST_F(FTPClientTest, AFileThatCannotBeWrittenIsSaidInPlainWords)
{
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF");
    FTPSocket s;
    Recorder r(s);
    logOn(s, r);
    QString file;
    QString said;
    // A second connection, because the Recorder shortens the path and drops the reason.
    QObject::connect(&s, &FTPSocket::writeFailed,
                     [&file, &said](const QString &localFile, const QString &reason) {
                         file = localFile;
                         said = reason;
                     });
    // The parent folder does not exist, so the local file cannot be opened, although the server
    // has the file and would send it.
    const QString target = local.filePath(QStringLiteral("no such folder/Hotlist.pdf"));
    s.DownloadFile(QStringLiteral("/Velk/assets/Hotlist.pdf"), target);
    ASSERT_TRUE(r.waitFor(2));
    EXPECT_EQ(r.events[1], QStringLiteral("writeFailed Hotlist.pdf"));
    EXPECT_EQ(file, target);
    EXPECT_EQ(said, QStringLiteral("No such file or directory"));
}

// A text file is written as it arrives and then rewritten with the local
// line ends. On a disk that fills between the two, the rewrite fails: the
// download fails with it and leaves no file, neither one cut short nor the
// older one, which goes when the download is asked for.
TEST_F(FTPClientTest, ATextFileTheDiskHasNoRoomToRewriteFailsAndLeavesNoFile)
{
    // Two forms of one text: served has CR LF line ends, as sent, and local has LF, as expected on
    // disk. At over 300 KB, the text is far more than a single small write.
    QByteArray served;
    // Hides the fixture's folder of the same name: in this test the files go to a FuseDisk.
    QByteArray local;
    for (int line = 1; served.size() < 300 * 1024; ++line) {
        const QByteArray text = "Line " + QByteArray::number(line) + " of the hotel list, ATL-DEN";
        served += text + "\r\n";
        local += text + '\n';
    }
    const QByteArray older("an older hotel list\n");
    server.put(QStringLiteral("Velk/assets/Hotels.txt"), served);
    // The room is a total of all bytes taken in, so the older file's 20 bytes count even though it
    // is gone by then. The second case has room for the whole download but only half of the
    // rewrite, so the disk fills midway through the rewrite.
    const struct
    {
        const char *name;
        qint64 room; // what the disk takes in all before it is full
        bool arrives;
    } cases[] = {
        {"room for the older file, the download and its rewrite",
         older.size() + served.size() + local.size(), true},
        {"room for the older file and the download, not for its rewrite",
         older.size() + served.size() + local.size() / 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new disk for each case, so the count of bytes starts afresh. The socket is declared
        // later and so is destroyed before the disk is.
        const velktest::FuseDisk disk(velktest::FuseDisk::Sync::Writes, c.room);
        // Where no such disk can be had, the whole test is skipped with the reason, not just this
        // case.
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        const QString hotels = disk.path() + QStringLiteral("/Hotels.txt");
        velktest::writeFile(hotels, older);
        FTPSocket s;
        Recorder r(s);
        logOn(s, r);
        QString said;
        QObject::connect(&s, &FTPSocket::writeFailed,
                         [&said](const QString &, const QString &reason) { said = reason; });
        s.DownloadFile(QStringLiteral("/Velk/assets/Hotels.txt"), hotels);
        ASSERT_TRUE(r.waitFor(2));
        if (c.arrives) {
            EXPECT_EQ(r.events[1], QStringLiteral("file Hotels.txt"));
            EXPECT_EQ(said, QString());
            EXPECT_EQ(velktest::readFile(hotels), local);
            // Hidden files are listed as well, so a leftover under a name with a leading dot would
            // also be found.
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("Hotels.txt")});
        } else {
            EXPECT_EQ(r.events[1], QStringLiteral("writeFailed Hotels.txt"));
            EXPECT_EQ(said, QStringLiteral("No space left on device"));
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        }
    }
}

TEST_F(FTPClientTest, SilentServerTimesOut)
{
    server.put(QStringLiteral("Velk/assets/stall.zip"), "data");
    FTPSocket s;
    // In seconds, as the message checked below shows. It is set before the log-on so that it holds
    // from the start.
    s.Timeout = 1;
    Recorder r(s);
    logOn(s, r);
    s.DownloadFile(QStringLiteral("/Velk/assets/stall.zip"), local.filePath("stall.zip"));
    ASSERT_TRUE(r.waitFor(2));
    EXPECT_EQ(r.events[1], QStringLiteral("timedOut"));
    EXPECT_EQ(timeoutMessage(s), QStringLiteral("The server exceeded the 1 second timeout."));
    // After a time-out the connection is dropped, so another command would need a new log-on.
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(QFile::exists(local.filePath("stall.zip")));
}

// A server that sends every file one byte each 1.2 seconds: below a byte a
// second, yet never silent for the 2 second time-out.
class FTPClientDripTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.started()) << "tools/ftpserver.py did not start"; }

    // The value is the pause between bytes in milliseconds. It holds for every file, which is why
    // these tests have a fixture of their own.
    FtpServer server{{QStringLiteral("--drip"), QStringLiteral("1200")}};
    QTemporaryDir local;
};

// The time-out counts from the last byte: a file that keeps arriving runs
// on past it, to its end or to its overall limit, which says it did not
// finish rather than that the server went silent.
TEST_F(FTPClientDripTest, ASlowFileThatKeepsArrivingIsNoStall)
{
    // Five bytes: 4.8 seconds from the first to the last.
    server.put(QStringLiteral("Velk/assets/slow.zip"), "PK123");
    // Bytes come at about 0, 1.2, 2.4, 3.6 and 4.8 seconds, so no gap reaches the 2 second
    // time-out. A limit of 30 seconds lets all five through; one of 3 seconds ends the transfer
    // after the third byte. Were the time-out counted from the start, the first case would fail at
    // 2 seconds.
    const struct
    {
        std::chrono::milliseconds time;
        QString event;
        QString said; // the error window's text after a TimedOut
    } cases[] = {
        {std::chrono::seconds(30), QStringLiteral("file slow.zip"), {}},
        {std::chrono::seconds(3), QStringLiteral("timedOut"),
         QStringLiteral("The transfer did not finish in time.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        FTPSocket s;
        s.Timeout = 2;
        s.FileLimits.time = c.time;
        Recorder r(s);
        s.Login(QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(FtpServer::kUser),
                QString::fromLatin1(FtpServer::kPassword));
        ASSERT_TRUE(r.waitFor(1));
        const QString file = local.filePath(QStringLiteral("slow.zip"));
        s.DownloadFile(QStringLiteral("/Velk/assets/slow.zip"), file);
        ASSERT_TRUE(r.waitFor(2));
        // Comparing the whole list also rules out an extra event, such as a time-out before the
        // file.
        EXPECT_EQ(r.events, (QStringList{QStringLiteral("loggedIn"), c.event}));
        if (c.said.isEmpty()) {
            EXPECT_EQ(velktest::readFile(file), QByteArray("PK123"));
        } else {
            EXPECT_EQ(timeoutMessage(s), c.said);
            // The first case left a complete slow.zip in this folder, so the failed download must
            // also have taken the older file away.
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}

// A file arrives in "<file>.download", made new and held by the download:
// a link put at that name while the file arrives (by another program, or
// by the pilot) is never written through, and never takes the file's name.
TEST_F(FTPClientDripTest, ALinkPutAtTheDownloadsNameMidWayIsNeverWrittenThrough)
{
    // Two bytes, 1.2 seconds apart: the link is put in between.
    server.put(QStringLiteral("Velk/assets/slow.zip"), "PK");
    const QString victim = local.filePath(QStringLiteral("victim.txt"));
    velktest::writeFile(victim, "the pilot's own file");
    const QString file = local.filePath(QStringLiteral("slow.zip"));
    const QString part = file + QStringLiteral(".download");
    FTPSocket s;
    Recorder r(s);
    // Makes the swap happen once. A second run would remove the link and put it back, hiding what
    // the download did with it.
    bool linked = false;
    QObject::connect(&s, &FTPSocket::transferProgress, [&](double done, double, double) {
        // With no byte received yet, it is too early: the swap has to fall between the first byte
        // and the second.
        if (linked || done <= 0)
            return;
        linked = true;
        EXPECT_TRUE(QFile::remove(part));
        EXPECT_TRUE(QFile::link(victim, part));
    });
    s.Login(QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(FtpServer::kUser),
            QString::fromLatin1(FtpServer::kPassword));
    ASSERT_TRUE(r.waitFor(1));
    s.DownloadFile(QStringLiteral("/Velk/assets/slow.zip"), file);
    ASSERT_TRUE(r.waitFor(2));
    // Without this check the test could pass with no link ever put in place.
    ASSERT_TRUE(linked);
    // A failure of the local disk, never the server's.
    EXPECT_EQ(r.events[1], QStringLiteral("writeFailed slow.zip"));
    EXPECT_EQ(velktest::readFile(victim), QByteArray("the pilot's own file"));
    // Checked apart from existence, because QFileInfo::exists follows links and is false for one
    // whose target is missing.
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(file));
    // The link stays as it was put: it is none of the download's.
    EXPECT_EQ(QFileInfo(part).symLinkTarget(), victim);
}

TEST_F(FTPClientTest, DisconnectAbandonsTransferSilentlyAndSocketLogsOnAgain)
{
    server.put(QStringLiteral("Velk/assets/stall.zip"), "data");
    FTPSocket s;
    Recorder r(s);
    logOn(s, r);
    // The file stalls, so the transfer cannot finish before Disconnect, which is called without
    // running the event loop in between.
    s.DownloadFile(QStringLiteral("/Velk/assets/stall.zip"), local.filePath("stall.zip"));
    s.Disconnect();
    EXPECT_FALSE(s.IsConnected());
    EXPECT_FALSE(s.isBusy());
    logOn(s, r);
    // Two log-ons and nothing else: the abandoned transfer reports no failure, neither at once nor
    // while the second log-on runs the event loop.
    EXPECT_EQ(r.events, (QStringList{QStringLiteral("loggedIn"), QStringLiteral("loggedIn")}));
    EXPECT_FALSE(QFile::exists(local.filePath("stall.zip")));
}

// A file up to its size limit arrives whole; one byte more is refused.
TEST_F(FTPClientTest, AFileAtItsSizeLimitArrivesAndOneByteMoreIsRefused)
{
    // One byte below the limit, exactly at it and one above, so a comparison that is off by one
    // shows. The refused file comes last, as the loop does not log on again.
    const std::pair<const char *, qsizetype> files[] = {
        {"under.zip", 99999}, {"at.zip", 100000}, {"over.zip", 100001}};
    for (const auto &[name, size] : files)
        server.put(QStringLiteral("Velk/assets/") + QLatin1String(name), QByteArray(size, 'z'));
    FTPSocket s;
    s.FileLimits.bytes = 100000;
    Recorder r(s);
    logOn(s, r);
    for (const auto &[name, size] : files) {
        s.DownloadFile(QStringLiteral("/Velk/assets/") + QLatin1String(name),
                       local.filePath(QLatin1String(name)));
        // Waiting for one event per file keeps the next download from being asked for while the
        // socket is busy.
        ASSERT_TRUE(r.waitFor(r.events.size() + 1));
    }
    EXPECT_EQ(r.events,
              (QStringList{"loggedIn", "file under.zip", "file at.zip", "protocolError The"}));
    EXPECT_EQ(QFileInfo(local.filePath("at.zip")).size(), 100000);
    EXPECT_FALSE(QFile::exists(local.filePath("over.zip")));
}

TEST_F(FTPClientTest, FilesAndListingsLargerThanTheirLimitsFailAndLeaveNoFile)
{
    server.put(QStringLiteral("Velk/assets/big.zip"), QByteArray(200000, 'z'));
    server.put(QStringLiteral("Velk/assets/notes.txt"), QByteArray(5000, 'n'));
    FTPSocket s;
    // The sizes show which limit is used: notes.txt has 5000 bytes, over 4096 but far below
    // 100000, so it fails only if the text limit applies to it.
    s.Limits.bytes = 4096;
    s.FileLimits.bytes = 100000;
    Recorder r(s);
    logOn(s, r);
    // The text file is held to the text limit, the archive to the file limit.
    s.DownloadFile(QStringLiteral("/Velk/assets/notes.txt"), local.filePath("notes.txt"));
    ASSERT_TRUE(r.waitFor(2));
    EXPECT_EQ(r.events[1], QStringLiteral("protocolError The"));
    // Each round adds a log-on and a failure, so the failures stand at 1, 3 and 5.
    logOn(s, r);
    s.DownloadFile(QStringLiteral("/Velk/assets/big.zip"), local.filePath("big.zip"));
    ASSERT_TRUE(r.waitFor(4));
    EXPECT_EQ(r.events[3], QStringLiteral("protocolError The"));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{});
    // So is each transfer of a queue.
    logOn(s, r);
    FTPQueue queue;
    queue.DownloadFile(QStringLiteral("/Velk/assets/big.zip"), local.filePath("big.zip"));
    s.Perform(queue);
    ASSERT_TRUE(r.waitFor(6)) << r.events.join(u'|').toStdString();
    EXPECT_EQ(r.events[5], QStringLiteral("protocolError The"));
    // Takes off the last log-on and failure, leaving four events. The next round fills places 4
    // and 5 again, so the check below cannot be met by the queue's failure.
    r.events.removeLast();
    r.events.removeLast();
    // A listing is held to the text limit.
    for (int i = 0; i < 80; ++i)
        server.put(QStringLiteral("Velk/assets/file%1.txt").arg(i), "x");
    logOn(s, r);
    // The folder now holds 82 files, the 80 new ones with notes.txt and big.zip, so at 50 bytes a
    // line the listing comes to 4100 bytes, just over the limit of 4096.
    s.ListFiles(QStringLiteral("Velk/assets"), false);
    ASSERT_TRUE(r.waitFor(6));
    EXPECT_EQ(r.events[5], QStringLiteral("protocolError The"));
}

// Uses no fixture, as it needs a port without a server.
TEST(FTPClientNoServer, RefusedConnectionIsANetworkError)
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Read before close, since a QTcpServer that no longer listens gives port 0. The close must
    // come before Login, or the system would accept the connection for the probe.
    const int port = probe.serverPort();
    probe.close();
    FTPSocket s;
    Recorder r(s);
    s.Login(QStringLiteral("127.0.0.1"), port, QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_TRUE(r.waitFor(1));
    // A connection that never came about is a "tcpError", kept apart from "loginFailed", which is
    // the server's answer to a name and password.
    EXPECT_EQ(r.events[0], QStringLiteral("tcpError"));
    EXPECT_FALSE(s.IsConnected());
}

} // namespace
