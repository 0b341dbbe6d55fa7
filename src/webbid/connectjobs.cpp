// The three jobs of the connection window: a new package, the bid upload
// and the awards.
#include <cerrno>
#include <optional>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include "app/viewtextwindow.h"
#include "connectwindow.h"
#include "disk/files.h"
#include "disk/newitems.h"
#include "disk/noreplace.h"
#include "disk/partfiles.h"
#include "disk/replacefolder.h"
#include "disk/setaside.h"
#include "disk/staging.h"
#include "model/packagenames.h"
#include "net/httpssocket.h"
#include "packagecheck.h"
#include "packages/packagescan.h"
#include "packages/replacedpackages.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "settings/zipextract.h"
#include "text/clock.h"
#include "webbid.h"
#include "webbidanswers.h"
#include "webbidrules.h"
#include "widgets/messages.h"

namespace {

// Said when another Velk kept the Velk folder `root` while this one would
// store a package in it.
QString otherVelkAtWork(const QString &root)
{
    return QStringLiteral("The bid package cannot be stored in ") + root +
           QStringLiteral(" now: another Velk is at work in the Velk folder. Please try again in "
                          "a moment.");
}

// Said when the package cannot be stored in the Velk folder `root`, with the
// disk's reason.
QString notStored(const QString &root, int error)
{
    return QStringLiteral("The bid package cannot be stored in ") + root +
           (error != 0 ? QStringLiteral(": ") + velk::diskReason(error) : QString()) + u'.';
}

// The folder of the staging folder `staging` that the package is built in:
// the staging folder itself holds what the install sets aside.
const QString kBuiltPackage = QStringLiteral("package");

QString builtPackage(const QString &staging)
{
    return QDir(staging).filePath(kBuiltPackage);
}

// Puts what arrived in the part file `part` in the place of `target`, whole
// or not at all: the old file stays until the new one is in place, a link
// there is written through where the checked writer follows it, and the new
// one has what the pilot gave the old (mode, access control list,
// attributes, owner) but set-id bits and capabilities, which no answer of a
// server takes. Answers why it was not put there, or nothing.
std::optional<QString> replaceFile(const velk::PartFile &part, const QString &target)
{
    int error = 0;
    const QByteArray bytes = velk::readFileAt(part.fd(), -1, &error);
    // What could not be read back whole replaces nothing: the file before
    // stays.
    if (error != 0)
        return velk::diskReason(error);
    return velk::writeArrivedFile(target, bytes);
}

// Said when what arrived as `what` could not be saved as `file`, and why.
QString notSaved(const QString &what, const QString &file, const QString &why)
{
    return QStringLiteral("%1 could not be saved as \"%2\": %3.")
        .arg(what, QDir::toNativeSeparators(file), why);
}

// Makes the file `path` new, in a folder of this Velk's own, for an answer
// to arrive in, never through a link; not valid on failure, with errno.
velk::UniqueFd arrivalFile(const QString &path)
{
    const QFileInfo file(path);
    const velk::UniqueFd dir = velk::openFolder(file.absolutePath());
    return dir ? velk::makeFileAt(dir.get(), QFile::encodeName(file.fileName()).constData())
               : velk::UniqueFd();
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
    const int error = velk::makeStagingWith(root, kBuiltPackage, m_staging);
    if (!m_staging || !m_staging->isValid() || error != 0) {
        const bool busy = m_staging && m_staging->busy();
        m_staging.reset();
        velk::Messages::msgBox(busy ? otherVelkAtWork(root) : notStored(root, error));
        closeWindow();
        return;
    }
    // The package arrives and is unpacked beside the data root's folders; an
    // older package of the same id stays untouched until it is whole.
    newZipBidData = QDir(builtPackage(m_staging->path())).filePath(id);
    m_staticText1->setText(QStringLiteral("Requesting data files..."));
    await(newBidDataSocket, QStringLiteral("Downloading data files..."),
          [this](const Ended &ended) { processDataFiles(ended); });
    newBidDataSocket->postToFile(m_url,
                                 {{QStringLiteral("REQUEST"), QStringLiteral("ZIPPACKET")},
                                  {QStringLiteral("CREDENTIALS"), sessionCredential},
                                  {QStringLiteral("NAME"), id}},
                                 arrivalFile(newZipBidData).get());
}

void connectWindow::processDataFiles(const Ended &ended)
{
    newBidDataSocket->shutDown();
    if (reportFailure(ended, *newBidDataSocket,
                      QStringLiteral("Download of data files failed. Try the download again.")))
        return;
    m_progress->clear();
    totalBytesReceived = false;
    if (!unpack(newZipBidData, QStringLiteral("the bid package"))) {
        closeWindow();
        return;
    }
    QFile::remove(newZipBidData);
    // Only a package that reads whole, as a package of the month asked for,
    // replaces the one on disk; a damaged one only when the pilot says so.
    const QString id = VelkGlobals::newBidFolderName;
    const WebBid::PackageCheck check =
        WebBid::checkPackage(builtPackage(m_staging->path()), id,
                             PackageNames::bidYearFor(PackageNames::monthFromFolder(id),
                                                      velk::Clock::current().now().date()));
    if (!check.incomplete.isEmpty() || !check.otherMonth.isEmpty()) {
        closeWindow();
        velk::Messages::show(WebBid::refusal(check, id));
        return;
    }
    if (!check.damage.isEmpty() &&
        velk::Messages::show(WebBid::damageQuestion(
            check, id, !velk::findInFolder(velk::dataRoot(), id).isEmpty())) != 1) {
        closeWindow();
        return;
    }
    downloadSupportFiles();
}

void connectWindow::downloadSupportFiles()
{
    // The support archive arrives and unpacks in a folder of its own, so that
    // nothing in it takes the place of the package files just checked.
    const QString apart = velk::makeNewFolder(m_staging->path(), QStringLiteral(".support-XXXXXX"));
    if (apart.isEmpty()) {
        velk::Messages::msgBox(notStored(velk::dataRoot(), errno));
        closeWindow();
        return;
    }
    newZipTextPacket = QDir(apart).filePath(VelkGlobals::textPacketZip);
    m_progressBar1->setRange(0, 0);
    m_staticText1->setText(QStringLiteral("Requesting support files..."));
    await(newBidSupportSocket, QStringLiteral("Downloading support files..."),
          [this](const Ended &ended) { processSupportFiles(ended); });
    newBidSupportSocket->postToFile(m_url,
                                    {{QStringLiteral("REQUEST"), QStringLiteral("TXTPACKET")},
                                     {QStringLiteral("CREDENTIALS"), sessionCredential},
                                     {QStringLiteral("NAME"), VelkGlobals::textPacketZip}},
                                    arrivalFile(newZipTextPacket).get());
}

void connectWindow::processSupportFiles(const Ended &ended)
{
    logOnSocket->shutDown();
    newBidDataSocket->shutDown();
    newBidSupportSocket->shutDown();
    if (reportFailure(ended, *newBidSupportSocket,
                      QStringLiteral("Download of support files failed. Try the download again.")))
        return;
    totalBytesReceived = false;
    // The files installed are the ones checked: support files join them
    // only under names of their own. They join as part of the unpacking, so
    // that a Cancel pressed meanwhile keeps the package on disk.
    const QString archive = newZipTextPacket;
    const QString apart = QFileInfo(archive).absolutePath();
    const QString package = builtPackage(m_staging->path());
    bool joined = false;
    if (!unpack(archive, QStringLiteral("the support files"), [&] {
            QFile::remove(archive);
            joined =
                velk::moveBeside(apart, package, [this] { return m_unpacking.stopRequested(); });
            QDir(apart).removeRecursively();
        })) {
        closeWindow();
        return;
    }
    if (!joined) {
        velk::Messages::msgBox(QStringLiteral("The bid package cannot be stored in ") +
                               velk::dataRoot() + QStringLiteral("."));
        closeWindow();
        return;
    }
    if (!installPackage()) {
        closeWindow();
        return;
    }
    prefsModule::myLastBidFileOpened = VelkGlobals::newBidFolderName;
    closeWindow();
    if (WebBid::hooks().openDownloadedPackage)
        WebBid::hooks().openDownloadedPackage(prefsModule::myNewBidMonthly);
    tellReplacedPackage();
}

bool connectWindow::unpack(const QString &archive, const QString &what,
                           const std::function<void()> &then)
{
    // Unpacked on a worker, no larger than a download may be, while the
    // window answers; Cancel stops it.
    const velk::ZipExtraction result = m_unpacking.run(archive, QFileInfo(archive).absolutePath(),
                                                       prefsModule::downloadLimits().bytes, then);
    if (result.status == velk::ZipExtraction::Status::Done)
        return true;
    if (result.status == velk::ZipExtraction::Status::Stopped)
        return false;
    // One message: the entry that failed, or what arrived in place of the
    // archive.
    const QString failure = velk::extractionFailureText(result);
    if (!failure.isEmpty())
        velk::Messages::show({failure, {}, {}, true});
    else
        handleErrorFiles(archive, what);
    return false;
}

bool connectWindow::installPackage()
{
    const QString root = velk::dataRoot();
    const QString id = VelkGlobals::newBidFolderName;
    const QString target = QDir(root).filePath(id);
    const QString staging = m_staging->path();
    // An older folder of the id (in any letter case) is set aside in the
    // staging folder, under a name the pilot can tell in the Trash, and put
    // back when the new one cannot take its place; the data root is held
    // meanwhile, so that no start settles anything in it halfway.
    QString old;
    QString aside;
    {
        const velk::DataRootHold hold(root);
        old = hold.busy() ? QString() : velk::findInFolder(root, id);
        if (!old.isEmpty()) {
            const QString folder = velk::setAsideFolder(staging, velk::SetAside::ToTrash);
            aside =
                folder + u'/' +
                PackageScan::keptAsideName(QFileInfo(old).fileName(), QDateTime::currentDateTime());
            if (!velk::makeFolderPath(folder) || !velk::moveNoReplace(old, aside)) {
                velk::Messages::msgBox(QStringLiteral("The bid package ") + id +
                                       QStringLiteral(" on disk cannot be replaced."));
                return false;
            }
            // The new package has the permissions the pilot gave the old.
            velk::keepFolderPermissions(aside, builtPackage(staging));
        }
        if (hold.busy()) {
            velk::Messages::msgBox(otherVelkAtWork(root));
            return false;
        }
        if (!velk::moveNoReplace(builtPackage(staging), target)) {
            if (!aside.isEmpty())
                velk::moveNoReplace(aside, old);
            velk::Messages::msgBox(QStringLiteral("The bid package ") + id +
                                   QStringLiteral(" cannot be stored in ") + root +
                                   QStringLiteral("."));
            return false;
        }
    }
    if (!aside.isEmpty()) {
        // The earlier package, with the pilot's bid order, receipts and
        // awards, goes where Delete Old Files puts old packages.
        const ReplacedPackages::Settled settled =
            ReplacedPackages::trashReplaced(aside, root, QFileInfo(old).fileName());
        m_replacedTold = settled.told;
        // What stays set aside keeps its folder for a later start.
        if (!settled.left)
            m_staging->setAutoRemove(false);
    }
    return true;
}

void connectWindow::tellReplacedPackage()
{
    if (m_replacedTold)
        velk::Messages::show(*std::exchange(m_replacedTold, std::nullopt));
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
    if (folder.isEmpty()) {
        velk::Messages::show({QStringLiteral("There is no bid data loaded. You must open a bid "
                                             "file."),
                              kBidNotSent,
                              {}});
        closeWindow();
        return;
    }
    m_partFile = velk::PartFile(folder);
    // The month is open, but its folder takes no receipt (read-only, full):
    // the pilot hears that, in the disk's words, before anything is sent.
    if (!m_partFile.isValid()) {
        velk::Messages::show({QStringLiteral("The bid receipt could not be written in \"%1\": %2.")
                                  .arg(QDir::toNativeSeparators(folder), m_partFile.failure()),
                              kBidNotSent,
                              {},
                              true});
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
    connect(
        submitBidSocket, &velk::HttpsSocket::downloadComplete, this,
        [this](long status, int errorCode, const QString &text, qint64 bytes, qint64 announced) {
            processBidReceipt(Ended{status, errorCode, bytes, announced, text});
        });
    submitBidSocket->postToFile(m_url, form, m_partFile.fd());
}

void connectWindow::processBidReceipt(const Ended &ended)
{
    // Removed on every way out, unless it took the receipt's name.
    velk::PartFile held = std::move(m_partFile);
    const QString why = failureOf(ended, *submitBidSocket);
    if (!why.isEmpty()) {
        held = {};
        closeWindow();
        velk::Messages::show({kBidNotConfirmed, why, {}, true});
        return;
    }
    // Read through the file held, never by its name.
    const QByteArray answer = velk::readFileAt(held.fd());
    const bool accepted = WebBid::judgeReceipt(answer, VelkGlobals::employeeNumberBid) ==
                          WebBid::ReceiptKind::Accepted;
    const std::optional<QString> notReplaced =
        accepted ? replaceFile(held, bidReceipt) : std::nullopt;
    if (notReplaced) {
        held = {};
        closeWindow();
        velk::Messages::show({notSaved(QStringLiteral("The bid receipt"), bidReceipt, *notReplaced),
                              QStringLiteral("The service accepted your bid."),
                              {}});
        return;
    }
    held = {};
    closeWindow();
    displayReceipt2(accepted ? bidReceipt : QString(), answer);
}

void connectWindow::displayReceipt2(const QString &receiptFile, const QByteArray &answer)
{
    if (!receiptFile.isEmpty()) {
        const int choice = velk::Messages::show(
            {QStringLiteral("Bid submitted successfully and bid receipt received."),
             QStringLiteral("View bid receipt?"),
             {QStringLiteral("OK"), QStringLiteral("Later")}});
        // The receipt opens in our own viewer, never in an outside program.
        if (choice == 0)
            viewTextWindow::showFile(receiptFile);
        return;
    }
    if (WebBid::judgeReceipt(answer, VelkGlobals::employeeNumberBid) ==
        WebBid::ReceiptKind::Refused) {
        velk::Messages::show({WebBid::readableAnswer(answer),
                              QStringLiteral("Your bid was not accepted."),
                              {QStringLiteral("OK")},
                              true});
        return;
    }
    velk::Messages::show(
        {QStringLiteral("Valid receipt not received. Please submit your bids again."),
         kBidNotConfirmed,
         {},
         true});
}

// --- Awards ---------------------------------------------------------------------

void connectWindow::retrieveBidAwards()
{
    m_staticText1->setText(QStringLiteral("Downloading bid awards..."));
    const QString folder = WebBid::openPackageFolder();
    if (folder.isEmpty() || !WebBid::isAwardsName(VelkGlobals::bidAwards)) {
        velk::Messages::msgBox(
            QStringLiteral("There is no bid data loaded. Open the bid month of the awards first."));
        closeWindow();
        return;
    }
    m_partFile = velk::PartFile(folder);
    // The month is open, but its folder takes no awards (read-only, full).
    if (!m_partFile.isValid()) {
        velk::Messages::show({QStringLiteral("The bid awards could not be written in \"%1\": %2.")
                                  .arg(QDir::toNativeSeparators(folder), m_partFile.failure()),
                              QStringLiteral("The bid awards were not retrieved."),
                              {},
                              true});
        closeWindow();
        return;
    }
    bidAwardsFile = QDir(folder).filePath(VelkGlobals::bidAwards);
    await(retrieveBidSocket, QStringLiteral("Downloading Bid Awards..."),
          [this](const Ended &ended) { processBidAwards(ended); });
    retrieveBidSocket->postToFile(m_url,
                                  {{QStringLiteral("REQUEST"), QStringLiteral("TXTPACKET")},
                                   {QStringLiteral("CREDENTIALS"), sessionCredential},
                                   {QStringLiteral("NAME"), VelkGlobals::bidAwards}},
                                  m_partFile.fd());
}

void connectWindow::processBidAwards(const Ended &ended)
{
    if (reportFailure(ended, *retrieveBidSocket,
                      QStringLiteral("Download of bid awards failed. Try the download again.")))
        return;
    const QByteArray start = velk::readFileAt(m_partFile.fd(), 64);
    // A refusal, a page or nothing at all never takes the place of awards
    // retrieved before.
    if (start.trimmed().isEmpty() || WebBid::isRefusal(QString::fromLatin1(start.left(5))) ||
        WebBid::isPage(start, QString())) {
        // Read through the descriptor held, never by the part file's name.
        handleErrorFileAt(m_partFile.fd(), QStringLiteral("the bid awards"));
        closeWindow();
        return;
    }
    if (const std::optional<QString> notReplaced = replaceFile(m_partFile, bidAwardsFile)) {
        velk::Messages::msgBox(
            notSaved(QStringLiteral("The bid awards"), bidAwardsFile, *notReplaced));
        closeWindow();
        return;
    }
    m_partFile = {};
    closeWindow();
    // Shown in Velk's own viewer, as View > Bid Awards shows them.
    viewTextWindow::showFile(bidAwardsFile);
}
