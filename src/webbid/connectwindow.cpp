/*
 * Carries one connection to the web bid service from logon to close. instance() builds the window
 * and runs Event_Open, which logs on with a GET for a first credential and a POST with the user's
 * ID and password, then starts the waiting job. The logon requests return their answers directly,
 * while await ties a socket's signals to a handler for the end of its request. abortLogon and
 * reportFailure both end in closeWindow, which stops the sockets, empties the shared slot and
 * defers the deletion. loggingOn and m_unpacking tell Cancel which stage it interrupts.
 */
#include "connectwindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "credentialsdialog.h"
#include "disk/files.h"
#include "disk/staging.h"
#include "net/curlrun.h"
#include "net/httpssocket.h"
#include "net/network.h"
#include "settings/prefsmodule.h"
#include "webbidanswers.h"
#include "webbidrules.h"
#include "widgets/messages.h"

namespace {

// Places of the controls, in points.
constexpr QRect kStaticText1{20, 10, 200, 20};
constexpr QRect kProgressBar1{20, 36, 280, 20};
constexpr QRect kCancelPushButton{318, 32, 86, 28};
constexpr QRect kProgress{20, 62, 170, 20};

const QString kCorruptDownload = QStringLiteral(
    "Unable to extract zip file. This may be caused by a corrupt or incomplete download resulting "
    "from an interrupted or lost internet connection. Check your connection and try the download "
    "again.");

// A logon request may take in all as long as its own wait for data, and
// never less than the settings' limit of a request.
velk::TransferLimits logonLimits(std::chrono::milliseconds wait)
{
    velk::TransferLimits limits = prefsModule::answerLimits();
    // With a settings limit of 30 s and a wait of 40 s the request gets 40 s; with a limit of 60 s
    // it keeps 60 s. Without this the overall limit could end a request that is still within its
    // wait for data.
    limits.time = std::max(limits.time, wait);
    return limits;
}

connectWindow *&slot()
{
    // Holds the open window, or null before the first one and after closeWindow. Returning a
    // reference to the pointer lets instance(), closeWindow and the destructor change it.
    static connectWindow *window = nullptr;
    return window;
}

} // namespace

// Said when the logon ends before submitBids could run; once an upload is under way
// kBidNotConfirmed is said instead, since the service may already have the bid.
const QString connectWindow::kBidNotSent = QStringLiteral("Your bid was not sent.");
const QString connectWindow::kBidNotConfirmed =
    QStringLiteral("Your bid was not confirmed. It may or may not have reached the airline: "
                   "submit it again to be sure of it.");

// Each value serves twice: as the request's wait for data and, through logonLimits, as the least
// overall time it is given.
std::chrono::milliseconds connectWindow::preLogonTimeout{20000};
std::chrono::milliseconds connectWindow::logonTimeout{40000};

connectWindow *connectWindow::instance()
{
    if (!slot()) {
        // The slot is filled before Event_Open runs, because a failed logon closes the window from
        // inside that call and empties the slot again. Filled afterwards, it would keep a window
        // already due for deletion; as it is, the return below gives null.
        slot() = new connectWindow;
        slot()->Event_Open();
    }
    return slot();
}

connectWindow *connectWindow::openInstance()
{
    return slot();
}

connectWindow::connectWindow()
    : m_staticText1(new QLabel(this)), m_progressBar1(new QProgressBar(this)),
      m_cancelPushButton(new QPushButton(tr("Cancel"), this)), m_progress(new QLabel(this)),
      logOnSocket(new velk::HttpsSocket(this)), newBidDataSocket(new velk::HttpsSocket(this)),
      newBidSupportSocket(new velk::HttpsSocket(this)),
      submitBidSocket(new velk::HttpsSocket(this)), retrieveBidSocket(new velk::HttpsSocket(this))
{
    setObjectName(QStringLiteral("connectWindow"));
    setWindowTitle(QString());
    // These flags leave a title bar without a close button, so the user leaves by Cancel or by
    // Escape, which reaches reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(kDesignSize);

    const std::pair<QWidget *, QRect> places[] = {
        {m_staticText1, kStaticText1},
        {m_progressBar1, kProgressBar1},
        {m_cancelPushButton, kCancelPushButton},
        {m_progress, kProgress},
    };
    for (const auto &[widget, place] : places) {
        widget->setGeometry(place);
        CredentialsDialog::setFontSize12(widget);
    }
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    // The label would otherwise guess the format and could render text that looks like markup.
    m_staticText1->setTextFormat(Qt::PlainText);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setRange(0, 300);
    m_progressBar1->setValue(0);
    m_progressBar1->setTextVisible(false);
    m_cancelPushButton->setObjectName(QStringLiteral("cancelPushButton"));
    // Buttons in a QDialog are auto-default, so Enter would press Cancel without this.
    m_cancelPushButton->setAutoDefault(false);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextFormat(Qt::PlainText);
    connect(m_cancelPushButton, &QPushButton::clicked, this,
            &connectWindow::cancelPushButton_Action);

    // The CA file and the limits are read once for each window; a changed setting counts from the
    // next connection on.
    const QString caFile = prefsModule::myWebBidCAFile.trimmed();
    for (velk::HttpsSocket *socket :
         {logOnSocket, newBidDataSocket, newBidSupportSocket, submitBidSocket, retrieveBidSocket}) {
        socket->setCAFile(caFile);
        socket->setLimits(prefsModule::answerLimits());
    }
    // The two archives may be larger and take longer than any text answer.
    newBidDataSocket->setLimits(prefsModule::downloadLimits());
    newBidSupportSocket->setLimits(prefsModule::downloadLimits());
}

