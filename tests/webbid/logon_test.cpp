// The connection window's logon against the local web bid service.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "net/network.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbid/connectwindow.h"
#include "webbid/webbidrules.h"
#include "widgets/messages.h"

using WebBidService::Fault;

namespace {

// Runs the window's open sequence with every job flag set.
connectWindow *openWithAllJobs()
{
    // All three flags go up together, so a later false from anyJobFlag() shows that each one was
    // cleared and not just the flag of the job in progress.
    VelkGlobals::connectNewBid = VelkGlobals::connectRetrieveBidAwards =
        VelkGlobals::connectSubmitBids = true;
    // The call returns only when the logon has ended. It gives null if the window closed itself on
    // the way, which is how the tests below recognise a logon that failed or was cancelled.
    return connectWindow::instance();
}

bool anyJobFlag()
{
    return VelkGlobals::connectNewBid || VelkGlobals::connectRetrieveBidAwards ||
           VelkGlobals::connectSubmitBids;
}

} // namespace

// No job flag is set here, so after a good logon the window has nothing to run and stays open
// until Cancel. That is why instance() gives a window here.
TEST_F(ServiceTest, LogonSendsTheCredentialsFormEncodedAndWaitsForCancelWithoutAJob)
{
    // Both values hold characters that have a meaning of their own in a form body. A bare + would
    // be read as a space and a bare & would start a new field, so they must go out as %2B and %26.
    prefsModule::myUserID = QStringLiteral("e12 3+4");
    prefsModule::myPassword = QStringLiteral("p&ss=%\u00e9");
    connectWindow *window = connectWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->StaticText1()->text(), QStringLiteral("Logging on..."));
    // With its minimum also 0, a QProgressBar whose maximum is 0 shows a busy indicator instead of
    // a percentage.
    EXPECT_EQ(window->ProgressBar1()->maximum(), 0);
    EXPECT_FALSE(window->loggingOn);

    const QList<WebBidService::Received> received = server->received();
    // This has to be an ASSERT, because the lines below index both entries and would read past the
    // end of a shorter list.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].request, QStringLiteral("GET"));
    EXPECT_TRUE(received[0].body.isEmpty());
    // The raw bytes are compared, so field order and escaping both count: the space becomes %20,
    // and é becomes its two UTF-8 bytes, %C3%A9. The credential is inserted unescaped, so the
    // match needs one without characters that the form would escape.
    EXPECT_EQ(received[1].body, QByteArray("CREDENTIALS=") + window->prelogonCredential.toUtf8() +
                                    "&REQUEST=LOGON&UID=e12%203%2B4&PWD=p%26ss%3D%25%C3%A9");
    EXPECT_FALSE(window->sessionCredential.isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());

    window->cancelPushButton_Action();
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
}

struct LogonFailure
{
    const char *request;
    Fault fault;
    const char *message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const LogonFailure &c, std::ostream *os)
{
    *os << c.request << " fault " << int(c.fault) << ": " << c.message;
}

class LogonFailureTest : public ServiceTest, public ::testing::WithParamInterface<LogonFailure>
{
};

TEST_P(LogonFailureTest, EndsWithItsMessageClearsEveryJobAndClosesTheWindow)
{
    const LogonFailure &c = GetParam();
    // A logon held for good ends at its own waits.
    shortLogonWaits();
    // The refusal text is set for each case, but only the Refuse cases expect to see it; the
    // others must still end with the general message.
    server->setRefusal(QStringLiteral("ERROR Service closed for maintenance"));
    server->setFault(QString::fromLatin1(c.request), c.fault);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    // Comparing the whole list also proves that no second message followed the first.
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(anyJobFlag());
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
    // Nothing was asked of the service after the logon.
    for (const QString &name : requestNames(*server))
        EXPECT_TRUE(name == u"GET" || name == u"LOGON") << name.toStdString();
}

