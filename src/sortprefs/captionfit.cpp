#include "captionfit.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QCheckBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>

#include "widgets/viewwidth.h"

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

// A push button needs across what Qt's size hint asks for its caption: the
// caption with its menu arrow, the style's margin, its frame on both sides
// and the default button's indicator on both sides, though not the least
// width the style gives every captioned button; and the caption's height
// within the room the style gives its contents. A check box or radio button
// needs its own size hint.
bool buttonFits(QAbstractButton *button, const QFont &font)
{
    const auto *push = qobject_cast<const QPushButton *>(button);
    if (!push) {
        button->setFont(font);
        const QSize hint = button->sizeHint();
        return hint.width() <= button->width() && hint.height() <= button->height();
    }
    const QStyle *style = button->style();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (push->autoDefault() || push->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QFontMetrics metrics(font);
    int needed = metrics.size(Qt::TextShowMnemonic, button->text()).width() +
                 style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    if (option.features & QStyleOptionButton::AutoDefaultButton)
        needed += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, button);
    if (push->menu()) {
        option.features |= QStyleOptionButton::HasMenu;
        needed += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    }
    const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return needed <= button->width() && metrics.height() <= room.height();
}

bool fits(QWidget *control, const QFont &font)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return labelFits(label, font);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return buttonFits(button, font);
    return true;
}

// How a control's text stands across it: -1 on the left, 0 centred, 1 on
// the right.
int textSide(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->alignment() & Qt::AlignHCenter)
            return 0;
        return label->alignment() & Qt::AlignRight ? 1 : -1;
    }
    if (qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control))
        return -1;
    return 0;
}

// The least room kept between two controls, and inside a frame around one.
constexpr int kGap = 4;
constexpr int kFrameInset = 4;

// The frames among a control's siblings that hold the place.
QList<QWidget *> framesAround(const QWidget *control, const QRect &at)
{
    QList<QWidget *> frames;
    for (QWidget *other :
         control->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != control && !other->isWindow() && other->geometry().contains(at))
            frames.append(other);
    }
    return frames;
}

// The span across its container, first and last pixel, that a control at a
// place may take: up to the controls beside it on its rows, less a gap, and
// within the frames that hold it unless told to leave them out.
std::pair<int, int> roomAcross(const QWidget *control, const QRect &at, bool inFrames = true)
{
    const QWidget *parent = control->parentWidget();
    int left = 0;
    int right = parent->width() - 1;
    for (const QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == control || other->isWindow())
            continue;
        const QRect r = other->geometry();
        if (r.contains(at)) {
            if (inFrames) {
                left = std::max(left, r.left() + kFrameInset);
                right = std::min(right, r.right() - kFrameInset);
            }
        } else if (r.bottom() >= at.top() && r.top() <= at.bottom()) {
            if (r.right() < at.left())
                left = std::max(left, r.right() + 1 + kGap);
            else if (r.left() > at.right())
                right = std::min(right, r.left() - 1 - kGap);
        }
    }
    return {left, right};
}

// A place of the given width for a control, where its text stays as it
// stood, moved as little as the room asks.
QRect placeAcross(const QWidget *control, const QRect &at, int width, std::pair<int, int> room)
{
    const int side = textSide(control);
    int left = side < 0   ? at.left()
               : side > 0 ? at.right() + 1 - width
                          : at.center().x() + 1 - (width + 1) / 2;
    left = std::max(room.first, std::min(left, room.second + 1 - width));
    return {left, at.top(), width, at.height()};
}

// Widens a control, as far as the room beside it allows, until its text
// fits at its own font; answers whether it does.
bool widenToFit(QWidget *control)
{
    const QRect at = control->geometry();
    const auto room = roomAcross(control, at);
    const int most = std::max(at.width(), room.second - room.first + 1);
    const QFont font = control->font();
    int width = at.width();
    while (width < most && !fits(control, font))
        control->resize(++width, at.height());
    control->setGeometry(placeAcross(control, at, width, room));
    return fits(control, font);
}

