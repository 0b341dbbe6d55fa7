// The three jobs of the connection window against the local web bid service.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <QTimer>

#include "app/viewtextwindow.h"
#include "framework/files.h"
#include "framework/messages.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "webbid/connectwindow.h"
#include "webbid/webbid.h"
#include "webbid/webbidrules.h"

using WebBidService::Fault;

namespace {

const QString kId = QStringLiteral("CDATL3.737");

// Everything directly in the data root, hidden entries included.
QStringList dataRootEntries()
{
    return QDir(velk::dataRoot())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// --- New package -------------------------------------------------------------

class DownloadTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        VelkGlobals::newBidFolderName = kId;
        VelkGlobals::textPacketZip = QStringLiteral("ATLCPA.ZIP");
        prefsModule::myNewBidMonthly = true;
        WebBid::hooks().openDownloadedPackage = [this](bool monthly) { opened.append(monthly); };
    }
    void TearDown() override
    {
        WebBid::hooks().openDownloadedPackage = nullptr;
        ServiceTest::TearDown();
    }

    // Runs the download job to its end.
    void download()
    {
        WebBid::setJob(WebBid::Job::NewBid);
        connectWindow::instance();
        ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    }

    QList<bool> opened;
};

TEST_F(DownloadTest, ANewPackageIsUnpackedIntoItsFolderAndOpened)
{
    download();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(filesOf(QDir(velk::dataRoot()).filePath(kId)),
              (QStringList{"ATLCPC.TXT", "ATLCPL.TXT", "ATLCPP.TXT", "ATLCPS.TXT", "PS", "TRIPS"}));
    EXPECT_EQ(prefsModule::myLastBidFileOpened, kId);
    EXPECT_EQ(opened, QList<bool>{true});
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON", "ZIPPACKET", "TXTPACKET"}));
    const QList<WebBidService::Received> received = server->received();
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(received[2].fields,
              (QList<std::pair<QString, QString>>{{"REQUEST", "ZIPPACKET"},
                                                  {"CREDENTIALS", received[2].field("CREDENTIALS")},
                                                  {"NAME", kId}}));
    EXPECT_FALSE(received[2].field("CREDENTIALS").isEmpty());
    EXPECT_EQ(received[3].field("NAME"), QStringLiteral("ATLCPA.ZIP"));
}

TEST_F(DownloadTest, ASuccessfulDownloadReplacesThePackageOnDiskWhole)
{
    const QString folder = makePackageFolder(kId, {"TRIPS", "Sort Order", "Overlap Data"});
    download();
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("Sort Order")));
    EXPECT_NE(velktest::readFile(QDir(folder).filePath("TRIPS")), QByteArray("TRIPS of before"));
}

struct FailedDownload
{
    const char *request;
    Fault fault;
    const char *message;
};

void PrintTo(const FailedDownload &c, std::ostream *os)
{
    *os << c.request << ": " << c.message;
}

class FailedDownloadTest : public DownloadTest, public ::testing::WithParamInterface<FailedDownload>
{
};

TEST_P(FailedDownloadTest, LeavesThePackageOnDiskAndItsBidOrderUntouched)
{
    const FailedDownload &c = GetParam();
    const QString folder = makePackageFolder(kId, {"TRIPS", "PS", "Sort Order"});
    prefsModule::myLastBidFileOpened = QStringLiteral("FDDAL1.737");
    server->setRefusal(QStringLiteral("ERROR No such packet"));
    server->setFault(QString::fromLatin1(c.request), c.fault);
    WebBid::setJob(WebBid::Job::NewBid);
    connectWindow::instance();
    ASSERT_TRUE(waitUntil([&] {
        return connectWindow::openInstance() == nullptr || connectWindow::openInstance()->TCPError;
    }));
    // A window left open by a transfer error closes on Cancel.
    if (connectWindow *window = connectWindow::openInstance())
        window->cancelPushButton_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QString::fromLatin1(c.message))) << shown[0].toStdString();
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(filesOf(folder), (QStringList{"PS", "Sort Order", "TRIPS"}));
    EXPECT_EQ(velktest::readFile(QDir(folder).filePath("Sort Order")),
              QByteArray("Sort Order of before"));
    EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("FDDAL1.737"));
    EXPECT_TRUE(opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedDownloadTest,
    ::testing::Values(FailedDownload{"ZIPPACKET", Fault::CutShort,
                                     "Download of data files failed. Try the download again."},
                      FailedDownload{"ZIPPACKET", Fault::Refuse, "ERROR No such packet"},
                      FailedDownload{"ZIPPACKET", Fault::ErrorPage, "Unable to extract zip file."},
                      FailedDownload{"ZIPPACKET", Fault::ServerError, "Error 500"},
                      FailedDownload{"TXTPACKET", Fault::CutShort,
                                     "Download of support files failed. Try the download again."},
                      FailedDownload{"TXTPACKET", Fault::Refuse, "ERROR No such packet"},
                      FailedDownload{"LOGON", Fault::Empty, "Logon Failed!"}));

