/*
 * Builds the two dialogs that ask for credentials and send off a bid, one for captains and one for
 * first officers. Fields, buttons and the submission itself come from CredentialsDialog; the
 * classes here add names, places and, for the first officer, the avoidance pilots. Each class has
 * its own guarded slot, which instance() fills when needed and openInstance() only looks into.
 * Submit leads to startSubmission, and every rejection clears the global flag for the submission
 * job.
 */
#include "submitbids.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/app.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbidrules.h"

namespace {

// Places of the captain's controls, in pixels.
constexpr QRect kCaptUserIDLabel{35, 17, 60, 20};
constexpr QRect kCaptUserID{117, 16, 80, 22};
constexpr QRect kCaptPasswordLabel{35, 51, 66, 20};
constexpr QRect kCaptPassword{117, 50, 80, 22};
constexpr QRect kCaptCancel{30, 96, 69, 20};
constexpr QRect kCaptSubmit{135, 96, 69, 20};

// Places of the first officer's controls, in pixels.
constexpr QRect kFOHeading{87, 10, 70, 20};
// Labels and values are paired by index. Each label ends at 50 + 98 = 148, exactly where its value
// begins.
constexpr QRect kFOAvoidanceLabel[3]{{50, 36, 98, 20}, {50, 57, 98, 20}, {50, 77, 98, 20}};
constexpr QRect kFOAvoidance[3]{{148, 36, 46, 20}, {148, 57, 46, 20}, {148, 78, 46, 20}};
// Wider than its design, and still centred, for its plainer caption.
constexpr QRect kFOChange2{32, 106, 180, 22};
constexpr QRect kFOSeparator{18, 140, 210, 4};
constexpr QRect kFOUserIDLabel{42, 162, 60, 20};
constexpr QRect kFOUserID{114, 161, 80, 22};
constexpr QRect kFOPasswordLabel{42, 196, 66, 20};
constexpr QRect kFOPassword{114, 195, 80, 22};
constexpr QRect kFOCancel{33, 235, 69, 20};
constexpr QRect kFOSubmit{149, 235, 69, 20};

// The QPointer becomes null when the dialog is deleted, which is what allows instance() to build
// another.
QPointer<submitBidsCapt> &captSlot()
{
    static QPointer<submitBidsCapt> dialog;
    return dialog;
}

QPointer<submitBidsFO> &foSlot()
{
    static QPointer<submitBidsFO> dialog;
    return dialog;
}

// The parent owns the label and deletes it, so a caller that does not need the pointer may drop
// it.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &where)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(where);
    CredentialsDialog::setFontSize12(l);
    return l;
}

} // namespace

// --- Captain -----------------------------------------------------------------

submitBidsCapt *submitBidsCapt::instance()
{
    // While the dialog exists it is returned as it is, with whatever has been typed into it.
    if (!captSlot())
        captSlot() = new submitBidsCapt;
    return captSlot();
}

// Null when no captain's dialog exists; callers must test it.
submitBidsCapt *submitBidsCapt::openInstance()
{
    return captSlot();
}

submitBidsCapt::submitBidsCapt()
    : CredentialsDialog(QStringLiteral("EditField1"), QStringLiteral("EditField2"),
                        QStringLiteral("cancel"), QStringLiteral("submit"),
                        QStringLiteral("Submit"))
{
    setObjectName(QStringLiteral("submitBidsCapt"));
    setWindowTitle(QStringLiteral("Submit Bids"));
    setFixedSize(kDesignSize);
    // The base constructor receives names for the fields and buttons but not for the labels, so
    // these are named here.
    m_userIDLabel->setObjectName(QStringLiteral("StaticText2"));
    m_passwordLabel->setObjectName(QStringLiteral("StaticText3"));
    // The places are fixed pixels within the fixed window size. There is no layout, so a longer
    // caption does not make its widget grow.
    const std::pair<QWidget *, QRect> places[] = {
        {m_userIDLabel, kCaptUserIDLabel},
        {m_userID, kCaptUserID},
        {m_passwordLabel, kCaptPasswordLabel},
        {m_password, kCaptPassword},
        {m_cancel, kCaptCancel},
        {m_ok, kCaptSubmit},
    };
    for (const auto &[widget, where] : places)
        widget->setGeometry(where);
    connect(m_ok, &QPushButton::clicked, this, &submitBidsCapt::submit_Action);
}

submitBidsCapt::~submitBidsCapt() = default;

// With a field left empty, startSubmission goes no further and the dialog stays open.
void submitBidsCapt::submit_Action()
{
    startSubmission();
}