// A refusal is shown in the service's own words, and the other faults give the general text. GET
// with Empty is left out because an empty first answer does not end the sequence; the test for it
// below sees LOGON still being sent.
INSTANTIATE_TEST_SUITE_P(
    Answers, LogonFailureTest,
    ::testing::Values(LogonFailure{"GET", Fault::Refuse, "ERROR Service closed for maintenance"},
                      LogonFailure{"LOGON", Fault::Refuse, "ERROR Service closed for maintenance"},
                      LogonFailure{"LOGON", Fault::Empty, "Logon Failed!"},
                      LogonFailure{"GET", Fault::ServerError, "Logon Failed!"},
                      LogonFailure{"LOGON", Fault::ServerError, "Logon Failed!"},
                      LogonFailure{"GET", Fault::ErrorPage, "Logon Failed!"},
                      LogonFailure{"LOGON", Fault::ErrorPage, "Logon Failed!"},
                      LogonFailure{"LOGON", Fault::Hold, "Logon Failed!"},
                      LogonFailure{"GET", Fault::Hold, "Logon Failed!"}));

TEST_F(ServiceTest, AWrongPasswordIsTheServicesRefusalWordForWord)
{
    server->addAccount(QStringLiteral("e123456"), QStringLiteral("right"));
    prefsModule::myPassword = QStringLiteral("wrong");
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("ERROR Invalid User ID or Password.")});
}

TEST_F(ServiceTest, AnEmptyPreLogonAnswerStillLogsOnWithEmptyCredentials)
{
    server->setFault(QStringLiteral("GET"), Fault::Empty);
    EXPECT_EQ(connectWindow::instance(), nullptr);
    const QList<WebBidService::Received> received = server->received();
    ASSERT_EQ(received.size(), 2);
    // Qt treats a null and an empty QString as equal, so the value alone might not tell an empty
    // field from an absent one. This check settles that the field was sent.
    EXPECT_TRUE(received[1].has(QStringLiteral("CREDENTIALS")));
    EXPECT_EQ(received[1].field(QStringLiteral("CREDENTIALS")), QString());
    // The service refuses a logon it did not open.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("ERROR Invalid logon request.")});
}

TEST_F(ServiceTest, AServiceWhoseCertificateIsNotTrustedIsNeverSentTheCredentials)
{
    // Used for both certificates. An empty list of received requests means the sequence stopped
    // before even the GET, so neither the user ID nor the password left the client.
    const auto expectRefused = [this] {
        EXPECT_EQ(openWithAllJobs(), nullptr);
        const velk::Message shown = theOneMessage();
        EXPECT_EQ(shown.text, QStringLiteral("Logon Failed!"));
        EXPECT_TRUE(shown.detail.contains(u"certificate", Qt::CaseInsensitive))
            << shown.detail.toStdString();
        EXPECT_TRUE(server->received().isEmpty());
    };
    // Signed by no authority the client trusts.
    prefsModule::myWebBidCAFile.clear();
    expectRefused();
    // Trusted, but expired.
    server->stop();
    // The new server replaces the stopped one, so the host and certificate settings below must be
    // taken from it again before the next attempt.
    server = std::make_unique<WebBidService::Server>(serviceFolder.path());
    server->setCertificateExpired(true);
    // start() gives a value that tests false on success.
    ASSERT_FALSE(server->start());
    prefsModule::myWebBidHost = server->host();
    // Naming the server's own certificate as the authority removes the first cause of refusal,
    // which leaves the expiry as the one under test.
    prefsModule::myWebBidCAFile = server->certificateFile();
    expectRefused();
}

TEST_F(ServiceTest, NoNetworkOrABadHostEndsBeforeAnyRequest)
{
    velk::Network::setTest([](const QString &) { return false; });
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You are not connected to the internet.")});
    EXPECT_FALSE(anyJobFlag());

    // The network now counts as present, so the second failure can only come from the host
    // setting.
    velk::Network::setTest([](const QString &) { return true; });
    prefsModule::myWebBidHost = QStringLiteral("evil.example/path?x=");
    EXPECT_EQ(openWithAllJobs(), nullptr);
    // The earlier message is no longer in the list, so this relies on shownTexts() handing over
    // the messages and forgetting them.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Logon Failed!")});
    EXPECT_TRUE(server->received().isEmpty());
}

struct CancelCase
{
    const char *request;
    Fault fault;
};

void PrintTo(const CancelCase &c, std::ostream *os)
{
    *os << c.request << " fault " << int(c.fault);
}

