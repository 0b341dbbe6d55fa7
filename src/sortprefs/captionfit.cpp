#include "captionfit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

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

// A push button needs its caption, the style's margins and frame on both
// sides, and its menu arrow; a check box or radio button its own size hint.
bool buttonFits(QAbstractButton *button, const QFont &font)
{
    const auto *push = qobject_cast<const QPushButton *>(button);
    if (!push) {
        button->setFont(font);
        const QSize hint = button->sizeHint();
        return hint.width() <= button->width() && hint.height() <= button->height();
    }
    const QStyle *style = button->style();
    int needed = QFontMetrics(font).horizontalAdvance(button->text()) +
                 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    if (push->menu())
        needed += style->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    return needed <= button->width() && QFontMetrics(font).height() <= button->height();
}

bool fits(QWidget *control, const QFont &font)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return labelFits(label, font);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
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
