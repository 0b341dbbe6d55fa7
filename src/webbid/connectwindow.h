#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QDialog>

#include "disk/partfiles.h"
#include "settings/zipextract.h"
#include "webbidrules.h"
#include "widgets/messages.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velk {
class HttpsSocket;
class StagingFolder;
struct HttpsAnswer;
} // namespace velk

// The connection window: logs on to the web bid service and runs the job
// of the next connection (a package download, the awards, the bid upload),
// with its step, a progress bar, a byte count and Cancel, which ends the
// request under way at once. Every request has an overall time limit and a
// size limit (the settings'); every failure ends in a message that says
// what it means, for a submission whether the bid went out.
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
    // What a submission that ended without a receipt means for the bid.
    static const QString kBidNotSent;
    static const QString kBidNotConfirmed;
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
    // Shows, in one message, what arrived in place of `what` ("the bid
    // package"), the file `file`: the service's refusal or page, readable
    // and with the caution icon, the corrupt-download message, or that
    // nothing came.
    static void handleErrorFiles(const QString &file, const QString &what);
    // The same for what arrived, read from the file Velk holds, `fd`.
    static void handleErrorFileAt(int fd, const QString &what);
    // The same for `bytes`, what arrived.
    static void handleErrorBytes(const QByteArray &bytes, const QString &what);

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
    // How an asynchronous request ended.
    struct Ended
    {
        long status = 0;
        int errorCode = 0;
        qint64 bytes = 0;
        qint64 announced = -1;
        QString text; // the socket's words for the failure
    };

    connectWindow();
    ~connectWindow() override;
    void Event_Open();
    bool logOntoServer();
    // Whether a logon request's answer is a credential; otherwise the logon
    // has been ended with its message.
    bool credentialFrom(const velk::HttpsAnswer &answer, QString &credential);
    void abortLogon(const QString &message, const QString &detail = {}, bool caution = false);
    // Ends a logon the pilot cancelled.
    void endCancelledLogon();
    void closeWindow();
    // Runs `then` when the socket's request has ended, after showing its
    // progress with `text`.
    void await(velk::HttpsSocket *socket, const QString &text,
               const std::function<void(const Ended &)> &then);
    // Why an ended request brought no usable answer, in plain words; empty
    // when the answer is whole and the service answered with success.
    static QString failureOf(const Ended &ended, const velk::HttpsSocket &socket);
    // Shows "<failed>" with the reason, closes the window; false when the
    // request ended well.
    bool reportFailure(const Ended &ended, const velk::HttpsSocket &socket, const QString &failed);

    // New package
    void downloadDataFiles();
    void processDataFiles(const Ended &ended);
    void downloadSupportFiles();
    void processSupportFiles(const Ended &ended);
    // Unpacks an archive where it lies, then runs `then` on the worker too,
    // while Cancel still counts; on failure shows one message and answers
    // false.
    bool unpack(const QString &archive, const QString &what,
                const std::function<void()> &then = {});
    bool installPackage();
    void tellReplacedPackage();
    // Bid upload
    void submitBids();
    void processBidReceipt(const Ended &ended);
    void displayReceipt2(const QString &receiptFile, const QByteArray &answer);
    // Awards
    void retrieveBidAwards();
    void processBidAwards(const Ended &ended);

    QString m_url;
    WebBid::Job m_job = WebBid::Job::None; // the job this connection was opened for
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
    std::unique_ptr<velk::StagingFolder> m_staging;
    // The archive unpacking on its worker, which Cancel stops.
    velk::WorkerExtraction m_unpacking;
    QString newZipBidData;
    QString newZipTextPacket;
    QString bidReceipt;
    QString bidAwardsFile;
    velk::PartFile m_partFile; // where an upload's or award's answer arrives first
    // What the pilot is told of the earlier package folder once the new one
    // has taken its place: where it went, the Trash or the data root.
    std::optional<velk::Message> m_replacedTold;
};
