#pragma once

#include <memory>

#include <QDialog>

#include "disk/fd.h"
#include "net/ftplisting.h"
#include "settings/zipextract.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace velk {
class FTPSocket;
}

// Finds out whether the maker's FTP server offers a newer version, shows its
// release notes, and on request downloads the update archive into the data
// root and unpacks it there. One window; every flow ends by closing it.
class updateProgress final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(updateProgress)

public:
    static updateProgress *instance();
    static bool exists();
    static void closeInstance();
    // Whether the start-up's check is under way (its release notes are not
    // up yet) and holds a connection.
    static bool automaticCheckConnected();
    // Whether a window shows release notes (or a download after them).
    static bool showingNotes();

    // The manual check: the waiting window, then the log-on (30 seconds).
    void startManualCheck();
    // The start-up check: hidden, 5 seconds, shown only for a newer version.
    void startAutomaticCheck();

    // The running program's version.
    static velk::Version runningVersion();
    // The remote name of the update archive.
    static QString archiveName() { return QStringLiteral("Velk.zip"); }
    // Settles what an update download left in the data root when Velk
    // ended midway: a part of the archive that no running Velk is writing
    // goes. (An install's "temp" set aside is settled with the staging
    // folder that holds it.)
    static void finishLeftWork();

    void checkVersion(const QString &name);
    // Starts the download of the release notes; answers why it could not
    // (empty when it started).
    QString downloadUpdateInfo(const QString &name);
    void textArea1Style();
    void showError(const QString &title, const QString &message);
    void Update(const QString &first, const QString &status);
    void Transfer(double done, double total, double third);
    void downloadPushbutton_Action();
    void installButton_Action();

    QLabel *Canvas1;
    QLabel *StaticText2;
    QLabel *StaticText3;
    QLabel *StaticText1;
    QTextEdit *TextArea1;
    QPushButton *rogerPushButton;
    QLabel *progressField;
    QProgressBar *TransferBar;
    QLabel *transferDetails;
    QPushButton *cancelButton;
    QPushButton *installButton;
    QPushButton *downloadPushbutton;
    velk::FTPSocket *updateFTP1;
    velk::FTPSocket *autoUpdateFTP;

    bool updateAvailable = false;
    QString newVersion;
    bool userCancelled = false;
    QString zipFile;

private:
    enum class Fetching { Nothing, UpdateInfo, Archive };

    updateProgress();
    ~updateProgress() override;
    void wire(velk::FTPSocket *socket, bool manual);
    void listReceived(const velk::FTPListing &listing, bool manual);
    void fileComplete(const QString &localFile, bool manual);
    // Ends a check whose release notes cannot be fetched.
    void endWithoutNotes(const QString &why, bool manual);
    void failed(const QString &title, const QString &message, bool manual);
    void cancelButton_Action();
    // Removes the archive this window downloaded, and only it: whatever
    // else bears its name by now (another Velk's download) stays.
    void removeArchive();
    // Removes the folder the release notes arrived in, once they are read.
    void removeNotesFolder();
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    velk::FTPSocket *connectedSocket() const;

    Fetching m_fetching = Fetching::Nothing;
    bool m_archiveOffered = false;
    bool m_notesShown = false;
    // The release notes arrive here, a folder of this window's own in the
    // temporary folder, removed once they are read; empty meanwhile.
    QString m_notesFolder;
    // The archive unpacking on its worker, which Cancel stops.
    velk::WorkerExtraction m_unpacking;
    // The downloaded archive, held open so that it is known by what it is,
    // not by its name.
    velk::UniqueFd m_archive;
};
