// The three jobs of the connection window: a new package, the bid upload
// and the awards.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "app/viewtextwindow.h"
#include "connectwindow.h"
#include "framework/files.h"
#include "framework/httpssocket.h"
#include "framework/messages.h"
#include "framework/records.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbid.h"
#include "webbidrules.h"

namespace {

// A complete answer: no cut connection, and as many bytes as announced.
bool arrivedWhole(int errorCode, qint64 bytes, qint64 announced)
{
    return !velk::endedShort(errorCode) && (announced < 0 || bytes >= announced);
}

// A file name in `folder` that nothing else uses, for an answer that is
// still arriving; empty when none can be made.
QString partFileIn(const QString &folder)
{
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".velk-part-XXXXXX")));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

// Replaces `target` by `source` in one rename, keeping the old file until
// the new one is in place.
bool replaceFile(const QString &source, const QString &target)
{
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(target).constData()) == 0;
}

} // namespace

// --- New package ------------------------------------------------------------

void connectWindow::downloadDataFiles()
{
    const QString id = VelkGlobals::newBidFolderName;
    if (!velk::isPackageId(id) || !WebBid::isSupportArchiveName(VelkGlobals::textPacketZip)) {
        velk::Messages::msgBox(
            QStringLiteral("\"%1\" is not the name of a bid package. Choose the package again.")
                .arg(id));
        closeWindow();
        return;
    }
    const QString root = velk::dataRoot();
    if (QDir().mkpath(root))
        m_staging = std::make_unique<QTemporaryDir>(
            QDir(root).filePath(QStringLiteral(".velk-download-XXXXXX")));
    if (!m_staging || !m_staging->isValid()) {
        m_staging.reset();
        velk::Messages::msgBox(QStringLiteral("The bid package cannot be stored in ") + root +
                               QStringLiteral("."));
        closeWindow();
        return;
    }
    // The package arrives and is unpacked beside the data root's folders; an
    // older package of the same id stays untouched until it is whole.
    newZipBidData = QDir(m_staging->path()).filePath(id);
    m_staticText1->setText(QStringLiteral("Requesting data files..."));
    connectProgress(newBidDataSocket, QStringLiteral("Downloading data files..."));
    connect(newBidDataSocket, &velk::HttpsSocket::downloadComplete, this,
            [this](long status, int errorCode, const QString &, qint64 bytes, qint64 announced) {
                processDataFiles(status, errorCode, bytes, announced);
            });
    newBidDataSocket->postToFile(m_url,
                                 {{QStringLiteral("REQUEST"), QStringLiteral("ZIPPACKET")},
                                  {QStringLiteral("CREDENTIALS"), sessionCredential},
                                  {QStringLiteral("NAME"), id}},
                                 newZipBidData);
}

void connectWindow::processDataFiles(long status, int errorCode, qint64 bytes, qint64 announced)
{
    newBidDataSocket->close();
    if (!arrivedWhole(errorCode, bytes, announced)) {
        m_progress->clear();
        velk::Messages::msgBox(
            QStringLiteral("Download of data files failed. Try the download again."));
        closeWindow();
        return;
    }
    if (reportTransferError(status, errorCode))
        return;
    m_progress->clear();
    totalBytesReceived = false;
    if (!VelkGlobals::unStuff(newZipBidData)) {
        handleErrorFiles(newZipBidData);
        closeWindow();
        return;
    }
    QFile::remove(newZipBidData);
    downloadSupportFiles();
}

void connectWindow::downloadSupportFiles()
{
    newZipTextPacket = QDir(m_staging->path()).filePath(VelkGlobals::textPacketZip);
    m_progressBar1->setRange(0, 0);
    m_staticText1->setText(QStringLiteral("Requesting support files..."));
    connectProgress(newBidSupportSocket, QStringLiteral("Downloading support files..."));
    connect(newBidSupportSocket, &velk::HttpsSocket::downloadComplete, this,
            [this](long status, int errorCode, const QString &, qint64 bytes, qint64 announced) {
                processSupportFiles(status, errorCode, bytes, announced);
            });
    newBidSupportSocket->postToFile(m_url,
                                    {{QStringLiteral("REQUEST"), QStringLiteral("TXTPACKET")},
                                     {QStringLiteral("CREDENTIALS"), sessionCredential},
                                     {QStringLiteral("NAME"), VelkGlobals::textPacketZip}},
                                    newZipTextPacket);
}

