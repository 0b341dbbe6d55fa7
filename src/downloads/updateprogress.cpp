#include "downloads/updateprogress.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "app/aboutwindow.h"
#include "app/version.h"
#include "disk/files.h"
#include "disk/newitems.h"
#include "disk/replacefolder.h"
#include "disk/setaside.h"
#include "disk/staging.h"
#include "disk/trash.h"
#include "downloads/ftplogon.h"
#include "downloads/transferwindows.h"
#include "net/ftpclient.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "settings/zipextract.h"
#include "text/records.h"
#include "widgets/messages.h"

namespace {

constexpr int kWidth = 548;
constexpr int kNotesHeight = 400;
constexpr int kDownloadHeight = 450;
constexpr QRect kCanvas1(8, 25, 91, 82);
constexpr QRect kStaticText2(107, 29, 421, 20);
constexpr QRect kStaticText3(107, 54, 421, 20);
constexpr QRect kStaticText1(107, 79, 140, 20);
constexpr QRect kTextArea1(107, 101, 421, 237);
constexpr QRect kRoger(107, 360, 80, 20);
constexpr QRect kDownloadOffered(200, 360, 100, 20);
constexpr QRect kProgressField(107, 350, 300, 20);
constexpr QRect kTransferBar(107, 371, 400, 20);
constexpr QRect kTransferDetails(107, 395, 300, 20);
constexpr QRect kCancelDownloading(429, 410, 78, 20);
constexpr QRect kCancelDone(245, 410, 78, 20);
constexpr QRect kInstallDone(360, 410, 148, 20);
constexpr int kHeadlinePoints = 13;
constexpr int kManualTimeout = 30;
constexpr int kAutomaticTimeout = 5;

QPointer<updateProgress> theWindow;

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect frame, int points,
              bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// The headline keeps its bold face and gives up a point or two of its size
// rather than be cut off (a long pair of versions).
void fitToWidth(QLabel *label, int largestPoints)
{
    QFont font = label->font();
    for (int points = largestPoints; points > 8; --points) {
        font.setPointSize(points);
        const QRect room = label->contentsRect();
        if (QFontMetrics(font).boundingRect(room, int(label->alignment()), label->text()).width() <=
            room.width())
            break;
    }
    label->setFont(font);
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect frame)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(frame);
    b->setAutoDefault(false);
    return b;
}

// The folder in the data root that an update is unpacked into.
QString updateFolder()
{
    return velk::dataRoot() + QStringLiteral("/temp");
}

} // namespace

updateProgress *updateProgress::instance()
{
    if (!theWindow) {
        theWindow = new updateProgress;
        theWindow->show();
    }
    return theWindow;
}

bool updateProgress::exists()
{
    return !theWindow.isNull();
}

void updateProgress::closeInstance()
{
    if (theWindow)
        theWindow->close();
}

bool updateProgress::automaticCheckConnected()
{
    // Once its release notes are up the check is over: the connection only
    // waits for the download the pilot may ask for.
    return theWindow && !theWindow->m_notesShown && theWindow->autoUpdateFTP->IsConnected();
}

bool updateProgress::showingNotes()
{
    return theWindow && theWindow->m_notesShown && theWindow->isVisible();
}

velk::Version updateProgress::runningVersion()
{
    velk::Version v;
    velk::Version::parse(velk::versionText(), v);
    return v;
}

