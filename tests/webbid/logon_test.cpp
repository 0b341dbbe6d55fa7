// The connection window's logon against the local web bid service.
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "framework/messages.h"
#include "framework/network.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbid/connectwindow.h"
#include "webbid/webbidrules.h"

using WebBidService::Fault;

namespace {

// Runs the window's open sequence with every job flag set.
connectWindow *openWithAllJobs()
{
    VelkGlobals::connectNewBid = VelkGlobals::connectRetrieveBidAwards =
        VelkGlobals::connectSubmitBids = true;
    return connectWindow::instance();
}

bool anyJobFlag()
{
    return VelkGlobals::connectNewBid || VelkGlobals::connectRetrieveBidAwards ||
           VelkGlobals::connectSubmitBids;
}

} // namespace

TEST_F(ServiceTest, LogonSendsTheCredentialsFormEncodedAndWaitsForCancelWithoutAJob)
{
    prefsModule::myUserID = QStringLiteral("e12 3+4");
    prefsModule::myPassword = QStringLiteral("p&ss=%\u00e9");
    connectWindow *window = connectWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->StaticText1()->text(), QStringLiteral("Logging on..."));
    EXPECT_EQ(window->ProgressBar1()->maximum(), 0);
    EXPECT_FALSE(window->loggingOn);

    const QList<WebBidService::Received> received = server->received();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].request, QStringLiteral("GET"));
    EXPECT_TRUE(received[0].body.isEmpty());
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
    server->setRefusal(QStringLiteral("ERROR Service closed for maintenance"));
    server->setFault(QString::fromLatin1(c.request), c.fault);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(anyJobFlag());
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
    // Nothing was asked of the service after the logon.
    for (const QString &name : requestNames(*server))
        EXPECT_TRUE(name == u"GET" || name == u"LOGON") << name.toStdString();
}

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
    EXPECT_TRUE(received[1].has(QStringLiteral("CREDENTIALS")));
    EXPECT_EQ(received[1].field(QStringLiteral("CREDENTIALS")), QString());
    // The service refuses a logon it did not open.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("ERROR Invalid logon request.")});
}

TEST_F(ServiceTest, AServiceWhoseCertificateIsNotTrustedIsNeverSentTheCredentials)
{
    prefsModule::myWebBidCAFile.clear();
    EXPECT_EQ(openWithAllJobs(), nullptr);
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Logon Failed!"));
    EXPECT_TRUE(shown[0].detail.contains(u"certificate", Qt::CaseInsensitive))
        << shown[0].detail.toStdString();
    EXPECT_TRUE(server->received().isEmpty());
}

TEST_F(ServiceTest, NoNetworkOrABadHostEndsBeforeAnyRequest)
{
    velk::Network::setTest([] { return false; });
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You are not connected to the internet.")});
    EXPECT_FALSE(anyJobFlag());

    velk::Network::setTest([] { return true; });
    prefsModule::myWebBidHost = QStringLiteral("evil.example/path?x=");
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Logon Failed!")});
    EXPECT_TRUE(server->received().isEmpty());
}

class LogonCancelTest : public ServiceTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(LogonCancelTest, CancelWhileARequestWaitsClosesSilentlyOnceItIsAnswered)
{
    const QString request = QString::fromLatin1(GetParam());
    server->setFault(request, Fault::Hold);
    // Pressed while the request is held at the service, which then answers.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        connectWindow *window = connectWindow::openInstance();
        if (window && server->isHolding(request)) {
            press.stop();
            EXPECT_TRUE(window->isVisible());
            window->cancelPushButton_Action();
            EXPECT_TRUE(window->isVisible()); // the request runs on
            server->release();
        }
    });
    press.start(10);
    EXPECT_EQ(openWithAllJobs(), nullptr);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_FALSE(anyJobFlag());
    EXPECT_EQ(requestNames(*server).last(),
              request == u"GET" ? QStringLiteral("GET") : QStringLiteral("LOGON"));
}

INSTANTIATE_TEST_SUITE_P(Requests, LogonCancelTest, ::testing::Values("GET", "LOGON"));

TEST_F(ServiceTest, OnlyTheFirstJobInOrderRunsAndTheOthersStay)
{
    VelkGlobals::connectRetrieveBidAwards = true;
    VelkGlobals::connectSubmitBids = true;
    // No package is open: the awards job ends with its message.
    EXPECT_EQ(connectWindow::instance(), nullptr);
    EXPECT_FALSE(VelkGlobals::connectRetrieveBidAwards);
    EXPECT_TRUE(VelkGlobals::connectSubmitBids);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "There is no bid data loaded. Open the bid month of the awards "
                                "first.")});
}
