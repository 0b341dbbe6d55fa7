// The HTTPS client against the local web bid service.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "disk/fd.h"
#include "net/httpssocket.h"
#include "support/testsupport.h"
#include "webbidservice.h"

using WebBidService::Fault;

namespace {

struct Ended
{
    bool done = false;
    long status = 0;
    int errorCode = 0;
    qint64 bytes = 0;
    qint64 announced = 0;
};

class HttpsSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        server = std::make_unique<WebBidService::Server>(folder.path());
        ASSERT_FALSE(server->start());
        url = QStringLiteral("https://%1/webbid3pty/ThirdParty").arg(server->host());
        socket.setCAFile(server->certificateFile());
    }
    void TearDown() override
    {
        socket.shutDown();
        server->release();
        server->stop();
    }

    // A logged-on session credential.
    QString logOn()
    {
        const velk::HttpsAnswer pre = socket.get(url, std::chrono::seconds(5));
        const velk::HttpsAnswer session = socket.post(url,
                                                      {{"CREDENTIALS", QString::fromUtf8(pre.body)},
                                                       {"REQUEST", "LOGON"},
                                                       {"UID", "e1"},
                                                       {"PWD", "p"}},
                                                      std::chrono::seconds(5));
        return QString::fromUtf8(session.body);
    }

    // Posts an awards request into a file and waits for its end.
    Ended fetchInto(const QString &file, QList<std::pair<qint64, qint64>> *progress = nullptr)
    {
        Ended ended;
        QObject context;
        QObject::connect(&socket, &velk::HttpsSocket::receiveProgress, &context,
                         [progress](qint64 received, qint64 total) {
                             if (progress)
                                 progress->append({received, total});
                         });
        QObject::connect(
            &socket, &velk::HttpsSocket::downloadComplete, &context,
            [&ended](long status, int errorCode, const QString &, qint64 bytes, qint64 announced) {
                ended = {true, status, errorCode, bytes, announced};
            });
        const velk::UniqueFd made(::open(QFile::encodeName(file).constData(),
                                         O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        socket.postToFile(
            url, {{"REQUEST", "TXTPACKET"}, {"CREDENTIALS", logOn()}, {"NAME", "ATLCPM.TXT"}},
            made.get());
        QDeadlineTimer deadline(20000);
        while (!ended.done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return ended;
    }

    QTemporaryDir folder;
    std::unique_ptr<WebBidService::Server> server;
    QString url;
    velk::HttpsSocket socket;
};

} // namespace

TEST_F(HttpsSocketTest, ASynchronousRequestAnswersBodyStatusAndType)
{
    const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(5));
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body.startsWith('P'));
    EXPECT_TRUE(answer.contentType.startsWith(u"text/plain"));
    EXPECT_EQ(server->received().size(), 1);
}

TEST_F(HttpsSocketTest, AnErrorStatusIsNotOk)
{
    server->setFault("GET", Fault::ServerError);
    const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(5));
    EXPECT_EQ(answer.errorCode, 0);
    EXPECT_EQ(answer.status, 500);
    EXPECT_FALSE(answer.ok());
}

TEST_F(HttpsSocketTest, AnUntrustedCertificateOrAMissingCaFileFailsBeforeAnyRequest)
{
    velk::HttpsSocket plain;
    EXPECT_FALSE(plain.get(url, std::chrono::seconds(5)).ok());
    plain.setCAFile(folder.filePath("missing.pem"));
    const velk::HttpsAnswer answer = plain.get(url, std::chrono::seconds(5));
    EXPECT_FALSE(answer.ok());
    EXPECT_TRUE(answer.errorText.contains(u"missing.pem"));
    // The name in the certificate must match too.
    plain.setCAFile(server->certificateFile());
    const QString other =
        QStringLiteral("https://127.0.0.2:%1/webbid3pty/ThirdParty").arg(server->port());
    EXPECT_FALSE(plain.get(other, std::chrono::seconds(5)).ok());
    EXPECT_TRUE(server->received().isEmpty());
}

TEST_F(HttpsSocketTest, AnAddressThatIsNotHttpsIsRefusedBeforeAnyRequest)
{
    const QString plain = QStringLiteral("http://%1/webbid3pty/ThirdParty").arg(server->host());
    const velk::HttpsAnswer answer = socket.get(plain, std::chrono::seconds(5));
    EXPECT_FALSE(answer.ok());
    EXPECT_NE(answer.errorCode, 0);
    EXPECT_TRUE(server->received().isEmpty());
}

TEST_F(HttpsSocketTest, ARedirectIsAnsweredNotFollowed)
{
    server->setFault("GET", Fault::Redirect);
    const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(5));
    EXPECT_EQ(answer.status, 302);
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(server->received().size(), 1);
}

