/*
 * Asks for a user ID and password and starts a web bid connection with them. startSubmission shows
 * the order: credentialsTyped checks the fields, keepCredentials copies them to prefsModule, and
 * connectFor sets the job and opens the connectWindow. The window takes both from that shared
 * state, so they must be in place before it is created.
 */
#include "credentialsdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "connectwindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbidrules.h"
#include "widgets/messages.h"

CredentialsDialog::CredentialsDialog(const QString &userIDName, const QString &passwordName,
                                     const QString &cancelName, const QString &okName,
                                     const QString &okCaption)
    : m_userIDLabel(new QLabel(QStringLiteral("User ID:"), this)),
      m_passwordLabel(new QLabel(QStringLiteral("Password:"), this)), m_userID(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_ok(new QPushButton(okCaption, this))
{
    // Closing deletes the dialog, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_userID->setObjectName(userIDName);
    m_password->setObjectName(passwordName);
    m_password->setEchoMode(QLineEdit::Password);
    m_cancel->setObjectName(cancelName);
    m_cancel->setAutoDefault(false);
    m_ok->setObjectName(okName);
    m_ok->setDefault(true);
    for (QWidget *w : std::initializer_list<QWidget *>{m_userIDLabel, m_passwordLabel, m_userID,
                                                       m_password, m_cancel, m_ok})
        setFontSize12(w);
    setTabOrder(m_userID, m_password);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CredentialsDialog::~CredentialsDialog() = default;

void CredentialsDialog::setFontSize12(QWidget *widget)
{
    // The windows' places are in points of a 72-dpi design, so their 12-point
    // texts are 12 pixels high here.
    QFont font = widget->font();
    font.setPixelSize(12);
    widget->setFont(font);
}

bool CredentialsDialog::credentialsTyped()
{
    // Only emptiness is tested; an ID of spaces passes. The focus moves to the field at fault.
    if (m_userID->text().isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("Please enter your User ID."));
        m_userID->setFocus();
        return false;
    }
    if (m_password->text().isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("Please enter your Password."));
        m_password->setFocus();
        return false;
    }
    return true;
}

void CredentialsDialog::keepCredentials()
{
    prefsModule::myUserID = m_userID->text();
    prefsModule::myPassword = m_password->text();
    // Emptied once copied, so the password does not linger in the field.
    m_password->clear();
}

void CredentialsDialog::connectFor(int job)
{
    // The connection does what this OK chose, whatever an earlier dialog left.
    WebBid::setJob(static_cast<WebBid::Job>(job));
    // Closes this modal dialog before the connection window opens. The deletion this sets off
    // means no member may be used afterwards, so connectFor comes last in its callers.
    accept();
    connectWindow::instance();
}

void CredentialsDialog::startSubmission()
{
    if (!credentialsTyped())
        return;
    // Drops the ID's first character: "A12345" gives "12345", and a single character gives an
    // empty number.
    VelkGlobals::employeeNumberBid = m_userID->text().mid(1);
    keepCredentials();
    connectFor(int(WebBid::Job::SubmitBids));
}