// Widens a table whose columns and scroll bar need more than its width, to
// the right so that what stands above its columns stays over them; a frame
// around it grows with it.
void widenTable(QTableWidget *table)
{
    if (table->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
        table->horizontalHeader()->stretchLastSection())
        return;
    const int needed = velk::widthForColumns(*table);
    const QRect at = table->geometry();
    int grow = std::min(needed - at.width(), roomAcross(table, at, false).second - at.right());
    const QList<QWidget *> frames = framesAround(table, at);
    for (const QWidget *frame : frames)
        grow =
            std::min(grow, roomAcross(frame, frame->geometry()).second - frame->geometry().right());
    if (grow <= 0)
        return;
    table->resize(at.width() + grow, at.height());
    for (QWidget *frame : frames)
        frame->resize(frame->width() + grow, frame->height());
}

} // namespace

void fitCaption(QWidget *control)
{
    control->ensurePolished();
    QFont font = control->font();
    if (fits(control, font) || widenToFit(control))
        return;
    int size = QFontInfo(font).pixelSize();
    while (size > kSmallestTextSize && !fits(control, font)) {
        --size;
        font.setPixelSize(size);
    }
    control->setFont(font);
}

void fitCaptions(const QList<QWidget *> &controls)
{
    // Places are compared across the window: a control in a frame and one
    // beside it on the page may stand in one column.
    const auto inWindow = [](const QWidget *control, const QRect &place) {
        return place.translated(control->parentWidget()->mapTo(control->window(), QPoint()));
    };
    QHash<const QWidget *, QRect> design;
    for (QWidget *control : controls)
        design.insert(control, inWindow(control, control->geometry()));
    for (QWidget *control : controls) {
        if (auto *table = qobject_cast<QTableWidget *>(control))
            widenTable(table);
        else
            fitCaption(control);
    }
    const auto moved = [&](const QWidget *control) {
        return inWindow(control, control->geometry()) != design[control];
    };
    // A column of like controls lines up again: texts on the left keep one
    // left edge, others take the span of the widest. One of two may stand in
    // a frame on the other's page.
    const auto together = [](const QWidget *a, const QWidget *b) {
        const QWidget *p = a->parentWidget();
        const QWidget *q = b->parentWidget();
        return p == q || p->parentWidget() == q || q->parentWidget() == p;
    };
    const auto alike = [&](const QWidget *a, const QWidget *b) {
        const QRect &x = design[a];
        const QRect &y = design[b];
        return together(a, b) && a->metaObject() == b->metaObject() && textSide(a) == textSide(b) &&
               std::abs(x.left() - y.left()) <= 1 && (textSide(a) < 0 || x.width() == y.width());
    };
    QSet<const QWidget *> done;
    for (QWidget *control : controls) {
        if (done.contains(control) || qobject_cast<QTableWidget *>(control))
            continue;
        QList<QWidget *> column;
        for (QWidget *other : controls) {
            if (!done.contains(other) && alike(control, other))
                column.append(other);
        }
        for (const QWidget *each : column)
            done.insert(each);
        if (std::none_of(column.begin(), column.end(), moved))
            continue;
        int left = inWindow(column.first(), column.first()->geometry()).left();
        int right = left;
        for (const QWidget *each : column) {
            const QRect at = inWindow(each, each->geometry());
            left = std::min(left, at.left());
            right = std::max(right, at.right());
        }
        for (QWidget *each : column) {
            const QRect at = each->geometry();
            const int shift = inWindow(each, at).left() - at.left();
            const int last = textSide(each) < 0 ? at.right() : right - shift;
            // What the control takes already counts as room.
            const auto room = roomAcross(each, at);
            if (std::min(room.first, at.left()) <= left - shift &&
                last <= std::max(room.second, at.right()))
                each->setGeometry(left - shift, at.top(), last - (left - shift) + 1, at.height());
        }
    }
}

} // namespace sortprefsform
