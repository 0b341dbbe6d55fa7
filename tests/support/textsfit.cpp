#include "support/textsfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Where a control's text is drawn, in the control's own coordinates, and
// the room it has there.
struct TextPlace
{
    QRect needed;
    QRect room;
};

TextPlace placeOf(const QLabel *label)
{
    const QRect room = label->contentsRect();
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    return {label->fontMetrics().boundingRect(room, flags, label->text()), room};
}

TextPlace placeOf(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<const QCheckBox *>(button) != nullptr;
    const bool radio = qobject_cast<const QRadioButton *>(button) != nullptr;
    const QStyle::SubElement element = check   ? QStyle::SE_CheckBoxContents
                                       : radio ? QStyle::SE_RadioButtonContents
                                               : QStyle::SE_PushButtonContents;
    QRect room = button->style()->subElementRect(element, &option, button);
    // A push button's text is centred in the whole button; only its width
    // is held to the contents.
    if (!check && !radio)
        room.setHeight(button->height()), room.moveTop(0);
    const int align = check || radio ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return {button->fontMetrics().boundingRect(room, align, text), room};
}

} // namespace

// Every label and button of a window whose text does not fit its room, and
// every two whose texts are drawn over each other.
QStringList velktest::textFaults(QWidget *window)
{
    QStringList faults;
    struct Drawn
    {
        QString name;
        QRect rect;
    };
    QList<Drawn> drawn;
    const auto check = [&](QWidget *control, const TextPlace &place, const QString &text) {
        if (!control->isVisibleTo(window) || text.isEmpty())
            return;
        const QString name = window->objectName() + u'.' + control->objectName();
        if (!place.room.contains(place.needed))
            faults.append(name + QStringLiteral(" cut off: needs %1x%2, has %3x%4")
                                     .arg(place.needed.width())
                                     .arg(place.needed.height())
                                     .arg(place.room.width())
                                     .arg(place.room.height()));
        const QRect onWindow(control->mapTo(window, place.needed.topLeft()), place.needed.size());
        for (const Drawn &other : std::as_const(drawn)) {
            if (other.rect.intersects(onWindow))
                faults.append(name + QStringLiteral(" drawn over ") + other.name);
        }
        drawn.append({name, onWindow});
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            continue;
        check(label, placeOf(label), label->text());
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        check(button, placeOf(button), button->text());
    return faults;
}