updateProgress::updateProgress()
{
    setObjectName(QStringLiteral("updateProgress"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kDownloadHeight);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(kCanvas1);
    const QPixmap &logo = velk3();
    if (!logo.isNull()) {
        // Scaled to fit, never enlarged.
        const double scale = std::min({1.0, double(kCanvas1.width()) / logo.width(),
                                       double(kCanvas1.height()) / logo.height()});
        Canvas1->setPixmap(
            logo.scaled(logo.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText2 = label(this, "StaticText2", QStringLiteral("A new version of Velk is available!"),
                        kStaticText2, kHeadlinePoints, true);
    StaticText3 = label(this, "StaticText3", QStringLiteral("text"), kStaticText3, 10, false);
    StaticText1 =
        label(this, "StaticText1", QStringLiteral("Release Notes:"), kStaticText1, 11, true);
    TextArea1 = new QTextEdit(this);
    TextArea1->setObjectName(QStringLiteral("TextArea1"));
    TextArea1->setGeometry(kTextArea1);
    TextArea1->setReadOnly(true);
    TextArea1->setAcceptRichText(false);
    rogerPushButton = button(this, "rogerPushButton", QStringLiteral("Roger"), kRoger);
    rogerPushButton->setDefault(true);
    progressField =
        label(this, "progressField", QStringLiteral("progress"), kProgressField, 12, true);
    progressField->hide();
    TransferBar = new QProgressBar(this);
    TransferBar->setObjectName(QStringLiteral("TransferBar"));
    TransferBar->setGeometry(kTransferBar);
    TransferBar->setRange(0, 0);
    TransferBar->hide();
    transferDetails = label(this, "transferDetails", QStringLiteral("transferdetails"),
                            kTransferDetails, 12, false);
    transferDetails->hide();
    cancelButton = button(this, "cancelButton", QStringLiteral("Cancel"), QRect(235, 472, 78, 20));
    installButton = button(this, "installButton", QStringLiteral("Install and Relaunch"),
                           QRect(266, 525, 148, 20));
    installButton->hide();
    downloadPushbutton =
        button(this, "downloadPushbutton", QStringLiteral("Download"), QRect(560, 493, 100, 20));
    downloadPushbutton->hide();

    updateFTP1 = new velk::FTPSocket(this);
    updateFTP1->setObjectName(QStringLiteral("updateFTP1"));
    autoUpdateFTP = new velk::FTPSocket(this);
    autoUpdateFTP->setObjectName(QStringLiteral("autoUpdateFTP"));
    wire(updateFTP1, true);
    wire(autoUpdateFTP, false);

    connect(rogerPushButton, &QPushButton::clicked, this, &QWidget::close);
    connect(cancelButton, &QPushButton::clicked, this, &updateProgress::cancelButton_Action);
    connect(downloadPushbutton, &QPushButton::clicked, this,
            &updateProgress::downloadPushbutton_Action);
    connect(installButton, &QPushButton::clicked, this, &updateProgress::installButton_Action);
}

updateProgress::~updateProgress()
{
    removeNotesFolder();
}

void updateProgress::removeNotesFolder()
{
    if (m_notesFolder.isEmpty())
        return;
    QDir(m_notesFolder).removeRecursively();
    m_notesFolder.clear();
}

void updateProgress::startManualCheck()
{
    hide();
    checkingForUpdates::instance();
    updateFTP1->Timeout = kManualTimeout;
    setTransferLimits(*updateFTP1);
    logOnToMakerServer(*updateFTP1);
}

void updateProgress::startAutomaticCheck()
{
    hide();
    autoUpdateFTP->Timeout = kAutomaticTimeout;
    setTransferLimits(*autoUpdateFTP);
    logOnToMakerServer(*autoUpdateFTP);
}

void updateProgress::wire(velk::FTPSocket *socket, bool manual)
{
    using velk::FTPSocket;
    connect(socket, &FTPSocket::loggedIn, this, [this, socket, manual] {
        if (manual && userCancelled)
            return;
        socket->ListFiles(manual ? QStringLiteral("/Velk/assets/") : kAssetsFolder, false);
    });
    connect(socket, &FTPSocket::listReceived, this,
            [this, manual](const velk::FTPListing &l, bool) { listReceived(l, manual); });
    connect(socket, &FTPSocket::fileComplete, this,
            [this, manual](const QString &, const QString &local, bool) {
                fileComplete(local, manual);
            });
    connect(socket, &FTPSocket::transferProgress, this, [this](double d, double t, double x) {
        if (updateAvailable)
            Transfer(d, t, x);
    });
    connect(socket, &FTPSocket::progressChange, this, [this](const QString &a, const QString &b) {
        if (updateAvailable)
            Update(a, b);
    });
    connect(socket, &FTPSocket::loginFailed, this, [this, manual](const QString &response) {
        failed(QStringLiteral("Login Failure"), response, manual);
    });
    connect(socket, &FTPSocket::timedOut, this, [this, socket, manual](const QString &) {
        failed(QStringLiteral("Connection closed"), timeoutMessage(*socket), manual);
    });
    connect(socket, &FTPSocket::protocolError, this, [this, manual](const QString &response) {
        failed(QStringLiteral("Protocol Error"), response, manual);
    });
    // The disk here, not the server, refused what arrived: said as the
    // disk's failure, in its words.
    connect(socket, &FTPSocket::writeFailed, this,
            [this, manual](const QString &localFile, const QString &reason) {
                const bool wasVisible = isVisible();
                checkingForUpdates::closeInstance();
                closeInstance();
                if (manual || wasVisible)
                    velk::Messages::warning(
                        QStringLiteral("The downloaded file \"%1\" could not be written in "
                                       "\"%2\": %3.")
                            .arg(QFileInfo(localFile).fileName(),
                                 QDir::toNativeSeparators(QFileInfo(localFile).absolutePath()),
                                 reason),
                        QStringLiteral("Please try to download again."));
            });
    connect(socket, &FTPSocket::tcpError, this, [this, manual](int, const QString &text) {
        failed(QStringLiteral("Connection closed"), text, manual);
    });
}

// Every failure ends the check and its waiting window, so that no window
// waits for an answer that cannot come; the start-up check speaks only once
// its window has been shown.
void updateProgress::failed(const QString &title, const QString &message, bool manual)
{
    const bool wasVisible = isVisible();
    checkingForUpdates::closeInstance();
    closeInstance();
    if (manual || wasVisible)
        showError(title, message);
}

void updateProgress::checkVersion(const QString &name)
{
    velk::Version offered;
    if (!velk::versionFromUpdateInfoName(name, offered)) {
        updateAvailable = false;
        return;
    }
    newVersion = offered.toString();
    updateAvailable = runningVersion() < offered;
}

void updateProgress::listReceived(const velk::FTPListing &listing, bool manual)
{
    const velk::FTPListing visible = listing.VisibleFiles();
    const velk::FTPListItem *info = nullptr;
    for (qsizetype i = 0; i < visible.Count(); ++i) {
        if (visible.Item(i).Name.left(7).compare(QLatin1String("version"), Qt::CaseInsensitive) ==
            0) {
            checkVersion(visible.Item(i).Name);
            info = &visible.Item(i);
        }
    }
    const velk::FTPListItem *archive = visible.find(archiveName());
    m_archiveOffered = archive && archive->IsFile;
    if (manual && !info) {
        checkingForUpdates::closeInstance();
        velk::Messages::msgBox(QStringLiteral("Update info is not available."));
        closeInstance();
        return;
    }
    if (updateAvailable && info && info->IsFile) {
        if (const QString why = downloadUpdateInfo(info->Name); !why.isEmpty())
            endWithoutNotes(why, manual);
        return;
    }
    if (manual && updateAvailable) {
        // A folder by the update-info name holds no release notes.
        checkingForUpdates::closeInstance();
        closeInstance();
        velk::Messages::msgBox(QStringLiteral("Update info is not available."));
        return;
    }
    if (manual) {
        checkingForUpdates::closeInstance();
        closeInstance();
        velk::Messages::msgBox(QStringLiteral("You have the most current version."));
        return;
    }
    closeInstance();
}

QString updateProgress::downloadUpdateInfo(const QString &name)
{
    // The name comes from the server: only a plain file name becomes a path,
    // in a folder of this window's own that no one else can foresee.
    if (!velk::isPlainFileName(name))
        return QStringLiteral("The server offers it under a name that cannot be a file name.");
    // Made as Velk's other folders are, its owner's to write in whatever
    // the umask.
    if (m_notesFolder.isEmpty()) {
        const QString temporary = QDir::tempPath();
        const QString made = velk::makeNewFolder(temporary, QStringLiteral("Velk-XXXXXX"));
        if (made.isEmpty()) {
            const int error = errno;
            return QStringLiteral("No temporary folder could be made for it in \"%1\": %2.")
                .arg(QDir::toNativeSeparators(temporary), velk::diskReason(error));
        }
        m_notesFolder = made;
    }
    const QString local = QDir(m_notesFolder).filePath(name);
    velk::FTPSocket *socket = connectedSocket();
    if (!socket)
        return QStringLiteral("The connection to the server was lost.");
    m_fetching = Fetching::UpdateInfo;
    socket->DownloadFile(QStringLiteral("/Velk/assets/") + name, local);
    return {};
}

// Nothing is left to wait for: the pilot who asked is told, the start-up
// check ends unseen, and either way the next check may start.
void updateProgress::endWithoutNotes(const QString &why, bool manual)
{
    checkingForUpdates::closeInstance();
    closeInstance();
    if (manual)
        velk::Messages::show({QStringLiteral("Update info is not available."), why, {}});
}

void updateProgress::fileComplete(const QString &localFile, bool manual)
{
    const Fetching what = m_fetching;
    m_fetching = Fetching::Nothing;
    if (what == Fetching::Archive) {
        if (localFile.isEmpty() || !QFileInfo::exists(localFile)) {
            hide();
            velk::Messages::msgBox(QStringLiteral("Download failed."));
            closeInstance();
            return;
        }
        zipFile = localFile;
        // The archive is of use to this window alone: it goes with it.
        m_archive = velk::openAt(AT_FDCWD, QFile::encodeName(localFile).constData(),
                                 O_RDONLY | O_NONBLOCK | O_NOCTTY);
        setFixedHeight(kDownloadHeight);
        StaticText3->setText(QStringLiteral("Download complete."));
        progressField->setText(QStringLiteral("Download complete."));
        progressField->setGeometry(kProgressField);
        progressField->show();
        TransferBar->setGeometry(kTransferBar);
        TransferBar->setRange(0, 100);
        TransferBar->setValue(100);
        TransferBar->show();
        transferDetails->hide();
        cancelButton->setGeometry(kCancelDone);
        installButton->setGeometry(kInstallDone);
        installButton->setDefault(true);
        installButton->show();
        return;
    }
    // The release notes, whatever the update-info file's extension. Once
    // read, their folder goes: a Velk ended from outside while they are on
    // screen leaves nothing of them behind.
    const std::optional<QByteArray> notesRead =
        localFile.isEmpty() ? std::nullopt : velk::readFileWhole(localFile);
    const bool read = notesRead.has_value();
    const QByteArray notes = notesRead.value_or(QByteArray());
    removeNotesFolder();
    if (read) {
        TextArea1->setPlainText(velk::decodeMacRoman(notes));
        StaticText2->setText(manual ? QStringLiteral("Velk Version ") + newVersion +
                                          QStringLiteral(" is now available!")
                                    : QStringLiteral("Velk ") + newVersion +
                                          QStringLiteral(" is now available (you have ") +
                                          runningVersion().toString() + QStringLiteral(")."));
        fitToWidth(StaticText2, kHeadlinePoints);
        StaticText3->setText(QStringLiteral("Please download directly from ") +
                             prefsModule::mySupportWebSite);
    } else {
        TextArea1->setPlainText(manual ? QStringLiteral("Update info not available.")
                                       : QStringLiteral("Update info file not found."));
    }
    if (m_archiveOffered) {
        downloadPushbutton->setGeometry(kDownloadOffered);
        downloadPushbutton->show();
    }
    setFixedHeight(kNotesHeight);
    if (manual) {
        checkingForUpdates::closeInstance();
        textArea1Style();
    }
    m_notesShown = true;
    show();
    raise();
}

void updateProgress::textArea1Style()
{
    QTextCursor cursor(TextArea1->document());
    for (int n : {0, 3}) {
        const QTextBlock block = TextArea1->document()->findBlockByNumber(n);
        if (!block.isValid())
            continue;
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
    }
}

void updateProgress::showError(const QString &title, const QString &message)
{
    FTPErrorWindow::make()->Set(title, message);
}

void updateProgress::Update(const QString &, const QString &status)
{
    progressField->setText(status);
}

void updateProgress::Transfer(double done, double total, double)
{
    const int whole = static_cast<int>(std::min(done, 2147483647.0));
    // A server that does not tell the size gives 0 for it: no "0B of 0B".
    if (total <= 0 || total < done) {
        TransferBar->setMaximum(whole);
        TransferBar->setValue(whole);
        transferDetails->setText(velk::FormatBytes(done) + QStringLiteral(" transferred"));
    } else {
        TransferBar->setMaximum(static_cast<int>(std::min(total, 2147483647.0)));
        TransferBar->setValue(whole);
        transferDetails->setText(velk::FormatBytes(done) + QStringLiteral(" of ") +
                                 velk::FormatBytes(total));
    }
}

void updateProgress::downloadPushbutton_Action()
{
    setFixedHeight(kDownloadHeight);
    StaticText3->setText(QStringLiteral("Download in Progress."));
    downloadPushbutton->setDefault(false);
    downloadPushbutton->hide();
    // The download's lines take the row of Roger, whose place Cancel takes.
    rogerPushButton->hide();
    progressField->setGeometry(kProgressField);
    progressField->clear();
    progressField->show();
    TransferBar->setGeometry(kTransferBar);
    TransferBar->setRange(0, 100);
    TransferBar->setValue(0);
    TransferBar->show();
    transferDetails->clear();
    transferDetails->setGeometry(kTransferDetails);
    transferDetails->show();
    cancelButton->setGeometry(kCancelDownloading);
    // Into the data root: the program's own folder is not the pilot's to write.
    velk::makeFolderPath(velk::dataRoot());
    if (velk::FTPSocket *socket = connectedSocket()) {
        m_fetching = Fetching::Archive;
        socket->DownloadFile(QStringLiteral("/Velk/assets/") + archiveName(),
                             velk::dataRoot() + QLatin1Char('/') + archiveName());
    }
}

void updateProgress::finishLeftWork()
{
    // The name the FTP client gives a file while it arrives.
    velk::removeLeftFile(velk::dataRoot(), archiveName() + QStringLiteral(".download"));
}

// Unpacks the update into its folder in the data root and says where it is;
// Velk does not replace its own program and keeps running.
void updateProgress::installButton_Action()
{
    const QString folder = updateFolder();
    velk::makeFolderPath(folder);
    if (zipFile.isEmpty())
        return;
    // Unpacked apart, in a folder of this Velk's own beside "temp", and put in
    // place only whole: a Cancel, or an archive that fails half-way, leaves
    // "temp" as it was.
    // However it ends, the folder is removed on a worker: the window never
    // waits for a slow disk.
    auto staging = std::make_unique<velk::StagingFolder>(velk::dataRoot());
    const auto discard = qScopeGuard([&staging] { velk::discardInBackground(std::move(staging)); });
    const QString unpacked = staging->path() + QStringLiteral("/unpacked");
    if (!staging->isValid() || !velk::makeFolderPath(unpacked)) {
        closeInstance();
        velk::Messages::msgBox(QStringLiteral("The new version cannot be unpacked in \"") +
                               QDir::toNativeSeparators(velk::dataRoot()) +
                               QStringLiteral("\". Please try to download again."));
        return;
    }
    // Unpacked on a worker, no larger than a download may be, while the
    // window answers; Cancel stops it and closes the window.
    installButton->setEnabled(false);
    const velk::ZipExtraction result =
        m_unpacking.run(zipFile, unpacked, prefsModule::downloadLimits().bytes);
    if (result.status == velk::ZipExtraction::Status::Stopped) {
        closeInstance();
        return;
    }
    if (result.status == velk::ZipExtraction::Status::Done) {
        // The whole folder takes the place of "temp" and what else "temp"
        // held joins it; what it replaces (an earlier update) goes.
        QString why;
        if (!velk::replaceFolder(unpacked, folder, velk::OtherItems::Stay, staging->path(), nullptr,
                                 &why)) {
            closeInstance();
            // The disk's words: a "temp" the pilot made read-only is never
            // replaced, however often he downloads.
            velk::Messages::show(
                {QStringLiteral("The new version could not be put into \"") +
                     QDir::toNativeSeparators(folder) +
                     (why.isEmpty() ? QStringLiteral("\".") : QStringLiteral("\": ") + why + u'.'),
                 QStringLiteral("The folder there was kept as it was."),
                 {},
                 true});
            return;
        }
        // What of the old "temp" could not join the new one stays where the
        // pilot sees it, and he hears where.
        const QStringList kept = velk::keepUnjoined(velk::dataRoot(), staging->path());
        VelkGlobals::newDownload = folder + QStringLiteral("/Velk.app");
        removeArchive();
        closeInstance();
        velk::Message told{QStringLiteral("The new version has been unpacked into \"") +
                               QDir::toNativeSeparators(folder) +
                               QStringLiteral("\". Install it from there; Velk keeps running."),
                           {},
                           {}};
        for (const QString &each : kept)
            told.detail += (told.detail.isEmpty() ? QString() : QStringLiteral(" ")) +
                           QStringLiteral("Items of the old \"") + QFileInfo(folder).fileName() +
                           QStringLiteral("\" folder could not join the new one. They are kept in "
                                          "\"") +
                           QDir::toNativeSeparators(each) + QStringLiteral("\".");
        velk::Messages::show(told);
        return;
    }
    if (result.status == velk::ZipExtraction::Status::WriteFailed) {
        // The archive is sound; the disk could not take what it holds. It
        // goes, to give the disk back its room, and the pilot hears why.
        removeArchive();
        closeInstance();
        velk::Messages::show({velk::extractionFailureText(result),
                              QStringLiteral("The folder \"") + QDir::toNativeSeparators(folder) +
                                  QStringLiteral("\" was not changed. Please try to download "
                                                 "again."),
                              {},
                              true});
        return;
    }
    // A Trash that cannot take it never holds the window: the damaged archive
    // is of no use to anyone.
    if (!velk::moveToTrash(zipFile).moved)
        removeArchive();
    closeInstance();
    velk::Messages::msgBox(
        QStringLiteral("Downloaded file appears to be corrupt. Please try to download again."));
}

void updateProgress::cancelButton_Action()
{
    userCancelled = true;
    if (m_unpacking.running()) {
        // The unpacking stops within a moment and the window closes then.
        m_unpacking.stop();
        hide();
        return;
    }
    close();
}

void updateProgress::removeArchive()
{
    if (!m_archive)
        return;
    const QFileInfo archive(zipFile);
    const velk::UniqueFd folder = velk::openFolder(archive.absolutePath());
    const QByteArray name = QFile::encodeName(archive.fileName());
    if (folder)
        velk::removeIfStillNamed(folder.get(), name.constData(), m_archive.get());
    m_archive.reset();
}

velk::FTPSocket *updateProgress::connectedSocket() const
{
    if (autoUpdateFTP->IsConnected())
        return autoUpdateFTP;
    if (updateFTP1->IsConnected())
        return updateFTP1;
    return nullptr;
}

// Escape is Cancel.
void updateProgress::reject()
{
    cancelButton_Action();
}

// Every way out (Roger, Cancel, Escape, the close box, Quit) ends here and
// the window closes: it releases both connections and its release notes.
void updateProgress::closeEvent(QCloseEvent *event)
{
    if (m_unpacking.running()) {
        // Not while the update is being written: the unpacking is stopped,
        // and the window closes once it has.
        cancelButton_Action();
        event->ignore();
        return;
    }
    updateFTP1->Disconnect();
    autoUpdateFTP->Disconnect();
    // An archive downloaded and not unpacked is of no use once the window
    // that can unpack it has gone.
    removeArchive();
    // The next use makes a fresh window, even before this one is deleted.
    if (theWindow == this)
        theWindow = nullptr;
    // Not QDialog's, which would turn the close into reject() and back.
    QWidget::closeEvent(event);
}