class CancelledDownloadTest : public DownloadTest,
                              public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CancelledDownloadTest, CancelDuringATransferLeavesTheOldPackage)
{
    const QString request = QString::fromLatin1(GetParam());
    const QString folder = makePackageFolder(kId, {"TRIPS", "Sort Order"});
    server->setFault(request, Fault::Hold);
    WebBid::setJob(WebBid::Job::NewBid);
    connectWindow *window = connectWindow::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server->isHolding(request); }));
    window->cancelPushButton_Action();
    server->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(filesOf(folder), (QStringList{"Sort Order", "TRIPS"}));
    EXPECT_TRUE(opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Requests, CancelledDownloadTest,
                         ::testing::Values("ZIPPACKET", "TXTPACKET"));

TEST_F(DownloadTest, WithoutAWellFormedPackageIdNothingIsRequestedOrDeleted)
{
    VelkGlobals::newBidFolderName = QStringLiteral("../CDATL3.737");
    download();
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON"}));
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(dataRootEntries().isEmpty());
}

// --- Bid upload ----------------------------------------------------------------

class UploadTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        prefsModule::myEmployeeNumber = QStringLiteral("123456");
        VelkGlobals::employeeNumberBid = QStringLiteral("123456");
        prefsModule::myBidChoices = QStringLiteral("12,3,45");
    }

    QString submit()
    {
        WebBid::setJob(WebBid::Job::SubmitBids);
        connectWindow::instance();
        EXPECT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
        return QDir(WebBid::openPackageFolder()).filePath(QStringLiteral("123456 Bid Receipt "));
    }
};

TEST_F(UploadTest, ACaptainsBidCarriesItsFieldsInOrderAndNoAvoidance)
{
    openPackage(QStringLiteral("CDXYZ3.737"));
    prefsModule::myAvoidance1 = QStringLiteral("111111");
    submit();
    ASSERT_FALSE(server->received().isEmpty());
    const WebBidService::Received upload = server->received().last();
    QStringList names;
    for (const auto &field : upload.fields)
        names.append(field.first);
    EXPECT_EQ(names, (QStringList{"REQUEST", "CREDENTIALS", "PACKETID", "BIDDER", "BASE", "SEAT",
                                  "BIDROUND", "VENDOR", "BID"}));
    EXPECT_EQ(upload.field("PACKETID"), QStringLiteral("XYZ2026034"));
    EXPECT_EQ(upload.field("BIDDER"), QStringLiteral("123456"));
    EXPECT_EQ(upload.field("BASE"), QStringLiteral("XYZ"));
    EXPECT_EQ(upload.field("SEAT"), QStringLiteral("CP"));
    EXPECT_EQ(upload.field("BIDROUND"), QStringLiteral("Round 1"));
    EXPECT_EQ(upload.field("VENDOR"), QStringLiteral("x6047"));
    EXPECT_TRUE(upload.body.endsWith("&BID=12%2C3%2C45"));
}

TEST_F(UploadTest, AFirstOfficersBidCarriesOnlyTheAvoidancePilotsHeHas)
{
    openPackage(QStringLiteral("FBXYZB.737"));
    VelkGlobals::submitBidSeat = QStringLiteral("fo");
    prefsModule::myAvoidance2 = QStringLiteral("222222");
    submit();
    ASSERT_FALSE(server->received().isEmpty());
    const WebBidService::Received upload = server->received().last();
    EXPECT_FALSE(upload.has("PILOT1"));
    EXPECT_EQ(upload.field("PILOT2"), QStringLiteral("222222"));
    EXPECT_FALSE(upload.has("PILOT3"));
    EXPECT_TRUE(upload.body.contains("&BIDDER=123456&PILOT2=222222&BASE=XYZ"));
}

TEST_F(UploadTest, AnAcceptedReceiptIsKeptAndShownInOurOwnViewer)
{
    openPackage(kId);
    velk::Messages::setNextAnswer(0);
    const QString receipt = submit();
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Bid submitted successfully and bid receipt received."));
    EXPECT_EQ(shown[0].detail, QStringLiteral("View bid receipt?"));
    EXPECT_EQ(shown[0].buttons, (QStringList{"OK", "Later"}));
    ASSERT_TRUE(QFile::exists(receipt));
    EXPECT_TRUE(velktest::readFile(receipt).startsWith("123456 BID RECEIPT"));
    viewTextWindow *viewer = viewTextWindow::openInstance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("123456 Bid Receipt "));
    EXPECT_TRUE(viewer->EditField1()->toPlainText().startsWith(u"123456 BID RECEIPT"));
    EXPECT_EQ(prefsModule::myBidReceipt, QStringLiteral("123456 Bid Receipt "));
}

struct RefusedReceipt
{
    Fault fault;
    const char *message;
};

void PrintTo(const RefusedReceipt &c, std::ostream *os)
{
    *os << "fault " << int(c.fault) << ": " << c.message;
}

class RefusedReceiptTest : public UploadTest, public ::testing::WithParamInterface<RefusedReceipt>
{
};