connectWindow::~connectWindow()
{
    // Deletion is deferred, so a newer window may hold the slot by now; the test keeps this one
    // from clearing it.
    if (slot() == this)
        slot() = nullptr;
}

void connectWindow::Event_Open()
{
    // Kept before the logon because abortLogon and endCancelledLogon consult m_job to decide
    // whether the user must hear that the bid was not sent.
    m_job = WebBid::nextJob();
    if (!logOntoServer())
        return;
    switch (WebBid::takeJob()) {
    case WebBid::Job::NewBid:
        downloadDataFiles();
        break;
    case WebBid::Job::RetrieveBidAwards:
        retrieveBidAwards();
        break;
    case WebBid::Job::SubmitBids:
        submitBids();
        break;
    case WebBid::Job::None:
        // Logged on with nothing to do: the window waits for Cancel.
        break;
    }
}

bool connectWindow::logOntoServer()
{
    loggingOn = true;
    m_staticText1->setText(QStringLiteral("Connecting..."));
    // A range of 0 to 0 makes the bar show activity without a percentage, as no size is known
    // during the logon.
    m_progressBar1->setRange(0, 0);
    show();

    if (!velk::Network::isConnected(prefsModule::myWebBidHost)) {
        abortLogon(QStringLiteral("You are not connected to the internet."));
        return false;
    }
    m_url = WebBid::serviceUrl(prefsModule::myWebBidHost.trimmed());
    if (m_url.isEmpty()) {
        abortLogon(QStringLiteral("Logon Failed!"),
                   QStringLiteral("The web bid service's host \"%1\" is not a host name.")
                       .arg(prefsModule::myWebBidHost));
        return false;
    }

    logOnSocket->setLimits(logonLimits(preLogonTimeout));
    const velk::HttpsAnswer prelogon = logOnSocket->get(m_url, preLogonTimeout);
    // Cancelling shuts the socket down, so this test comes before the answer is judged; otherwise
    // the user's own cancel could be reported as a failed logon. The same holds after the second
    // request.
    if (userCancelled) {
        endCancelledLogon();
        return false;
    }
    // An empty answer still leads to the logon, with empty credentials.
    if (!prelogon.body.isEmpty() || !prelogon.ok()) {
        // A successful but empty answer skips this and leaves prelogonCredential empty, as it was
        // constructed. A failed request goes in even with an empty body, so that its error is
        // shown.
        if (!credentialFrom(prelogon, prelogonCredential))
            return false;
    }

    m_staticText1->setText(QStringLiteral("Logging on..."));
    logOnSocket->setLimits(logonLimits(logonTimeout));
    const velk::HttpsAnswer logon =
        logOnSocket->post(m_url,
                          {{QStringLiteral("CREDENTIALS"), prelogonCredential},
                           {QStringLiteral("REQUEST"), QStringLiteral("LOGON")},
                           {QStringLiteral("UID"), prefsModule::myUserID},
                           {QStringLiteral("PWD"), prefsModule::myPassword}},
                          logonTimeout);
    if (userCancelled) {
        endCancelledLogon();
        return false;
    }
    // Here an empty answer does end the logon, unlike in the first step, because the jobs need a
    // session credential.
    if (!credentialFrom(logon, sessionCredential))
        return false;
    loggingOn = false;
    return true;
}

