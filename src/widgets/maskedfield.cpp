#include "widgets/maskedfield.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace velk {

namespace {

// The mask's blank: a space, so that an empty field shows its separators.
constexpr QChar kBlank = u' ';
// The field's own margins around its text, as it draws it.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;
constexpr int kSmallestFormSize = 8;

} // namespace

MaskedField::MaskedField(const QString &mask, const QString &form, QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(mask + QStringLiteral("; "));
    setPlaceholderText(form);
}

MaskedField::~MaskedField() = default;

int MaskedField::firstFreePosition() const
{
    // Separators never hold a blank: the first blank shown is a free place.
    const QString shown = displayText();
    const qsizetype free = shown.indexOf(kBlank);
    return free < 0 ? int(shown.size()) : int(free);
}

bool MaskedField::isBlank() const
{
    const QString typed = text();
    return std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

void MaskedField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        keepCursorAtTheTypedEnd();
}

void MaskedField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        keepCursorAtTheTypedEnd();
}

void MaskedField::keepCursorAtTheTypedEnd()
{
    // A drag that selects text keeps its selection.
    if (hasSelectedText())
        return;
    const int free = firstFreePosition();
    if (cursorPosition() > free)
        setCursorPosition(free);
}

void MaskedField::paintEvent(QPaintEvent *event)
{
    if (placeholderText().isEmpty() || hasFocus() || !isBlank()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The empty field shows its form instead of the mask's bare separators.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect room =
        style()
            ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
            .marginsRemoved(textMargins())
            .adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
    // Letters are wider than digits: the form may take a smaller size to
    // show whole where the typed digits fit.
    QFont font = this->font();
    if (font.pixelSize() < 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    while (QFontMetrics(font).horizontalAdvance(placeholderText()) > room.width() &&
           font.pixelSize() > kSmallestFormSize)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(
        room, int(alignment()),
        QFontMetrics(font).elidedText(placeholderText(), Qt::ElideRight, room.width()));
}

} // namespace velk