class LogonCancelTest : public ServiceTest, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(LogonCancelTest, CancelEndsTheRequestAtOnceAndClosesSilently)
{
    const QString request = QString::fromLatin1(GetParam().request);
    // Waits without data that would otherwise run long: Cancel must not wait
    // for them, nor for a service that answers a little and never all.
    connectWindow::preLogonTimeout = connectWindow::logonTimeout = std::chrono::seconds(30);
    server->setFault(request, GetParam().fault);
    // instance() does not return while the logon is waiting, so the click has to come from a timer
    // that fires in the event loop running inside that call.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        connectWindow *window = connectWindow::openInstance();
        // A held request is asked for as such, while a dripping one is already being answered, so
        // its arrival at the service is enough.
        const bool waiting = GetParam().fault == Fault::Hold
                                 ? server->isHolding(request)
                                 : requestNames(*server).contains(request);
        // If the window or the request is not there yet, the timer keeps running and looks again
        // 10 ms later.
        if (window && waiting) {
            // Stopped before the click, so that events handled during the click cannot lead to a
            // second one.
            press.stop();
            EXPECT_TRUE(window->isVisible());
            QTest::mouseClick(window->cancelPushButton(), Qt::LeftButton);
        }
    });
    press.start(10);
    // The limit, 10000 ms, is well below the 30 second waits set above. If Cancel did nothing, the
    // guard would fire first, so a request that merely timed out cannot pass for a cancelled one.
    const ServiceGuard guard(*server, 10000);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_FALSE(guard.fired()) << "Cancel left the request running";
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_FALSE(anyJobFlag());
    // For a cancelled GET this also proves that no LOGON followed it.
    EXPECT_EQ(requestNames(*server).last(), request);
}

INSTANTIATE_TEST_SUITE_P(Requests, LogonCancelTest,
                         ::testing::Values(CancelCase{"GET", Fault::Hold},
                                           CancelCase{"LOGON", Fault::Hold},
                                           CancelCase{"GET", Fault::Drip},
                                           CancelCase{"LOGON", Fault::Drip}));

TEST_F(ServiceTest, EscapeCancelsALogonLikeTheButton)
{
    connectWindow::preLogonTimeout = std::chrono::seconds(30);
    server->setFault(QStringLiteral("GET"), Fault::Drip);
    const PressWhen press([&] { return requestNames(*server).contains(u"GET"); },
                          [](connectWindow *window) {
                              // The key goes to the widget that has the focus, as a real key press
                              // would, and to the window itself if none has it.
                              QWidget *focus = QApplication::focusWidget();
                              QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
                          });
    const ServiceGuard guard(*server, 10000);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_FALSE(guard.fired());
}

// A service that keeps answering a little never holds the pilot longer than
// the time limit of a request; the answer did not finish in time.
TEST_F(ServiceTest, ALogonAnswerThatNeverEndsRunsOutOfTime)
{
    shortLogonWaits();
    // Dripped data keeps arriving, so a wait for silence would not run out. This limit on the
    // whole transfer is what has to end the request.
    prefsModule::myTransferTimeLimit = 1;
    for (const char *request : {"GET", "LOGON"}) {
        server->setFault(QString::fromLatin1(request), Fault::Drip);
        const ServiceGuard guard(*server, 15000);
        EXPECT_EQ(openWithAllJobs(), nullptr);
        ASSERT_FALSE(guard.fired()) << request;
        const velk::Message shown = theOneMessage();
        EXPECT_EQ(shown.text, QStringLiteral("Logon Failed!")) << request;
        EXPECT_EQ(shown.detail, QStringLiteral("The transfer did not finish in time."));
        // The fault is lifted so that in the second round the GET is answered normally and the
        // sequence gets as far as LOGON.
        server->setFault(QString::fromLatin1(request), Fault::None);
    }
}

TEST_F(ServiceTest, AnOversizedLogonAnswerIsNeverTakenForACredential)
{
    // This is 65536 bytes, the 64K named in the expected message. The answer set below is 1 << 20
    // bytes, sixteen times as large.
    prefsModule::myAnswerSizeLimit = 64 * 1024;
    for (const Fault fault : {Fault::Oversized, Fault::Unannounced}) {
        server->setOversize(1 << 20, "P");
        server->setFault(QStringLiteral("GET"), fault);
        EXPECT_EQ(openWithAllJobs(), nullptr);
        const velk::Message shown = theOneMessage();
        EXPECT_EQ(shown.text, QStringLiteral("Logon Failed!"));
        EXPECT_EQ(shown.detail, QStringLiteral("The server's answer was larger than 64K, so it was "
                                               "not accepted."));
    }
    // It was never posted back as the credential.
    EXPECT_FALSE(requestNames(*server).contains(u"LOGON"));
}

