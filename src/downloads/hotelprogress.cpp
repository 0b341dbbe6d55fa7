#include "downloads/hotelprogress.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "disk/files.h"
#include "disk/replacefolder.h"
#include "disk/staging.h"
#include "disk/wayjudge.h"
#include "downloads/ftplogon.h"
#include "downloads/transferwindows.h"
#include "net/ftpclient.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

constexpr QSize kSize(425, 98);
constexpr QRect kProgressField(20, 9, 280, 20);
constexpr QRect kTransferdetails(20, 34, 280, 20);
constexpr QRect kTransferBar(20, 58, 280, 20);
constexpr QRect kCancel(325, 58, 80, 20);
constexpr int kTimeout = 30;
// The folder in the staging folder that the archive is unpacked into.
const QString kUnpacked = QStringLiteral("unpacked");

QPointer<hotelProgress> theWindow;

const QString kFailedToUnzip =
    QStringLiteral("Downloaded file failed to unZip. Please try to download again.");

// Said when another Velk kept the Velk folder while this one would store the
// hotel data in it.
QString otherVelkAtWork()
{
    return QStringLiteral("The hotel data cannot be stored in ") +
           QDir::toNativeSeparators(velk::dataRoot()) +
           QStringLiteral(" now: another Velk is at work in the Velk folder. Please try again in "
                          "a moment.");
}

// Said when the hotel data cannot be stored in the Velk folder, with the
// disk's reason.
QString notStored(int error)
{
    return QStringLiteral("The hotel data cannot be stored in ") +
           QDir::toNativeSeparators(velk::dataRoot()) +
           (error != 0 ? QStringLiteral(": ") + velk::diskReason(error) : QString()) + u'.';
}

QLabel *label(QWidget *parent, const char *name, QRect frame, bool bold)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(12);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// The month's hotel data folder name, when it is one plain folder name.
QString monthFolderName()
{
    const QString name = VelkGlobals::datFolderName;
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    return name;
}

} // namespace

std::function<void(const QString &)> hotelProgress::hotelDataArrived;

hotelProgress *hotelProgress::instance()
{
    if (!theWindow) {
        theWindow = new hotelProgress;
        theWindow->show();
    }
    return theWindow;
}

bool hotelProgress::exists()
{
    return !theWindow.isNull();
}

void hotelProgress::closeInstance()
{
    if (theWindow)
        theWindow->close();
}

bool hotelProgress::automaticDownloadConnected()
{
    return theWindow && theWindow->autoHotelFTP->IsConnected();
}