bool connectWindow::credentialFrom(const velk::HttpsAnswer &answer, QString &credential)
{
    // Cleared first, so a false return leaves no credential of an earlier answer behind.
    credential.clear();
    // A failed request, an error status or a page in place of the answer is
    // never taken for a credential.
    if (!answer.ok()) {
        // A nonzero errorCode means the transfer itself failed and is explained as such; with
        // errorCode 0 and status 503 the user reads "HTTP status 503".
        abortLogon(QStringLiteral("Logon Failed!"),
                   answer.errorCode
                       ? velk::transferFailureText(answer.errorCode, logOnSocket->limits().bytes)
                       : QStringLiteral("The service answered with an error (HTTP status %1).")
                             .arg(answer.status));
        return false;
    }
    const WebBid::LogonAnswer judged = WebBid::judgeLogonAnswer(answer.body, answer.contentType);
    switch (judged.kind) {
    case WebBid::LogonAnswer::Kind::Credential:
        credential = judged.text;
        return true;
    case WebBid::LogonAnswer::Kind::Empty:
        abortLogon(QStringLiteral("Logon Failed!"),
                   QStringLiteral("The service sent an empty answer."));
        return false;
    case WebBid::LogonAnswer::Kind::Page:
        abortLogon(QStringLiteral("Logon Failed!"),
                   QStringLiteral("The service answered with a web page: ") +
                       WebBid::readableAnswer(answer.body));
        return false;
    case WebBid::LogonAnswer::Kind::Refusal:
        // The service's own words become the headline here, with the caution icon, instead of
        // "Logon Failed!".
        abortLogon(judged.text, {}, true);
        return false;
    }
    return false;
}

// Shows the message while the window is still open, then drops the job, which takeJob has not yet
// fetched on this path. For a submission kBidNotSent follows the detail after one space, or stands
// alone when there is no detail.
void connectWindow::abortLogon(const QString &message, const QString &detail, bool caution)
{
    QString said = detail;
    if (m_job == WebBid::Job::SubmitBids)
        said += (said.isEmpty() ? QString() : QStringLiteral(" ")) + kBidNotSent;
    velk::Messages::show({message, said, {}, caution});
    WebBid::clearJob();
    closeWindow();
}

void connectWindow::endCancelledLogon()
{
    userCancelled = false;
    WebBid::clearJob();
    // m_job can still be read after this call because closeWindow leaves the deletion to the event
    // loop.
    closeWindow();
    // Nothing went out: the pilot is told so for his bid.
    if (m_job == WebBid::Job::SubmitBids)
        velk::Messages::msgBox(kBidNotSent);
}

void connectWindow::closeWindow()
{
    // The requests stop before the staging folder and the part file are given up below, so that no
    // transfer is still running when its destination goes.
    for (velk::HttpsSocket *socket :
         {logOnSocket, newBidDataSocket, newBidSupportSocket, submitBidSocket, retrieveBidSocket})
        socket->shutDown();
    // Whatever had not arrived whole goes: the package folder, the receipt
    // and the awards file on disk are those of before. The download's folder
    // is removed on a worker, however many files it holds.
    velk::discardInBackground(std::move(m_staging));
    m_partFile = {};
    hide();
    // Emptied at once, so that the next instance() builds a new window while this one still waits
    // for its deletion.
    if (slot() == this)
        slot() = nullptr;
    // A plain delete would destroy the window inside its own button's signal, or inside a handler
    // that goes on using its members.
    deleteLater();
}

void connectWindow::cancelPushButton_Action()
{
    // The stages are tested in order: unpacking, logon, then a transfer or an idle window. The
    // first two only ask the work to stop and leave the closing to the code that waits for it.
    if (m_unpacking.running()) {
        // The unpacking stops within a moment; the window closes as soon as
        // it has, without a word.
        m_unpacking.stop();
        hide();
        return;
    }
    if (loggingOn) {
        // The logon request under way ends now; the logon then closes the window.
        userCancelled = true;
        // The flag is set before the shutdown, so that logOntoServer finds it when the interrupted
        // request returns.
        logOnSocket->shutDown();
        return;
    }
    // An upload that may have reached the service is not a bid the pilot
    // can count on.
    const bool uploading = submitBidSocket->isBusy();
    // Whether an upload is running had to be asked before this call, which shuts down the sockets.
    closeWindow();
    if (uploading)
        velk::Messages::show({kBidNotConfirmed,
                              QStringLiteral("You cancelled the wait for the receipt."),
                              {},
                              true});
}

void connectWindow::reject()
{
    // QDialog's own reject() would merely hide the window and leave its request running.
    cancelPushButton_Action();
}

void connectWindow::transfer(double received, double total)
{
    // An unknown total comes as a negative number and so lands here: 5000 bytes received of -1
    // give a busy bar and a plain count.
    if (total < received) {
        m_progressBar1->setRange(0, 0);
        m_progress->setText(WebBid::formatBytes(received) + QStringLiteral(" transferred"));
        return;
    }
    // The bar counts in kilobytes so that large files stay within its range.
    const double scale = total > 2e9 ? 1024.0 : 1.0;
    // Up to 2e9 the bar counts single bytes, which fit an int. A total of 3,000,000,000 is divided
    // by 1024 to a range of 2,929,687, and 1,500,000,000 received then stand at 1,464,843.
    m_progressBar1->setRange(0, int(total / scale));
    m_progressBar1->setValue(int(received / scale));
    m_progress->setText(WebBid::formatBytes(received) + QStringLiteral(" of ") +
                        WebBid::formatBytes(total));
}

