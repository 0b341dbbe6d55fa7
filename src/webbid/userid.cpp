/*
 * Runs the one dialog that asks for credentials before an awards download. A static guarded
 * pointer holds it: instance() creates the dialog on demand, while openInstance() only looks it up
 * and may return null. OK keeps the credentials, sets the award file name and then hands the
 * RetrieveBidAwards job to connectFor(); a cancel withdraws that job.
 */
#include "userid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "connectwindow.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbidrules.h"

namespace {

// Places of the controls, in pixels.
constexpr QRect kStaticText1{20, 20, 76, 22};
constexpr QRect kUserID{104, 18, 158, 24};
constexpr QRect kStaticText2{20, 54, 76, 22};
constexpr QRect kPassword{104, 52, 158, 24};
constexpr QRect kCancel{96, 100, 80, 26};
constexpr QRect kOK{184, 100, 80, 26};

// QPointer turns null when the dialog is destroyed, so the next instance() builds a new one
// instead of returning a dangling pointer.
QPointer<UserID> &slot()
{
    static QPointer<UserID> dialog;
    return dialog;
}

} // namespace

UserID *UserID::instance()
{
    if (!slot())
        slot() = new UserID;
    return slot();
}

UserID *UserID::openInstance()
{
    return slot();
}

UserID::UserID()
    : CredentialsDialog(QStringLiteral("userIDEditField"), QStringLiteral("passwordEditField"),
                        QStringLiteral("Cancel"), QStringLiteral("OK"), QStringLiteral("OK"))
{
    setObjectName(QStringLiteral("UserID"));
    setWindowTitle(QStringLiteral("Retrieve Awards"));
    setFixedSize(kDesignSize);
    m_userIDLabel->setObjectName(QStringLiteral("StaticText1"));
    m_passwordLabel->setObjectName(QStringLiteral("StaticText2"));
    const std::pair<QWidget *, QRect> places[] = {
        {m_userIDLabel, kStaticText1}, {m_userID, kUserID}, {m_passwordLabel, kStaticText2},
        {m_password, kPassword},       {m_cancel, kCancel}, {m_ok, kOK},
    };
    for (const auto &[widget, where] : places)
        widget->setGeometry(where);
    setTabOrder(m_password, m_cancel);
    setTabOrder(m_cancel, m_ok);
    connect(m_ok, &QPushButton::clicked, this, &UserID::OK_Action);
}

UserID::~UserID() = default;

void UserID::OK_Action()
{
    if (!credentialsTyped())
        return;
    keepCredentials();
    // The file name goes into the global before connectFor(), so it is already in place when the
    // connection starts.
    VelkGlobals::bidAwards = DownloadNames::bidAwards(prefsModule::myBidDataFolder);
    connectFor(int(WebBid::Job::RetrieveBidAwards));
}

void UserID::reject()
{
    // Escape arrives here as well as Cancel. Only the awards flag is cleared; the other two job
    // flags keep their values.
    VelkGlobals::connectRetrieveBidAwards = false;
    QDialog::reject();
}
