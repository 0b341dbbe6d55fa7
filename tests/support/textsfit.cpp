#include "support/textsfit.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTreeView>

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

namespace {

// The heading row of a list, if it shows one.
const QHeaderView *headingOf(const QAbstractItemView *view)
{
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->isHeaderHidden() ? nullptr : tree->header();
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return table->horizontalHeader()->isVisible() ? table->horizontalHeader() : nullptr;
    return nullptr;
}

bool columnShown(const QAbstractItemView *view, int column)
{
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return !tree->isColumnHidden(column) && tree->columnWidth(column) > 0;
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return !table->isColumnHidden(column) && table->columnWidth(column) > 0;
    if (const auto *list = qobject_cast<const QListView *>(view))
        return column == list->modelColumn();
    return true;
}

// The room of an item's text: its cell, less what lies past the viewport's
// right edge when the list cannot be scrolled sideways to bring it in.
int roomOf(const QAbstractItemView *view, const QModelIndex &index)
{
    const QRect cell = view->visualRect(index);
    int right = cell.right();
    if (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
        qobject_cast<const QListView *>(view))
        right = std::min(right, view->viewport()->width() - 1);
    return right - cell.left() + 1;
}

} // namespace

QStringList velktest::cellFaults(const QAbstractItemView *view)
{
    QStringList faults;
    const QAbstractItemModel *model = view->model();
    // A heading row is checked with the list it heads.
    if (!model || qobject_cast<const QHeaderView *>(view))
        return faults;
    const QString name = view->objectName();
    // An item's text is drawn inside its cell less a margin on either side.
    const int cellMargin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!columnShown(view, column))
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant font = index.data(Qt::FontRole);
            // Laid out in fractions of a pixel: a fraction too many cuts it off.
            const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : view->font());
            const int needed = int(std::ceil(metrics.horizontalAdvance(text))) + cellMargin;
            const int room = roomOf(view, index);
            if (needed > room)
                faults.append(QStringLiteral("%1 row %2 column %3 \"%4\" cut off: needs %5, has %6")
                                  .arg(name)
                                  .arg(row)
                                  .arg(column)
                                  .arg(text)
                                  .arg(needed)
                                  .arg(room));
        }
    }
    if (const QHeaderView *heading = headingOf(view)) {
        const int headingMargin =
            2 * heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!columnShown(view, column))
                continue;
            const QString text = model->headerData(column, Qt::Horizontal).toString();
            const int needed =
                int(std::ceil(QFontMetricsF(heading->font()).horizontalAdvance(text))) +
                headingMargin;
            if (needed > heading->sectionSize(column))
                faults.append(QStringLiteral("%1 heading %2 \"%3\" cut off: needs %4, has %5")
                                  .arg(name)
                                  .arg(column)
                                  .arg(text)
                                  .arg(needed)
                                  .arg(heading->sectionSize(column)));
        }
    }
    return faults;
}
