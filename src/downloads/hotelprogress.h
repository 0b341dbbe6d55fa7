#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "net/ftplisting.h"
#include "settings/zipextract.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velk {
class FTPSocket;
class StagingFolder;
} // namespace velk

// Fetches the open bid month's hotel data from the maker's FTP server. The
// archive is downloaded and unpacked in a staging folder in the data root,
// and takes the place of the month's hotel data folder only when all of it
// has arrived.
class hotelProgress final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(hotelProgress)

public:
    ~hotelProgress() override;
    static hotelProgress *instance();
    static bool exists();
    static void closeInstance();
    // Whether the start-up download holds a connection.
    static bool automaticDownloadConnected();

    // Called with the month's hotel file after a download has been unpacked
    // (the main window reads it into its hotel dictionaries).
    static std::function<void(const QString &hotelFile)> hotelDataArrived;

    void startManualDownload();
    void startAutomaticDownload();

    // The month's hotel file in its hotel data folder, or empty when the
    // data root or the folder is missing.
    static QString getHotelDatFile();
    static QString monthFromFolderName(const QString &packageId);
    // "P", the open package's domicile, its month's two digits, ".dat".
    static QString hotelFileName();

    void Transfer(double done, double total, double third);
    void Update(const QString &first, const QString &status);
    void showError(const QString &title, const QString &message);

    QLabel *ProgressField;
    QLabel *Transferdetails;
    QProgressBar *TransferBar;
    QPushButton *cancelButon;
    velk::FTPSocket *hotelFTP;
    velk::FTPSocket *autoHotelFTP;

    bool hotelDataAvailable = false;
    bool userCancelled = false;

private:
    hotelProgress();
    void wire(velk::FTPSocket *socket, bool manual);
    void listReceived(velk::FTPSocket *socket, const velk::FTPListing &listing, bool manual);
    void unZip();
    void failed(const QString &title, const QString &message, bool manual);
    void cancelButon_Action();
    void closeEvent(QCloseEvent *event) override;

    // Where the download arrives and is unpacked, held by this Velk.
    std::unique_ptr<velk::StagingFolder> m_staging;
    QString m_archive;
    QString m_hotlist;
    // The archive unpacking on its worker, which Cancel stops.
    velk::WorkerExtraction m_unpacking;
};