void connectWindow::processSupportFiles(long status, int errorCode, qint64 bytes, qint64 announced)
{
    logOnSocket->close();
    newBidDataSocket->close();
    newBidSupportSocket->close();
    if (!arrivedWhole(errorCode, bytes, announced)) {
        velk::Messages::msgBox(
            QStringLiteral("Download of support files failed. Try the download again."));
        closeWindow();
        return;
    }
    if (reportTransferError(status, errorCode))
        return;
    totalBytesReceived = false;
    if (!VelkGlobals::unStuff(newZipTextPacket)) {
        handleErrorFiles(newZipTextPacket);
        closeWindow();
        return;
    }
    QFile::remove(newZipTextPacket);
    if (!installPackage()) {
        closeWindow();
        return;
    }
    prefsModule::myLastBidFileOpened = VelkGlobals::newBidFolderName;
    closeWindow();
    if (WebBid::hooks().openDownloadedPackage)
        WebBid::hooks().openDownloadedPackage(prefsModule::myNewBidMonthly);
}

bool connectWindow::installPackage()
{
    const QString root = velk::dataRoot();
    const QString id = VelkGlobals::newBidFolderName;
    const QString target = QDir(root).filePath(id);
    // An older folder of the id (in any letter case) is set aside first and
    // put back when the new one cannot take its place.
    const QString old = velk::findInFolder(root, id);
    QString aside;
    if (!old.isEmpty()) {
        aside = QDir(root).filePath(QStringLiteral(".velk-replaced-") +
                                    QFileInfo(m_staging->path()).fileName().right(6));
        if (!QDir().rename(old, aside)) {
            velk::Messages::msgBox(QStringLiteral("The bid package ") + id +
                                   QStringLiteral(" on disk cannot be replaced."));
            return false;
        }
    }
    if (!QDir().rename(m_staging->path(), target)) {
        if (!aside.isEmpty())
            QDir().rename(aside, old);
        velk::Messages::msgBox(QStringLiteral("The bid package ") + id +
                               QStringLiteral(" cannot be stored in ") + root +
                               QStringLiteral("."));
        return false;
    }
    m_staging->setAutoRemove(false);
    m_staging.reset();
    if (!aside.isEmpty())
        QDir(aside).removeRecursively();
    return true;
}

// --- Bid upload ----------------------------------------------------------------

void connectWindow::submitBids()
{
    m_staticText1->setText(QStringLiteral("Submitting bid..."));
    const QString folder = WebBid::openPackageFolder();
    // The receipt is named after the pilot's employee number; a separator in
    // it must not lead the file out of the package folder.
    QString employee = prefsModule::myEmployeeNumber;
    employee.remove(u'/').remove(u'\\');
    prefsModule::myBidReceipt = employee + QStringLiteral(" Bid Receipt ");
    if (folder.isEmpty() || (m_partFile = partFileIn(folder)).isEmpty()) {
        velk::Messages::msgBox(
            QStringLiteral("There is no bid data loaded. You must open a bid file."));
        closeWindow();
        return;
    }
    bidReceipt = QDir(folder).filePath(prefsModule::myBidReceipt);

    velk::FormFields form{{QStringLiteral("REQUEST"), QStringLiteral("UPLOAD_BID")},
                          {QStringLiteral("CREDENTIALS"), sessionCredential},
                          {QStringLiteral("PACKETID"), VelkGlobals::submitBidPacketID},
                          {QStringLiteral("BIDDER"), VelkGlobals::employeeNumberBid}};
    if (VelkGlobals::submitBidSeat.compare(u"FO", Qt::CaseInsensitive) == 0) {
        const std::pair<const char *, const QString *> pilots[] = {
            {"PILOT1", &prefsModule::myAvoidance1},
            {"PILOT2", &prefsModule::myAvoidance2},
            {"PILOT3", &prefsModule::myAvoidance3},
        };
        for (const auto &[name, value] : pilots) {
            if (!value->isEmpty())
                form.append({QString::fromLatin1(name), *value});
        }
    }
    form.append({QStringLiteral("BASE"), VelkGlobals::submitBidBase});
    form.append({QStringLiteral("SEAT"), VelkGlobals::submitBidSeat});
    form.append({QStringLiteral("BIDROUND"), VelkGlobals::submitBidBidround});
    form.append({QStringLiteral("VENDOR"), QStringLiteral("x6047")});
    form.append({QStringLiteral("BID"), prefsModule::myBidChoices});
    connect(submitBidSocket, &velk::HttpsSocket::downloadComplete, this,
            [this](long status, int errorCode, const QString &errorText, qint64, qint64) {
                processBidReceipt(status, errorCode, errorText);
            });
    submitBidSocket->postToFile(m_url, form, m_partFile);
}

