/*
 * Takes a typed start date and hands it to the open pairing that VelkGlobals::ffdoPairingNumber
 * names. One dialog at a time is registered in slot(), which instance() fills and closeEvent()
 * empties. OK parses the text first; a text that is no date gets a message and leaves the dialog
 * open. A good date closes the dialog and is stored in the pairing, and only then is the FFDO
 * pairing window reloaded and shown, since that window asks for a date while the pairing has none.
 */
#include "enterstartdatewindowffdo.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/app.h"
#include "app/windowlist.h"
#include "ffdopairingwindow.h"
#include "ffdoshell.h"
#include "pairingview/openpairing.h"
#include "settings/velkglobals.h"
#include "text/date.h"
#include "widgets/maskedfield.h"
#include "widgets/messages.h"

namespace {

constexpr QRect kStaticText1{38, 16, 229, 40};
constexpr QRect kStartDateEditField{98, 66, 109, 22};
constexpr QRect kOkPushButton{211, 130, 69, 20};
constexpr QRect kCancelButton{130, 130, 69, 20};
constexpr int kLabelTextSize = 14;
constexpr int kTextSize = 12;

// The QPointer turns null by itself when the dialog is destroyed, so no stale address is handed
// out.
QPointer<enterStartDateWindowFFDO> &slot()
{
    static QPointer<enterStartDateWindowFFDO> window;
    return window;
}

// The designed text sizes are pixels.
QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption, const QRect &bounds)
{
    QPushButton *b = ffdo::placedButton(parent, name, caption, bounds);
    b->setFont(sized(b->font(), kTextSize));
    return b;
}

// The typed text without the mask's slashes and blanks.
bool isEmptyDate(const QString &text)
{
    // Slashes go first, then the blanks at both ends: "  /  /    " leaves nothing and counts as
    // empty, while "12/  /    " leaves "12" and is reported as a bad format instead.
    QString digits = text;
    digits.remove(u'/');
    return digits.trimmed().isEmpty();
}

} // namespace

enterStartDateWindowFFDO *enterStartDateWindowFFDO::instance()
{
    if (!slot())
        slot() = new enterStartDateWindowFFDO;
    return slot();
}

enterStartDateWindowFFDO *enterStartDateWindowFFDO::openInstance()
{
    return slot();
}

enterStartDateWindowFFDO *enterStartDateWindowFFDO::showInstance()
{
    enterStartDateWindowFFDO *dialog = instance();
    App().windows().bringToFront(dialog);
    return dialog;
}

enterStartDateWindowFFDO::enterStartDateWindowFFDO()
{
    setObjectName(QStringLiteral("enterStartDateWindowFFDO"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Enter Start Date"));
    setModal(true);
    setFixedSize(kDesignSize);

    m_staticText1 =
        new QLabel(QStringLiteral("Please enter pairing start date.\n(mm/dd/yyyy)"), this);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setGeometry(kStaticText1);
    m_staticText1->setAlignment(Qt::AlignCenter);
    m_staticText1->setFont(sized(m_staticText1->font(), kLabelTextSize));
    QPalette black = m_staticText1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_staticText1->setPalette(black);

    // Typing goes on from the first free place, wherever the pilot clicks.
    m_startDateEditField =
        new velk::MaskedField(QStringLiteral("99/99/9999"), QStringLiteral("mm/dd/yyyy"), this);
    m_startDateEditField->setObjectName(QStringLiteral("startDateEditField"));
    m_startDateEditField->setGeometry(kStartDateEditField);
    m_startDateEditField->setMaxLength(10);
    m_startDateEditField->setAlignment(Qt::AlignCenter);
    m_startDateEditField->setFont(sized(m_startDateEditField->font(), kTextSize));
    m_startDateEditField->clear();

    m_okPushButton = button(this, "okPushButton", "OK", kOkPushButton);
    // placedButton() turns auto-default off; OK gets it back and becomes the default button, the
    // one Enter presses in a dialog.
    m_okPushButton->setAutoDefault(true);
    m_okPushButton->setDefault(true);
    m_cancelButton = button(this, "cancelButton", "Cancel", kCancelButton);

    setTabOrder(m_startDateEditField, m_okPushButton);
    setTabOrder(m_okPushButton, m_cancelButton);
    connect(m_okPushButton, &QPushButton::clicked, this,
            &enterStartDateWindowFFDO::okPushButton_Action);
    connect(m_cancelButton, &QPushButton::clicked, this,
            &enterStartDateWindowFFDO::cancelButton_Action);
    m_startDateEditField->setFocus();
}

void enterStartDateWindowFFDO::okPushButton_Action()
{
    const QString text = m_startDateEditField->text();
    const std::optional<velk::Date> date = velk::Date::parse(text);
    if (!date) {
        if (isEmptyDate(text)) {
            velk::Messages::msgBox(QStringLiteral("Please enter a date."));
            m_startDateEditField->setFocus();
        } else {
            velk::Messages::msgBox(QStringLiteral("Invalid date format"));
        }
        return;
    }
    // The date belongs to the pairing being copied, whichever pairing
    // windows are open behind it.
    const std::optional<OpenPairing> source = openpairing::find(VelkGlobals::ffdoPairingNumber);
    // Closing only schedules the deletion (WA_DeleteOnClose), so the rest of this method still
    // runs on a live object. The dialog goes even when the pairing is no longer open; the date is
    // then dropped.
    close();
    if (!source)
        return;
    *source->pairingStartDate = *date;
    // A listing left empty for want of the date is built now.
    if (FFDOPairingWindow *open = FFDOPairingWindow::openInstance())
        open->loadEditfield();
    // If no FFDO window was open, this creates one, which loads its listing with the date just
    // stored.
    FFDOPairingWindow::showInstance();
}

void enterStartDateWindowFFDO::cancelButton_Action()
{
    close();
}

// QDialog's own reject() sends no close event, so Escape goes through close() to have closeEvent()
// empty the slot.
void enterStartDateWindowFFDO::reject()
{
    close();
}

void enterStartDateWindowFFDO::closeEvent(QCloseEvent *event)
{
    // Deletion comes later than closing, so the slot is emptied here; otherwise instance() could
    // return the closed dialog.
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