TEST_F(HttpsSocketTest, AnExpiredCertificateIsRefused)
{
    QTemporaryDir expiredFolder;
    WebBidService::Server expired(expiredFolder.path());
    expired.setCertificateExpired(true);
    ASSERT_FALSE(expired.start());
    velk::HttpsSocket client;
    client.setCAFile(expired.certificateFile());
    const velk::HttpsAnswer answer =
        client.get(QStringLiteral("https://%1/webbid3pty/ThirdParty").arg(expired.host()),
                   std::chrono::seconds(5));
    EXPECT_FALSE(answer.ok());
    EXPECT_NE(answer.errorCode, 0);
    EXPECT_TRUE(expired.received().isEmpty());
}

TEST_F(HttpsSocketTest, AnAnswerThatNeverEndsRunsOutOfTheOverallLimit)
{
    // Two bytes every half second: never silent for long, never complete.
    server->setFault("GET", Fault::Drip);
    socket.setLimits({std::chrono::milliseconds(1500), 1 << 20});
    // Should the limit not hold, the wait ends when the guard stops the
    // service; the guard ends with the test.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        server->stop();
    });
    guard.start(15000);
    const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(5));
    EXPECT_FALSE(guardFired);
    EXPECT_TRUE(answer.timedOut());
    EXPECT_FALSE(answer.ok());
}

// A stall is a span of the stall limit with nothing arriving. An answer that
// comes a byte at a time, each well within the limit of the one before, is
// never cut as one, though it runs below a byte a second: it arrives whole,
// or its overall limit ends it and says it did not finish. An answer that
// never begins is a stall and says the server did not answer.
TEST_F(HttpsSocketTest, ASlowAnswerThatKeepsArrivingIsNoStall)
{
    // Five bytes 1.2 seconds apart: 4.8 seconds in all, more than twice the
    // 2 second stall limit.
    server->setTrickle("P1234", std::chrono::milliseconds(1200));
    const struct
    {
        Fault fault;
        std::chrono::milliseconds time;
        QByteArray body;
        QString said; // empty: the answer is whole
    } cases[] = {
        {Fault::Trickle, std::chrono::seconds(30), "P1234", {}},
        {Fault::Trickle, std::chrono::seconds(3), {}, "The transfer did not finish in time."},
        {Fault::Hold, std::chrono::seconds(30), {}, "The server did not answer in time."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        socket.setLimits({c.time, 1 << 20});
        server->setFault("GET", c.fault);
        const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(2));
        EXPECT_EQ(velk::transferFailureText(answer.errorCode), c.said) << answer.errorCode;
        EXPECT_EQ(answer.ok(), c.said.isEmpty());
        EXPECT_EQ(answer.timedOut(), !c.said.isEmpty());
        if (c.said.isEmpty())
            EXPECT_EQ(answer.body, c.body);
        else
            EXPECT_TRUE(QByteArray("P1234").startsWith(answer.body)) << answer.body.constData();
        server->release();
    }
}

TEST_F(HttpsSocketTest, AnAnswerLargerThanTheLimitIsRefusedAnnouncedOrNot)
{
    socket.setLimits({std::chrono::seconds(30), 64 * 1024});
    server->setOversize(1 << 20, "P");
    for (const Fault fault : {Fault::Oversized, Fault::Unannounced}) {
        server->setFault("GET", fault);
        const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(5));
        EXPECT_TRUE(answer.tooLarge()) << int(fault) << " " << answer.errorCode;
        EXPECT_FALSE(answer.ok());
        EXPECT_TRUE(answer.body.isEmpty());
    }
    // Within the limit the same answer is taken.
    socket.setLimits({std::chrono::seconds(30), 2 << 20});
    const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(5));
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.body.size(), 1 << 20);
}

// An answer up to its size limit is taken whole, its length announced or
// not; one byte more is refused.
TEST_F(HttpsSocketTest, AnAnswerAtItsSizeLimitIsTakenAndOneByteMoreIsRefused)
{
    socket.setLimits({std::chrono::seconds(30), 65536});
    const struct
    {
        Fault fault;
        qint64 size;
        bool taken;
    } cases[] = {
        {Fault::Oversized, 65535, true},   {Fault::Oversized, 65536, true},
        {Fault::Oversized, 65537, false},  {Fault::Unannounced, 65535, true},
        {Fault::Unannounced, 65536, true}, {Fault::Unannounced, 65537, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.fault)) + " " + std::to_string(c.size));
        server->setOversize(c.size, "P");
        server->setFault("GET", c.fault);
        const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(5));
        EXPECT_EQ(answer.ok(), c.taken) << answer.errorCode;
        EXPECT_EQ(answer.tooLarge(), !c.taken);
        EXPECT_EQ(answer.body.size(), c.taken ? c.size : 0);
    }
}

