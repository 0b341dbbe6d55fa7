#pragma once

#include <chrono>
#include <memory>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTemporaryDir;

namespace velk {
class HttpsSocket;
}

// The connection window: logs on to the web bid service and runs the job
// of the next connection (a package download, the awards, the bid upload),
// with its step, a progress bar, a byte count and Cancel. Every failure ends
// in a message.
class connectWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(connectWindow)

public:
    // The open window, or a new one whose open sequence (logon, then the
    // job) has run; none when the logon closed it.
    static connectWindow *instance();
    static connectWindow *openInstance();

    static constexpr QSize kDesignSize{424, 96};
    // How long the two logon requests wait for data (tests shorten them).
    static std::chrono::milliseconds preLogonTimeout;
    static std::chrono::milliseconds logonTimeout;

    QLabel *StaticText1() const { return m_staticText1; }
    QProgressBar *ProgressBar1() const { return m_progressBar1; }
    QPushButton *cancelPushButton() const { return m_cancelPushButton; }
    QLabel *progress() const { return m_progress; }

    void cancelPushButton_Action();
    // Shows a byte count: the bar and "<received> of <total>", or an
    // indeterminate bar and "<received> transferred" without a usable total.
    void transfer(double received, double total);
    // Shows a download that is not the file asked for: the service's text,
    // or the corrupt-download message when it holds "HTTP".
    static void handleErrorFiles(const QString &file);

    bool loggingOn = false;
    bool userCancelled = false;
    QString prelogonCredential;
    QString sessionCredential;
    bool TCPError = false;
    qint32 TCPErrorCode = 0;
    bool totalBytesReceived = false;

protected:
    void reject() override;

private:
    connectWindow();
    ~connectWindow() override;
    void Event_Open();
    bool logOntoServer();
    void abortLogon(const QString &message, const QString &detail = {});
    void closeWindow();
    void connectProgress(velk::HttpsSocket *socket, const QString &text);
    // Whether a finished download failed at the transfer or with an error
    // status; reports it ("Error " and the code) and leaves the window open.
    bool reportTransferError(long status, int errorCode);

    // New package
    void downloadDataFiles();
    void processDataFiles(long status, int errorCode, qint64 bytes, qint64 announced);
    void downloadSupportFiles();
    void processSupportFiles(long status, int errorCode, qint64 bytes, qint64 announced);
    bool installPackage();
    // Bid upload
    void submitBids();
    void processBidReceipt(long status, int errorCode, const QString &errorText);
    void displayReceipt2(const QString &receiptFile, const QString &text);
    // Awards
    void retrieveBidAwards();
    void processBidAwards(long status, int errorCode, qint64 bytes, qint64 announced);

    QString m_url;
    QLabel *m_staticText1;
    QProgressBar *m_progressBar1;
    QPushButton *m_cancelPushButton;
    QLabel *m_progress;
    velk::HttpsSocket *logOnSocket;
    velk::HttpsSocket *newBidDataSocket;
    velk::HttpsSocket *newBidSupportSocket;
    velk::HttpsSocket *submitBidSocket;
    velk::HttpsSocket *retrieveBidSocket;
    // A download is unpacked here and moves into the data root only whole.
    std::unique_ptr<QTemporaryDir> m_staging;
    QString newZipBidData;
    QString newZipTextPacket;
    QString bidReceipt;
    QString bidAwardsFile;
    QString m_partFile; // where an upload's or award's answer arrives first
};