TEST_F(ServiceTest, ALongRefusalShowsAReadablePartWithTheCautionIcon)
{
    QByteArray refusal = "ERROR The service is closed for maintenance.\n";
    // The 2000 lines bring the refusal to almost 79,000 characters, far more than a message box
    // can show.
    for (int i = 0; i < 2000; ++i)
        refusal += "Line " + QByteArray::number(i) + " of the service's explanation.\n";
    server->setRefusal(refusal);
    server->setFault(QStringLiteral("LOGON"), Fault::Refuse);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    const velk::Message shown = theOneMessage();
    EXPECT_TRUE(shown.caution);
    EXPECT_TRUE(shown.text.startsWith(u"ERROR The service is closed for maintenance.\nLine 0 "));
    EXPECT_TRUE(shown.text.endsWith(u"..."));
    // 603 leaves room for 600 characters of the refusal and the three dots that mark the cut.
    EXPECT_LE(shown.text.size(), 603);
}

TEST_F(ServiceTest, APageInPlaceOfALogonAnswerIsSummarised)
{
    server->setFault(QStringLiteral("LOGON"), Fault::Page);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    const velk::Message shown = theOneMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Logon Failed!"));
    // The detail is expected as plain lines of readable text, without the page's markup.
    EXPECT_EQ(shown.detail, QStringLiteral("The service answered with a web page: Web Bid\n"
                                           "Down for maintenance\nBidding opens again at 0600Z."));
}

// --- What a submission's failed logon tells the pilot of his bid -------------

TEST_F(ServiceTest, ASubmissionWhoseLogonFailsSaysTheBidWasNotSent)
{
    // The service is down: nothing listens at its address.
    server->stop();
    // Submission must be the only job here. With every flag set another job comes first, and the
    // messages then say nothing about the bid, as the time limit test above shows.
    WebBid::setJob(WebBid::Job::SubmitBids);
    EXPECT_EQ(connectWindow::instance(), nullptr);
    const velk::Message shown = theOneMessage();
    EXPECT_EQ(shown.text, QStringLiteral("Logon Failed!"));
    EXPECT_EQ(shown.detail,
              QStringLiteral("The server could not be reached. It may be down, or the internet "
                             "connection may be out. Your bid was not sent."));
}

TEST_F(ServiceTest, ASubmissionCancelledDuringTheLogonSaysTheBidWasNotSent)
{
    server->setFault(QStringLiteral("LOGON"), Fault::Hold);
    const PressWhen press([&] { return server->isHolding(QStringLiteral("LOGON")); },
                          [](connectWindow *window) {
                              QTest::mouseClick(window->cancelPushButton(), Qt::LeftButton);
                          });
    WebBid::setJob(WebBid::Job::SubmitBids);
    EXPECT_EQ(connectWindow::instance(), nullptr);
    // A cancelled logon is otherwise silent; only a pending submission adds this one message.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Your bid was not sent.")});
    EXPECT_FALSE(requestNames(*server).contains(u"UPLOAD_BID"));
}

// --- The service's address ---------------------------------------------------------

TEST_F(ServiceTest, ARedirectIsNotFollowed)
{
    server->setFault(QStringLiteral("GET"), Fault::Redirect);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    // Exactly one request means that the redirect was not taken for a credential either, since no
    // LOGON came after it.
    EXPECT_EQ(requestNames(*server), QStringList{QStringLiteral("GET")});
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Logon Failed!")});
}

TEST_F(ServiceTest, OnlyTheFirstJobInOrderRunsAndTheOthersStay)
{
    // The new bid flag is left alone, so the awards job is the first in order and the submission
    // waits behind it.
    VelkGlobals::connectRetrieveBidAwards = true;
    VelkGlobals::connectSubmitBids = true;
    // No package is open: the awards job ends with its message.
    EXPECT_EQ(connectWindow::instance(), nullptr);
    // A job that ends clears its own flag only, unlike a failed logon, which clears all three.
    EXPECT_FALSE(VelkGlobals::connectRetrieveBidAwards);
    EXPECT_TRUE(VelkGlobals::connectSubmitBids);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "There is no bid data loaded. Open the bid month of the awards "
                                "first.")});
}