TEST_F(HttpsSocketTest, AnAsynchronousAnswerLargerThanTheLimitEndsTooLarge)
{
    socket.setLimits({std::chrono::seconds(30), 64 * 1024});
    server->setOversize(1 << 20, "BID AWARDS");
    server->setFault("TXTPACKET", Fault::Unannounced);
    const Ended ended = fetchInto(folder.filePath("awards.txt"));
    ASSERT_TRUE(ended.done);
    velk::HttpsAnswer answer;
    answer.errorCode = ended.errorCode;
    EXPECT_TRUE(answer.tooLarge()) << ended.errorCode;
    EXPECT_LE(ended.bytes, 64 * 1024);
}

TEST_F(HttpsSocketTest, ClosingEndsAWaitingRequestAtOnce)
{
    server->setFault("GET", Fault::Hold);
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (server->isHolding("GET")) {
            press.stop();
            socket.shutDown();
        }
    });
    press.start(10);
    const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(30));
    EXPECT_TRUE(answer.cancelled());
    // The service never answered: the wait ended on Cancel alone.
    EXPECT_TRUE(server->isHolding("GET"));
}

TEST_F(HttpsSocketTest, AnUnansweredRequestTimesOut)
{
    server->setFault("GET", Fault::Hold);
    const velk::HttpsAnswer answer = socket.get(url, std::chrono::seconds(1));
    EXPECT_TRUE(answer.timedOut());
    EXPECT_FALSE(answer.ok());
}

TEST_F(HttpsSocketTest, AnAsynchronousPostWritesTheAnswerIntoItsFileWithProgress)
{
    const QString file = folder.filePath("awards.txt");
    QList<std::pair<qint64, qint64>> progress;
    const Ended ended = fetchInto(file, &progress);
    ASSERT_TRUE(ended.done);
    EXPECT_EQ(ended.errorCode, 0);
    EXPECT_EQ(ended.status, 200);
    const QByteArray written = velktest::readFile(file);
    EXPECT_TRUE(written.startsWith("BID AWARDS ATLCPM.TXT"));
    EXPECT_EQ(ended.bytes, written.size());
    EXPECT_EQ(ended.announced, written.size());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), std::make_pair(qint64(written.size()), qint64(written.size())));
}

// An asynchronous answer that never starts ends at the stall limit, long
// before its overall limit, and says the server did not answer; one that
// keeps arriving, however slowly, runs on past the stall limit to the
// overall one, and says it did not finish.
TEST_F(HttpsSocketTest, AnAsynchronousAnswerEndsWhenItStallsNotWhileItArrives)
{
    const struct
    {
        Fault fault;
        std::chrono::milliseconds time;
        qint64 leastBytes;
        QString said;
    } cases[] = {
        {Fault::Hold, std::chrono::minutes(10), 0, "The server did not answer in time."},
        // Two bytes every half second: ten take two and a half seconds,
        // more than twice the stall limit; the overall limit leaves room
        // for a slow TLS handshake on a busy machine.
        {Fault::Drip, std::chrono::seconds(6), 10, "The transfer did not finish in time."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.fault));
        socket.setLimits({c.time, 1 << 20, std::chrono::seconds(1)});
        server->setFault("TXTPACKET", c.fault);
        const Ended ended = fetchInto(folder.filePath("awards.txt"));
        ASSERT_TRUE(ended.done);
        velk::HttpsAnswer answer;
        answer.errorCode = ended.errorCode;
        EXPECT_TRUE(answer.timedOut()) << ended.errorCode;
        EXPECT_EQ(velk::transferFailureText(ended.errorCode), c.said);
        EXPECT_GE(ended.bytes, c.leastBytes);
        server->release();
    }
}

TEST_F(HttpsSocketTest, AnAnswerCutShortEndsShort)
{
    server->setFault("TXTPACKET", Fault::CutShort);
    const Ended ended = fetchInto(folder.filePath("awards.txt"));
    ASSERT_TRUE(ended.done);
    EXPECT_TRUE(velk::endedShort(ended.errorCode));
    EXPECT_LT(ended.bytes, ended.announced);
}

TEST_F(HttpsSocketTest, ClosingStopsATransferWithoutFurtherSignals)
{
    server->setFault("TXTPACKET", Fault::Hold);
    bool signalled = false;
    QObject::connect(&socket, &velk::HttpsSocket::downloadComplete, [&] { signalled = true; });
    const velk::UniqueFd part(::open(QFile::encodeName(folder.filePath("part")).constData(),
                                     O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    socket.postToFile(url, {{"REQUEST", "TXTPACKET"}, {"CREDENTIALS", logOn()}, {"NAME", "x"}},
                      part.get());
    QDeadlineTimer deadline(20000);
    while (!server->isHolding("TXTPACKET") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(socket.isBusy());
    socket.shutDown();
    EXPECT_FALSE(socket.isBusy());
    server->release();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(signalled);
}
