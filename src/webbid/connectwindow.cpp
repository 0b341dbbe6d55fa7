#include "connectwindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "credentialsdialog.h"
#include "framework/httpssocket.h"
#include "framework/messages.h"
#include "framework/network.h"
#include "framework/records.h"
#include "settings/prefsmodule.h"
#include "webbidrules.h"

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

connectWindow *&slot()
{
    static connectWindow *window = nullptr;
    return window;
}

} // namespace

std::chrono::milliseconds connectWindow::preLogonTimeout{20000};
std::chrono::milliseconds connectWindow::logonTimeout{40000};

connectWindow *connectWindow::instance()
{
    if (!slot()) {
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
    m_staticText1->setTextFormat(Qt::PlainText);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setRange(0, 300);
    m_progressBar1->setValue(0);
    m_progressBar1->setTextVisible(false);
    m_cancelPushButton->setObjectName(QStringLiteral("cancelPushButton"));
    m_cancelPushButton->setAutoDefault(false);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextFormat(Qt::PlainText);
    connect(m_cancelPushButton, &QPushButton::clicked, this,
            &connectWindow::cancelPushButton_Action);

    const QString caFile = prefsModule::myWebBidCAFile.trimmed();
    for (velk::HttpsSocket *socket :
         {logOnSocket, newBidDataSocket, newBidSupportSocket, submitBidSocket, retrieveBidSocket})
        socket->setCAFile(caFile);
}

connectWindow::~connectWindow()
{
    if (slot() == this)
        slot() = nullptr;
}

void connectWindow::Event_Open()
{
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
    m_progressBar1->setRange(0, 0);
    show();

    if (!velk::Network::isConnected()) {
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

    const velk::HttpsAnswer prelogon = logOnSocket->get(m_url, preLogonTimeout);
    prelogonCredential = QString::fromUtf8(prelogon.body);
    if (userCancelled) {
        userCancelled = false;
        WebBid::clearJob();
        closeWindow();
        return false;
    }
    // A failed request, an error status or a page in place of the answer is
    // never taken for a credential.
    if (!prelogon.ok() || WebBid::isPage(prelogon.body, prelogon.contentType)) {
        abortLogon(QStringLiteral("Logon Failed!"), prelogon.errorCode
                                                        ? prelogon.errorText
                                                        : QStringLiteral("The service answered "
                                                                         "with status %1.")
                                                              .arg(prelogon.status));
        return false;
    }
    if (WebBid::isRefusal(prelogonCredential)) {
        abortLogon(prelogonCredential);
        return false;
    }

    m_staticText1->setText(QStringLiteral("Logging on..."));
    const velk::HttpsAnswer logon =
        logOnSocket->post(m_url,
                          {{QStringLiteral("CREDENTIALS"), prelogonCredential},
                           {QStringLiteral("REQUEST"), QStringLiteral("LOGON")},
                           {QStringLiteral("UID"), prefsModule::myUserID},
                           {QStringLiteral("PWD"), prefsModule::myPassword}},
                          logonTimeout);
    sessionCredential = QString::fromUtf8(logon.body);
    if (sessionCredential.isEmpty() || !logon.ok() ||
        WebBid::isPage(logon.body, logon.contentType)) {
        sessionCredential.clear();
        abortLogon(QStringLiteral("Logon Failed!"),
                   logon.errorCode ? logon.errorText
                   : logon.ok()
                       ? QString()
                       : QStringLiteral("The service answered with status %1.").arg(logon.status));
        return false;
    }
    if (WebBid::isRefusal(sessionCredential)) {
        abortLogon(sessionCredential);
        return false;
    }
    if (userCancelled) {
        userCancelled = false;
        WebBid::clearJob();
        closeWindow();
        return false;
    }
    loggingOn = false;
    return true;
}

void connectWindow::abortLogon(const QString &message, const QString &detail)
{
    velk::Messages::show({message, detail, {}});
    WebBid::clearJob();
    closeWindow();
}

void connectWindow::closeWindow()
{
    for (velk::HttpsSocket *socket :
         {logOnSocket, newBidDataSocket, newBidSupportSocket, submitBidSocket, retrieveBidSocket})
        socket->close();
    // Whatever had not arrived whole goes: the package folder, the receipt
    // and the awards file on disk are those of before.
    m_staging.reset();
    if (!m_partFile.isEmpty())
        QFile::remove(m_partFile);
    m_partFile.clear();
    hide();
    if (slot() == this)
        slot() = nullptr;
    deleteLater();
}

void connectWindow::cancelPushButton_Action()
{
    if (loggingOn) {
        // The request in progress runs on; the logon tests the flag when it returns.
        userCancelled = true;
        return;
    }
    closeWindow();
}

void connectWindow::reject()
{
    cancelPushButton_Action();
}

void connectWindow::transfer(double received, double total)
{
    if (total < received) {
        m_progressBar1->setRange(0, 0);
        m_progress->setText(WebBid::formatBytes(received) + QStringLiteral(" transferred"));
        return;
    }
    // The bar counts in kilobytes so that large files stay within its range.
    const double scale = total > 2e9 ? 1024.0 : 1.0;
    m_progressBar1->setRange(0, int(total / scale));
    m_progressBar1->setValue(int(received / scale));
    m_progress->setText(WebBid::formatBytes(received) + QStringLiteral(" of ") +
                        WebBid::formatBytes(total));
}

void connectWindow::connectProgress(velk::HttpsSocket *socket, const QString &text)
{
    connect(socket, &velk::HttpsSocket::receiveProgress, this,
            [this, text](qint64 received, qint64 total) {
                transfer(double(received), double(total));
                if (received > 0)
                    m_staticText1->setText(text);
                totalBytesReceived = total >= 0 && received >= total;
            });
}

bool connectWindow::reportTransferError(long status, int errorCode)
{
    if (errorCode == 0 && status >= 200 && status < 300)
        return false;
    TCPError = true;
    TCPErrorCode = errorCode ? errorCode : qint32(status);
    velk::Messages::msgBox(QStringLiteral("Error ") + QString::number(TCPErrorCode));
    return true;
}

void connectWindow::handleErrorFiles(const QString &file)
{
    if (file.isEmpty())
        return;
    const QString text = velk::readMacRomanText(file);
    if (text.contains(u"HTTP") || text.contains(QChar(0xF8FF))) {
        velk::Messages::msgBox(kCorruptDownload);
        return;
    }
    velk::Messages::show({text, {}, {QStringLiteral("OK")}});
}
