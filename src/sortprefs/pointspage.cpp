// The Points tab's pages at work: the station points column, its Clear
// button, the pay toggle, and the load and store of the tab's settings.

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "captionfit.h"
#include "handlerguard.h"
#include "settingbindings.h"
#include "sortprefs.h"
#include "text/textvalue.h"

using namespace sortprefs;

namespace {

constexpr int kPointsColumn = 1;
constexpr int kMostCharacters = 4;
const QColor kChosenPoints(0, 255, 0);
const QColor kChosenStation(255, 255, 255);
const QColor kText(0, 0, 0);

// The station points column: typed as up to four digits, shown black, and
// the chosen row marked by a green points cell instead of the selection
// colour.
class StationPointsDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *field = qobject_cast<QLineEdit *>(editor)) {
            static const QRegularExpression digits(QStringLiteral("[0-9]{0,4}"));
            field->setValidator(new QRegularExpressionValidator(digits, field));
            field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return editor;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        if (option.state & QStyle::State_Selected) {
            plain.state &= ~QStyle::State_Selected;
            painter->fillRect(option.rect,
                              index.column() == kPointsColumn ? kChosenPoints : kChosenStation);
        }
        plain.palette.setColor(QPalette::Text, kText);
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

// An edited points cell: its number without leading zeros ("007" is "7"),
// a text that reads as 0 as typed, and never more than four characters.
QString stationPointsText(const QString &typed)
{
    const qint32 number = velk::truncToInt32(velk::val(typed));
    const QString text = number == 0 ? typed : velk::format(number, u"####");
    return text.left(kMostCharacters);
}

} // namespace

void sortPrefs::connectPointsPages()
{
    auto *stations = control<QTableWidget>(QStringLiteral("pointsOvernightListBox"));
    stations->setItemDelegate(new StationPointsDelegate(stations));
    connect(stations, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *cell) {
        if (cell->column() != kPointsColumn)
            return;
        guarded("pointsOvernightListBox_CellAction", Report::NameAndReason,
                [&] { pointsOvernightListBox_CellAction(cell->row()); });
    });
    connectGuarded(this, control<QPushButton>(QStringLiteral("clearOvernightCities")),
                   &QPushButton::clicked, "clearOvernightCities_Action",
                   &sortPrefs::clearOvernightCities_Action);
    connectGuarded(this, control<QPushButton>(QStringLiteral("pointsPayBevelButton")),
                   &QPushButton::clicked, "pointsPayBevelButton_Action",
                   &sortPrefs::pointsPayBevelButton_Action);
}

void sortPrefs::loadPointsPrefs()
{
    // Stored texts are shown as they were stored.
    const QSignalBlocker quiet(control<QTableWidget>(QStringLiteral("pointsOvernightListBox")));
    guarded("loadPointsPrefs", Report::Name, [this] {
        for (const Binding &row : pointsBindings())
            loadSetting(*this, row);
    });
}

void sortPrefs::storePointsPrefs()
{
    for (const Binding &row : pointsBindings())
        storeSetting(*this, row);
}

void sortPrefs::pointsOvernightListBox_CellAction(int row)
{
    QTableWidgetItem *cell =
        control<QTableWidget>(QStringLiteral("pointsOvernightListBox"))->item(row, kPointsColumn);
    const QString text = stationPointsText(cell->text());
    if (text != cell->text())
        cell->setText(text);
}

void sortPrefs::clearOvernightCities_Action()
{
    auto *stations = control<QTableWidget>(QStringLiteral("pointsOvernightListBox"));
    for (int row = 0; row < stations->rowCount(); ++row)
        stations->item(row, kPointsColumn)->setText(QString());
}

void sortPrefs::pointsPayBevelButton_Action()
{
    auto *toggle = control<QPushButton>(QStringLiteral("pointsPayBevelButton"));
    toggle->setText(toggle->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
    sortprefsform::fitCaption(toggle);
}