hotelProgress::hotelProgress()
{
    setObjectName(QStringLiteral("hotelProgress"));
    setWindowTitle(QStringLiteral("Hotel Progress"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ProgressField = label(this, "ProgressField", kProgressField, true);
    Transferdetails = label(this, "Transferdetails", kTransferdetails, false);
    TransferBar = new QProgressBar(this);
    TransferBar->setObjectName(QStringLiteral("TransferBar"));
    TransferBar->setGeometry(kTransferBar);
    TransferBar->setRange(0, 0);
    cancelButon = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButon->setObjectName(QStringLiteral("cancelButon"));
    cancelButon->setGeometry(kCancel);
    cancelButon->setAutoDefault(false);
    connect(cancelButon, &QPushButton::clicked, this, &hotelProgress::cancelButon_Action);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &hotelProgress::cancelButon_Action);

    hotelFTP = new velk::FTPSocket(this);
    hotelFTP->setObjectName(QStringLiteral("hotelFTP"));
    autoHotelFTP = new velk::FTPSocket(this);
    autoHotelFTP->setObjectName(QStringLiteral("autoHotelFTP"));
    wire(hotelFTP, true);
    wire(autoHotelFTP, false);
}

hotelProgress::~hotelProgress() = default;

void hotelProgress::startManualDownload()
{
    setWindowTitle(QStringLiteral("Hotel Download Progress..."));
    ProgressField->setText(QStringLiteral("Checking for hotel data..."));
    hotelFTP->Timeout = kTimeout;
    setTransferLimits(*hotelFTP);
    logOnToMakerServer(*hotelFTP);
}

void hotelProgress::startAutomaticDownload()
{
    hide();
    autoHotelFTP->Timeout = kTimeout;
    setTransferLimits(*autoHotelFTP);
    logOnToMakerServer(*autoHotelFTP);
}

void hotelProgress::wire(velk::FTPSocket *socket, bool manual)
{
    using velk::FTPSocket;
    connect(socket, &FTPSocket::loggedIn, this,
            [socket] { socket->ListFiles(kAssetsFolder, false); });
    connect(socket, &FTPSocket::listReceived, this,
            [this, socket, manual](const velk::FTPListing &l, bool) {
                listReceived(socket, l, manual);
            });
    connect(socket, &FTPSocket::transferProgress, this, [this](double d, double t, double x) {
        if (hotelDataAvailable)
            Transfer(d, t, x);
    });
    connect(socket, &FTPSocket::progressChange, this, [this](const QString &a, const QString &b) {
        if (hotelDataAvailable)
            Update(a, b);
    });
    connect(socket, &FTPSocket::queueCompleted, this, &hotelProgress::unZip);
    connect(socket, &FTPSocket::loginFailed, this, [this, manual](const QString &response) {
        failed(QStringLiteral("Login Failure"), manual ? response : QString(), manual);
    });
    connect(socket, &FTPSocket::timedOut, this, [this, socket, manual](const QString &) {
        failed(QStringLiteral("Connection closed"), timeoutMessage(*socket), manual);
    });
    connect(socket, &FTPSocket::protocolError, this, [this, manual](const QString &response) {
        failed(QStringLiteral("Protocol Error"), response, manual);
    });
    // The disk here, not the server, refused what arrived: said as the
    // disk's failure, in its words, where the pilot keeps his data.
    connect(socket, &FTPSocket::writeFailed, this,
            [this](const QString &localFile, const QString &reason) {
                const bool wasVisible = isVisible();
                closeInstance();
                if (wasVisible)
                    velk::Messages::warning(
                        QStringLiteral("The downloaded file \"%1\" could not be written in "
                                       "\"%2\": %3.")
                            .arg(QFileInfo(localFile).fileName(),
                                 QDir::toNativeSeparators(velk::dataRoot()), reason),
                        QStringLiteral("The hotel data there were kept. Please try to download "
                                       "again."));
            });
    // A lost connection or a certificate that failed is said in plain words,
    // as the update check says it.
    connect(socket, &FTPSocket::tcpError, this, [this, manual](int, const QString &text) {
        failed(QStringLiteral("Connection closed"), text, manual);
    });
}

// The window closes (which drops the staging folder and releases both
// connections, so the old hotel data stays and a later download may start);
// the pilot hears of it unless an unseen start-up download failed.
void hotelProgress::failed(const QString &title, const QString &message, bool manual)
{
    const bool wasVisible = isVisible();
    const bool loginRefused = title == QLatin1String("Login Failure");
    closeInstance();
    if (manual || (wasVisible && !loginRefused))
        showError(title, message);
}

void hotelProgress::listReceived(velk::FTPSocket *socket, const velk::FTPListing &listing,
                                 bool manual)
{
    const velk::FTPListing visible = listing.VisibleFiles();
    const QString folder = monthFolderName();
    const velk::FTPListItem *archive =
        folder.isEmpty() ? nullptr : visible.find(folder + QStringLiteral(".zip"));
    if (!archive || !archive->IsFile) {
        closeInstance();
        if (manual)
            velk::Messages::msgBox(QStringLiteral("Hotel files not available at this time."));
        return;
    }
    // Asked for by the listing's own name, whatever its case.
    const QString archiveName = archive->Name;
    const velk::FTPListItem *hotlist = visible.find(QStringLiteral("Hotlist.pdf"));
    const QString hotlistName = hotlist && hotlist->IsFile ? hotlist->Name : QString();
    if (!manual) {
        velk::Message ask;
        ask.text =
            QStringLiteral("New hotel data is available. Would you like to download it now?");
        ask.detail =
            QStringLiteral("You may download it later using the Download Hotel Data menu item.");
        ask.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        if (velk::Messages::show(ask) != 0) {
            closeInstance();
            return;
        }
    }
    // Downloaded and unpacked in a folder of this Velk's own in the data
    // root, which a later start removes should this Velk end meanwhile.
    const int error = velk::makeStagingWith(velk::dataRoot(), kUnpacked, m_staging);
    if (!m_staging || !m_staging->isValid() || error != 0) {
        const bool busy = m_staging && m_staging->busy();
        closeInstance();
        velk::Messages::msgBox(busy ? otherVelkAtWork() : notStored(error));
        return;
    }
    const QString staging = m_staging->path();
    velk::FTPQueue queue;
    if (!hotlistName.isEmpty()) {
        m_hotlist = staging + QStringLiteral("/Hotlist.pdf");
        queue.DownloadFile(QStringLiteral("/Velk/assets/") + hotlistName, m_hotlist);
    }
    m_archive = staging + QLatin1Char('/') + folder + QStringLiteral(".zip");
    queue.DownloadFile(QStringLiteral("/Velk/assets/") + archiveName, m_archive);
    hotelDataAvailable = true;
    show();
    socket->Perform(queue);
}

// Unpacks the archive in the staging folder and, when that succeeded, puts
// what it unpacked in place of the month's hotel data folder.
void hotelProgress::unZip()
{
    if (!m_staging) {
        closeInstance();
        return;
    }
    const QString staging = QDir(m_staging->path()).filePath(kUnpacked);
    // Unpacked on a worker, no larger than a download may be, while the
    // window answers; Cancel stops it and closes the window.
    bool unpacked = false;
    if (QFile::exists(m_archive)) {
        const velk::ZipExtraction result =
            m_unpacking.run(m_archive, staging, prefsModule::downloadLimits().bytes);
        if (result.status == velk::ZipExtraction::Status::Stopped) {
            closeInstance();
            return;
        }
        unpacked = result.status == velk::ZipExtraction::Status::Done;
        if (const QString failure = velk::extractionFailureText(result); !failure.isEmpty())
            velk::Messages::msgBox(failure);
    }
    QFile::remove(m_archive);
    const QString target = velk::dataRoot() + QLatin1Char('/') + monthFolderName();
    // An archive without the open month's hotel file is no hotel data for it.
    const QString hotelFile = hotelFileName();
    if (unpacked && velk::findInFolder(staging, hotelFile).isEmpty()) {
        closeInstance();
        velk::Messages::show({QStringLiteral("The hotel data from the server has no hotel file "
                                             "for this month. The hotel data on disk was kept."),
                              QStringLiteral("The file %1 is not in the archive.").arg(hotelFile),
                              {}});
        return;
    }
    // A hotel folder that is a link (the pilot keeps his hotel data
    // elsewhere) is not Velk's to replace: nothing of the download goes in.
    const QString found = velk::findInFolder(velk::dataRoot(), monthFolderName());
    const QString before = found.isEmpty() ? target : found;
    if (unpacked && QFileInfo(before).isSymLink()) {
        closeInstance();
        velk::Messages::show(
            {QStringLiteral("The hotel data folder \"") + QDir::toNativeSeparators(before) +
                 QStringLiteral("\" is a link, which Velk does not replace."),
             QStringLiteral("Nothing of this download was put in place. The hotel data there "
                            "were kept."),
             {}});
        return;
    }
    bool placed = false;
    bool busy = false;
    QString notReplaced;
    QString hotlistRefused;
    bool hotlistWasThere = false;
    const QString hotlist = velk::dataRoot() + QStringLiteral("/Hotlist.pdf");
    if (unpacked) {
        placed = velk::replaceFolder(staging, target, velk::OtherItems::Go, m_staging->path(),
                                     &busy, &notReplaced);
        // The hotel list takes the place of the one before in one rename,
        // once the hotel data it goes with are in place, with what the pilot
        // gave the one before (mode, access list, owner).
        if (placed && !m_hotlist.isEmpty()) {
            struct stat was
            {
            };
            hotlistWasThere =
                ::lstat(QFile::encodeName(hotlist).constData(), &was) == 0 && S_ISREG(was.st_mode);
            // One root may not reach is neither a model for it nor replaced.
            if (velk::keepFileMetadata(hotlist, m_hotlist) == velk::kWayRefused)
                hotlistRefused = velk::diskReason(velk::kWayRefused);
            else if (std::rename(QFile::encodeName(m_hotlist).constData(),
                                 QFile::encodeName(hotlist).constData()) != 0)
                hotlistRefused = velk::diskReason(errno);
        }
    }
    closeInstance();
    if (!placed) {
        // A folder the disk would not let go (made read-only, locked) is
        // named with the disk's words; a broken archive is the archive's.
        if (busy)
            velk::Messages::msgBox(otherVelkAtWork());
        else if (unpacked && !notReplaced.isEmpty())
            velk::Messages::warning(
                QStringLiteral("The hotel data folder \"%1\" could not be replaced: %2.")
                    .arg(QDir::toNativeSeparators(before), notReplaced),
                QStringLiteral("The hotel data there were kept."));
        else
            velk::Messages::msgBox(kFailedToUnzip);
        return;
    }
    if (!hotlistRefused.isEmpty()) {
        velk::Messages::warning(
            QStringLiteral("The hotel list could not be put in place as \"%1\": %2.")
                .arg(QDir::toNativeSeparators(hotlist), hotlistRefused),
            QStringLiteral("The hotel data have been downloaded and are in place.") +
                (hotlistWasThere ? QStringLiteral(" The hotel list there before was kept.")
                                 : QString()));
    } else {
        messageWindow::instance()->setMessageText(
            QStringLiteral("Hotel files have been downloaded."));
    }
    if (hotelDataArrived)
        hotelDataArrived(getHotelDatFile());
}

QString hotelProgress::monthFromFolderName(const QString &packageId)
{
    if (packageId.size() < 6)
        return {};
    static const QString months = QStringLiteral("123456789ABC");
    const qsizetype i = months.indexOf(packageId.at(5).toUpper());
    return i < 0 ? QString() : QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

QString hotelProgress::hotelFileName()
{
    const QString id = prefsModule::myBidDataFolder;
    return QStringLiteral("P") + id.mid(2, 3) + monthFromFolderName(id) + QStringLiteral(".dat");
}

QString hotelProgress::getHotelDatFile()
{
    const QString folderName = monthFolderName();
    if (folderName.isEmpty() || !QFileInfo::exists(velk::dataRoot()))
        return {};
    const QString folder = velk::findInFolder(velk::dataRoot(), folderName);
    if (folder.isEmpty())
        return {};
    const QString name = hotelFileName();
    const QString found = velk::findInFolder(folder, name);
    return found.isEmpty() ? folder + QLatin1Char('/') + name : found;
}

void hotelProgress::Transfer(double done, double total, double)
{
    // A server that does not tell the size gives 0 for it: no "0B of 0B".
    if (total <= 0 || total < done) {
        TransferBar->setRange(0, 0);
        Transferdetails->setText(velk::FormatBytes(done) + QStringLiteral(" transferred"));
        return;
    }
    TransferBar->setRange(0, static_cast<int>(std::min(total, 2147483647.0)));
    TransferBar->setValue(static_cast<int>(std::min(done, 2147483647.0)));
    Transferdetails->setText(velk::FormatBytes(done) + QStringLiteral(" of ") +
                             velk::FormatBytes(total));
}

void hotelProgress::Update(const QString &, const QString &status)
{
    ProgressField->setText(status);
}

void hotelProgress::showError(const QString &title, const QString &message)
{
    FTPErrorWindow::make()->Set(title, message);
}

void hotelProgress::cancelButon_Action()
{
    if (m_unpacking.running()) {
        // The unpacking stops within a moment and the window closes then.
        m_unpacking.stop();
        hide();
        return;
    }
    if (hotelFTP->LoggedIn() || autoHotelFTP->LoggedIn())
        userCancelled = true;
    closeInstance();
}

void hotelProgress::closeEvent(QCloseEvent *event)
{
    if (m_unpacking.running()) {
        // Not while the staging folder is being written: the unpacking is
        // stopped, and the window closes once it has.
        cancelButon_Action();
        event->ignore();
        return;
    }
    hotelFTP->Disconnect();
    autoHotelFTP->Disconnect();
    // Whatever did not make it into place goes, on a worker so that the
    // window never waits for a slow disk; the month's data stays.
    velk::discardInBackground(std::move(m_staging));
    if (theWindow == this)
        theWindow = nullptr;
    QWidget::closeEvent(event);
}
