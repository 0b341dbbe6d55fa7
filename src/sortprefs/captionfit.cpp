#include "captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace sortprefsform {

namespace {

// The text as it shows: a line break at its end adds no line.
QString shownText(QString text)
{
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

bool labelFits(const QLabel *label, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QRect room = label->contentsRect();
    const QString text = shownText(label->text());
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = metrics.boundingRect(room, flags, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

bool buttonFits(const QAbstractButton *button, const QFont &font)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int indicator = 0;
    if (qobject_cast<const QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (const auto *push = qobject_cast<const QPushButton *>(button); push && push->menu()) {
        option.features |= QStyleOptionButton::HasMenu;
        indicator = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    }
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(button->text()) + indicator <= room.width() &&
           metrics.height() <= room.height();
}

bool fits(const QWidget *control, const QFont &font)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return labelFits(label, font);
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return buttonFits(button, font);
    return true;
}

} // namespace

void fitCaption(QWidget *control)
{
    control->ensurePolished();
    QFont font = control->font();
    if (fits(control, font))
        return;
    int size = QFontInfo(font).pixelSize();
    while (size > kSmallestTextSize && !fits(control, font)) {
        --size;
        font.setPixelSize(size);
    }
    control->setFont(font);
}

} // namespace sortprefsform