void connectWindow::await(velk::HttpsSocket *socket, const QString &text,
                          const std::function<void(const Ended &)> &then)
{
    // Connects without starting anything, and adds to earlier connections: a second call for the
    // same socket would run both handlers. The step's text is captured by value, as the signals
    // come after await has returned, and is shown once the first bytes arrive.
    connect(socket, &velk::HttpsSocket::receiveProgress, this,
            [this, text](qint64 received, qint64 total) {
                transfer(double(received), double(total));
                if (received > 0)
                    m_staticText1->setText(text);
                totalBytesReceived = total >= 0 && received >= total;
            });
    connect(
        socket, &velk::HttpsSocket::downloadComplete, this,
        [then](long status, int errorCode, const QString &text, qint64 bytes, qint64 announced) {
            then(Ended{status, errorCode, bytes, announced, text});
        });
}

QString connectWindow::failureOf(const Ended &ended, const velk::HttpsSocket &socket)
{
    // A disk that could not take the answer says why in its own words.
    if (ended.errorCode == velk::writeErrorCode() && !ended.text.isEmpty())
        return ended.text;
    // The order of the tests picks the most basic cause. A transfer error is told before a short
    // answer, and a short answer before the status: 600 bytes of 1000 announced with status 404
    // read as incomplete. An announced size of -1 skips the length test.
    if (ended.errorCode != 0)
        return velk::transferFailureText(ended.errorCode, socket.limits().bytes);
    if (ended.announced >= 0 && ended.bytes < ended.announced)
        return QStringLiteral("The answer arrived incomplete.");
    if (ended.status < 200 || ended.status >= 300)
        return QStringLiteral("The service answered with an error (HTTP status %1).")
            .arg(ended.status);
    return {};
}

bool connectWindow::reportFailure(const Ended &ended, const velk::HttpsSocket &socket,
                                  const QString &failed)
{
    // The reason is worked out before closeWindow shuts the socket down. True means the window is
    // closed and the user told, so the caller must stop; TCPError stays false when just the HTTP
    // status or the length was wrong.
    const QString why = failureOf(ended, socket);
    if (why.isEmpty())
        return false;
    TCPError = ended.errorCode != 0;
    TCPErrorCode = ended.errorCode;
    m_progress->clear();
    closeWindow();
    velk::Messages::show({failed, why, {}});
    return true;
}

void connectWindow::handleErrorFiles(const QString &file, const QString &what)
{
    // No file name means no message at all, whereas a file that yields a negative descriptor is
    // judged as empty bytes.
    if (file.isEmpty())
        return;
    const velk::UniqueFd in = velk::openToRead(file);
    handleErrorFileAt(in.get(), what);
}

void connectWindow::handleErrorFileAt(int fd, const QString &what)
{
    // The read is capped by the answer size limit, raised to 1 when the setting is zero or
    // negative.
    handleErrorBytes(
        fd < 0 ? QByteArray()
               : velk::readFileAt(fd, std::max<qint64>(prefsModule::myAnswerSizeLimit, 1)),
        what);
}

void connectWindow::handleErrorBytes(const QByteArray &bytes, const QString &what)
{
    // Shows its message without touching any window, so a caller that has one open must close it
    // itself. A page's text goes in as detail under a fixed headline, while a refusal's text is
    // the headline.
    const WebBid::ErrorFile judged = WebBid::judgeErrorFile(bytes);
    switch (judged.kind) {
    case WebBid::ErrorFile::Kind::Empty:
        velk::Messages::msgBox(QStringLiteral("The service sent nothing in place of ") + what +
                               QStringLiteral(". Try the download again."));
        return;
    case WebBid::ErrorFile::Kind::Corrupt:
        velk::Messages::msgBox(kCorruptDownload);
        return;
    case WebBid::ErrorFile::Kind::Page:
        velk::Messages::show({QStringLiteral("The service answered with a web page in place of ") +
                                  what + QStringLiteral("."),
                              judged.text,
                              {QStringLiteral("OK")},
                              true});
        return;
    case WebBid::ErrorFile::Kind::Refusal:
    case WebBid::ErrorFile::Kind::Other:
        velk::Messages::show({judged.text, {}, {QStringLiteral("OK")}, true});
        return;
    }
}
