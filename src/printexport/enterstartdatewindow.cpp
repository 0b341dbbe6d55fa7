/*
 * Prompts for a pairing's first day in a small application-modal window and passes the answer on.
 * Callers reach the window through instance(), which keeps one at a time in a static pointer;
 * closing it clears that pointer and deletes the widget. OK reads the field, has parseStartDate
 * turn it into a date, stores it in the pairing that VelkGlobals::exportiCalPairingNumber selects
 * and starts that pairing's calendar step, so the number must be set before OK is pressed. Cancel
 * and Escape only close.
 */
#include "printexport/enterstartdatewindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>

#include "pairingview/openpairing.h"
#include "printexport/placecontrol.h"
#include "settings/velkglobals.h"
#include "text/date.h"
#include "widgets/maskedfield.h"
#include "widgets/messages.h"

namespace {

constexpr QRect kStaticText1{0, 12, 300, 52};
constexpr QRect kStartDateEditField{75, 74, 150, 24};
constexpr QRect kCancelPushButton{60, 124, 84, 28};
constexpr QRect kOkPushButton{156, 124, 84, 28};

QPointer<enterStartDateWindow> &slot()
{
    // A QPointer turns null by itself when the widget is destroyed, so a window deleted by another
    // route leaves no dangling pointer here.
    static QPointer<enterStartDateWindow> window;
    return window;
}

} // namespace

enterStartDateWindow *enterStartDateWindow::instance()
{
    if (!slot())
        slot() = new enterStartDateWindow;
    return slot();
}

// Null when no prompt is open; unlike instance(), this creates nothing.
enterStartDateWindow *enterStartDateWindow::openInstance()
{
    return slot();
}

enterStartDateWindow::enterStartDateWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("enterStartDateWindow"));
    setWindowTitle(QStringLiteral("Enter Start Date"));
    setFixedSize(kDesignSize);

    m_staticText1 = printexport::placeControl(
        new QLabel(QStringLiteral("Please enter pairing start date.\n(mm/dd/yyyy)"), this),
        QStringLiteral("StaticText1"), kStaticText1, 14);
    m_staticText1->setAlignment(Qt::AlignCenter);
    m_startDateEditField = printexport::placeControl(
        new velk::MaskedField(QStringLiteral("99/99/9999"), QStringLiteral("mm/dd/yyyy"), this),
        QStringLiteral("startDateEditField"), kStartDateEditField, 12);
    // Digits in the # places, the slashes fixed; typing goes on from the
    // first free place, wherever the pilot clicks.
    m_startDateEditField->setMaxLength(10);
    m_startDateEditField->setAlignment(Qt::AlignCenter);
    m_cancelPushButton =
        printexport::placeControl(new QPushButton(QStringLiteral("Cancel"), this),
                                  QStringLiteral("cancelPushButton"), kCancelPushButton, 12);
    m_okPushButton = printexport::placeControl(new QPushButton(QStringLiteral("OK"), this),
                                               QStringLiteral("okPushButton"), kOkPushButton, 12);
    m_okPushButton->setDefault(true);
    m_cancelPushButton->setAutoDefault(false);
    m_startDateEditField->setFocus();

    connect(m_okPushButton, &QPushButton::clicked, this,
            &enterStartDateWindow::okPushButton_Action);
    connect(m_startDateEditField, &QLineEdit::returnPressed, this,
            &enterStartDateWindow::okPushButton_Action);
    connect(m_cancelPushButton, &QPushButton::clicked, this,
            &enterStartDateWindow::cancelPushButton_Action);
    // A plain QWidget, unlike a QDialog, does not close on Escape, so the key is tied to Cancel
    // here.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &enterStartDateWindow::cancelPushButton_Action);
}

std::optional<QDate> enterStartDateWindow::parseStartDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The captures are month, day, year while QDate takes year, month, day: "04/30/2008" gives
    // QDate(2008, 4, 30). The pattern admits "02/30/2008" too, and the isValid check below turns
    // that away.
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void enterStartDateWindow::okPushButton_Action()
{
    const QString text = m_startDateEditField->text();
    const std::optional<QDate> date = parseStartDate(text);
    if (!date) {
        // The mask's slashes alone are an empty field.
        if (QString(text).remove(QLatin1Char('/')).trimmed().isEmpty()) {
            velk::Messages::msgBox(QStringLiteral("Please enter a date."));
            m_startDateEditField->setFocus();
        } else {
            velk::Messages::msgBox(QStringLiteral("Invalid date format"));
        }
        return;
    }
    // The date belongs to the pairing whose calendar command asked for it,
    // in a window of either kind.
    if (const std::optional<OpenPairing> target =
            openpairing::find(VelkGlobals::exportiCalPairingNumber)) {
        *target->pairingStartDate = velk::Date(*date);
        // The date is stored through the pointer first, so the pairing already has it when its
        // calendar step runs.
        target->pairingCalendarEvents();
    }
    // Reached also when no open pairing is found for the number; the date is then dropped.
    close();
}

void enterStartDateWindow::cancelPushButton_Action()
{
    close();
}

// WA_DeleteOnClose deletes the widget only later, from the event loop. Emptying the pointer now
// lets instance() build a fresh window even before that, instead of handing back the one that is
// closing.
void enterStartDateWindow::closeEvent(QCloseEvent *event)
{
    // A closed prompt is gone: the next one starts with an empty field.
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