TEST_P(RefusedReceiptTest, IsReportedAndLeavesTheEarlierReceipt)
{
    const QString folder = openPackage(kId);
    velktest::writeFile(QDir(folder).filePath("123456 Bid Receipt "), "123456 earlier receipt");
    server->setRefusal(QStringLiteral("ERROR Bidding for this packet has closed."));
    server->setFault(QStringLiteral("UPLOAD_BID"), GetParam().fault);
    const QString receipt = submit();
    EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(GetParam().message)});
    EXPECT_EQ(velktest::readFile(receipt), QByteArray("123456 earlier receipt"));
    EXPECT_EQ(filesOf(folder), (QStringList{"123456 Bid Receipt ", "PS", "TRIPS"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedReceiptTest,
    ::testing::Values(
        RefusedReceipt{Fault::OtherBidder,
                       "Valid receipt not received. Please submit your bids again."},
        RefusedReceipt{Fault::Refuse, "ERROR Bidding for this packet has closed."},
        RefusedReceipt{Fault::Empty, "Valid receipt not received. Please submit your bids again."},
        RefusedReceipt{Fault::ErrorPage,
                       "Valid receipt not received. Please submit your bids again."},
        RefusedReceipt{Fault::ServerError,
                       "Valid receipt not received. Please submit your bids again."},
        RefusedReceipt{Fault::CutShort,
                       "Valid receipt not received. Please submit your bids again."}));

TEST_F(UploadTest, CancelWhileTheUploadWaitsClosesTheWindow)
{
    openPackage(kId);
    server->setFault(QStringLiteral("UPLOAD_BID"), Fault::Hold);
    WebBid::setJob(WebBid::Job::SubmitBids);
    connectWindow *window = connectWindow::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server->isHolding(QStringLiteral("UPLOAD_BID")); }));
    window->cancelPushButton_Action();
    server->release();
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(filesOf(WebBid::openPackageFolder()), (QStringList{"PS", "TRIPS"}));
}

// --- Awards -------------------------------------------------------------------------

class AwardsTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        WebBid::hooks().openFile = [this](const QString &path) { openedFiles.append(path); };
    }
    void TearDown() override
    {
        WebBid::hooks().openFile = nullptr;
        ServiceTest::TearDown();
    }
    void retrieve()
    {
        WebBid::setJob(WebBid::Job::RetrieveBidAwards);
        connectWindow::instance();
        ASSERT_TRUE(waitUntil([] {
            return connectWindow::openInstance() == nullptr ||
                   connectWindow::openInstance()->TCPError;
        }));
    }
    QStringList openedFiles;
};

TEST_F(AwardsTest, TheAwardFileIsStoredInTheOpenPackagesFolderAndOpened)
{
    const QString folder = openPackage(QStringLiteral("FBPHXB.737"));
    VelkGlobals::bidAwards = QStringLiteral("PHXFOW.TXT");
    velktest::writeFile(QDir(folder).filePath("PHXFOW.TXT"), "awards of an earlier retrieval");
    retrieve();
    EXPECT_TRUE(shownTexts().isEmpty());
    const QString awards = QDir(folder).filePath("PHXFOW.TXT");
    EXPECT_EQ(openedFiles, QStringList{awards});
    EXPECT_TRUE(velktest::readFile(awards).startsWith("BID AWARDS PHXFOW.TXT"));
    ASSERT_FALSE(server->received().isEmpty());
    EXPECT_EQ(server->received().last().field("NAME"), QStringLiteral("PHXFOW.TXT"));
    EXPECT_EQ(filesOf(folder), (QStringList{"PHXFOW.TXT", "PS", "TRIPS"}));
}

TEST_F(AwardsTest, AShortRefusedOrFailedAwardFileIsNotKept)
{
    const QString folder = openPackage(kId);
    VelkGlobals::bidAwards = QStringLiteral("ATLCPM.TXT");
    server->setRefusal(QStringLiteral("Error Awards are not out yet"));
    const std::pair<Fault, const char *> cases[] = {
        {Fault::CutShort, "Download of bid awards failed. Try the download again."},
        {Fault::Refuse, "Error Awards are not out yet"},
        {Fault::ServerError, "Error 500"},
    };
    for (const auto &[fault, message] : cases) {
        server->setFault(QStringLiteral("TXTPACKET"), fault);
        retrieve();
        if (connectWindow *window = connectWindow::openInstance())
            window->cancelPushButton_Action();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(message)});
        EXPECT_EQ(filesOf(folder), (QStringList{"PS", "TRIPS"}));
    }
    EXPECT_TRUE(openedFiles.isEmpty());
}

TEST_F(AwardsTest, WithNoPackageOpenNothingIsWrittenIntoTheDataRoot)
{
    QDir().mkpath(velk::dataRoot());
    VelkGlobals::bidAwards = QStringLiteral("ATLCPM.TXT");
    retrieve();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "There is no bid data loaded. Open the bid month of the awards "
                                "first.")});
    EXPECT_TRUE(dataRootEntries().isEmpty());
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON"}));
}