// Escape and the window's close button arrive here as well. The flag is cleared before the base
// class closes the dialog, so code run by its rejected signal already finds it false.
void submitBidsCapt::reject()
{
    VelkGlobals::connectSubmitBids = false;
    QDialog::reject();
}

// --- First officer -----------------------------------------------------------------

submitBidsFO *submitBidsFO::instance()
{
    // A slot apart from the captain's, so neither dialog replaces the other.
    if (!foSlot())
        foSlot() = new submitBidsFO;
    return foSlot();
}

submitBidsFO *submitBidsFO::openInstance()
{
    return foSlot();
}

submitBidsFO::submitBidsFO()
    : CredentialsDialog(QStringLiteral("EditField1"), QStringLiteral("EditField2"),
                        QStringLiteral("cancel"), QStringLiteral("submit"),
                        QStringLiteral("Submit"))
{
    setObjectName(QStringLiteral("submitBidsFO"));
    setWindowTitle(QStringLiteral("Submit Bids"));
    setFixedSize(kDesignSize);

    QLabel *heading =
        label(this, QStringLiteral("StaticText3"), QStringLiteral("Avoidance"), kFOHeading);
    // The widget's font cannot be changed in place. Working on a copy keeps the size that label()
    // set and adds only bold and underline.
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setUnderline(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    // Both arrays run in step with the place arrays above; a fourth pilot would need an entry in
    // each, a longer m_bh and a line in showAvoidance.
    const char *captions[3] = {"Avoid pilot 1:", "Avoid pilot 2:", "Avoid pilot 3:"};
    const char *captionNames[3] = {"StaticText4", "StaticText5", "StaticText6"};
    for (int i = 0; i < 3; ++i) {
        label(this, QString::fromLatin1(captionNames[i]), QString::fromLatin1(captions[i]),
              kFOAvoidanceLabel[i]);
        // Created empty and named BH1 to BH3; showAvoidance puts the text in.
        m_bh[i] = label(this, QStringLiteral("BH%1").arg(i + 1), QString(), kFOAvoidance[i]);
        m_bh[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A QLabel otherwise guesses the format, and a preference text that looks like markup
        // would not be shown as typed.
        m_bh[i]->setTextFormat(Qt::PlainText);
    }
    m_change2 = new QPushButton(QStringLiteral("Change Avoidance Pilots"), this);
    m_change2->setObjectName(QStringLiteral("change2"));
    m_change2->setGeometry(kFOChange2);
    // Keeps Tab and clicks from moving the focus from the credential fields to this button.
    m_change2->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a QDialog are auto-default unless told otherwise; turned off, this one
    // cannot take Return from Submit.
    m_change2->setAutoDefault(false);
    setFontSize12(m_change2);
    auto *separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Separator2"));
    separator->setFrameShape(QFrame::HLine);
    separator->setGeometry(kFOSeparator);

    m_userIDLabel->setObjectName(QStringLiteral("StaticText2"));
    m_passwordLabel->setObjectName(QStringLiteral("StaticText7"));
    const std::pair<QWidget *, QRect> places[] = {
        {m_userIDLabel, kFOUserIDLabel}, {m_userID, kFOUserID}, {m_passwordLabel, kFOPasswordLabel},
        {m_password, kFOPassword},       {m_cancel, kFOCancel}, {m_ok, kFOSubmit},
    };
    for (const auto &[widget, where] : places)
        widget->setGeometry(where);
    connect(m_ok, &QPushButton::clicked, this, &submitBidsFO::submit_Action);
    connect(m_change2, &QPushButton::clicked, this, &submitBidsFO::change2_Action);
    // Has to follow the loop above, because it writes through the m_bh pointers that are set
    // there.
    showAvoidance();
}

submitBidsFO::~submitBidsFO() = default;

// Copies the globals at the moment of the call. A later change to them does not show until this is
// called again, and an empty one leaves its row blank.
void submitBidsFO::showAvoidance()
{
    m_bh[0]->setText(prefsModule::myAvoidance1);
    m_bh[1]->setText(prefsModule::myAvoidance2);
    m_bh[2]->setText(prefsModule::myAvoidance3);
}

// The avoidance labels are for display only; nothing is read back from them here.
void submitBidsFO::submit_Action()
{
    startSubmission();
}

// The hook may be unset, and the button then does nothing. New values reach this dialog only
// through showAvoidance.
void submitBidsFO::change2_Action()
{
    // The preferences window opens on top; this dialog stays open beneath.
    if (App().neighbours.showPrefsWindow)
        App().neighbours.showPrefsWindow();
}

// Like the captain's: the flag goes first, then the dialog closes, whichever way it was dismissed.
void submitBidsFO::reject()
{
    VelkGlobals::connectSubmitBids = false;
    QDialog::reject();
}