void connectWindow::processBidReceipt(long status, int errorCode, const QString &errorText)
{
    const QString part = m_partFile;
    m_partFile.clear();
    const QString text = velk::readMacRomanText(part);
    if (errorCode != 0 || status < 200 || status >= 300) {
        QFile::remove(part);
        closeWindow();
        velk::Messages::show(
            {QStringLiteral("Valid receipt not received. Please submit your bids "
                            "again."),
             errorCode ? QStringLiteral("Error %1: %2").arg(errorCode).arg(errorText)
                       : QStringLiteral("The service answered with status %1.").arg(status),
             {}});
        return;
    }
    const bool accepted = WebBid::receiptAccepted(text, VelkGlobals::employeeNumberBid);
    if (accepted && !replaceFile(part, bidReceipt)) {
        QFile::remove(part);
        closeWindow();
        velk::Messages::msgBox(QStringLiteral("The bid receipt could not be saved as ") +
                               bidReceipt + QStringLiteral("."));
        return;
    }
    if (!accepted)
        QFile::remove(part);
    closeWindow();
    displayReceipt2(accepted ? bidReceipt : QString(), text);
}

void connectWindow::displayReceipt2(const QString &receiptFile, const QString &text)
{
    if (!receiptFile.isEmpty()) {
        const int answer = velk::Messages::show(
            {QStringLiteral("Bid submitted successfully and bid receipt received."),
             QStringLiteral("View bid receipt?"),
             {QStringLiteral("OK"), QStringLiteral("Later")}});
        // The receipt opens in our own viewer, never in an outside program.
        if (answer == 0)
            viewTextWindow::showFile(receiptFile);
        return;
    }
    if (WebBid::isRefusal(text)) {
        velk::Messages::show({text, {}, {QStringLiteral("OK")}});
        return;
    }
    velk::Messages::msgBox(
        QStringLiteral("Valid receipt not received. Please submit your bids again."));
}

// --- Awards ---------------------------------------------------------------------

void connectWindow::retrieveBidAwards()
{
    m_staticText1->setText(QStringLiteral("Downloading bid awards..."));
    const QString folder = WebBid::openPackageFolder();
    if (folder.isEmpty() || !WebBid::isAwardsName(VelkGlobals::bidAwards) ||
        (m_partFile = partFileIn(folder)).isEmpty()) {
        velk::Messages::msgBox(
            QStringLiteral("There is no bid data loaded. Open the bid month of the awards first."));
        closeWindow();
        return;
    }
    bidAwardsFile = QDir(folder).filePath(VelkGlobals::bidAwards);
    connectProgress(retrieveBidSocket, QStringLiteral("Downloading Bid Awards..."));
    connect(retrieveBidSocket, &velk::HttpsSocket::downloadComplete, this,
            [this](long status, int errorCode, const QString &, qint64 bytes, qint64 announced) {
                processBidAwards(status, errorCode, bytes, announced);
            });
    retrieveBidSocket->postToFile(m_url,
                                  {{QStringLiteral("REQUEST"), QStringLiteral("TXTPACKET")},
                                   {QStringLiteral("CREDENTIALS"), sessionCredential},
                                   {QStringLiteral("NAME"), VelkGlobals::bidAwards}},
                                  m_partFile);
}

void connectWindow::processBidAwards(long status, int errorCode, qint64 bytes, qint64 announced)
{
    if (!arrivedWhole(errorCode, bytes, announced)) {
        velk::Messages::msgBox(
            QStringLiteral("Download of bid awards failed. Try the download again."));
        closeWindow();
        return;
    }
    if (reportTransferError(status, errorCode))
        return;
    const QString text = velk::readMacRomanText(m_partFile);
    if (WebBid::isRefusal(text) || WebBid::isPage(text.toUtf8(), QString())) {
        handleErrorFiles(m_partFile);
        closeWindow();
        return;
    }
    if (!replaceFile(m_partFile, bidAwardsFile)) {
        velk::Messages::msgBox(QStringLiteral("The bid awards could not be saved as ") +
                               bidAwardsFile + QStringLiteral("."));
        closeWindow();
        return;
    }
    m_partFile.clear();
    closeWindow();
    if (WebBid::hooks().openFile)
        WebBid::hooks().openFile(bidAwardsFile);
}
