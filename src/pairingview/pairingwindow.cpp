/*
 * Shows one pairing as rows of a read-only table and hands it to printing, the calendar export and
 * the FFDO copy. The constructor builds the controls and then sets up the table; displayPairing
 * stores the pairing, its name and start date and appends the rows. Printing reads the rows back
 * from the table, whereas the export looks the pairing up again by name. Whether the export and
 * FFDO buttons are enabled depends on hooks outside the window, so it is worked out again at each
 * show.
 */
#include "pairingwindow.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

#include "app/app.h"
#include "app/menubar1.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "listboxprintout.h"
#include "listboxrows.h"
#include "model/trips.h"
#include "openpairing.h"
#include "pairingmonth.h"
#include "pairingprinter.h"
#include "text/textvalue.h"

namespace {

constexpr QRect kListBox3{20, 14, 548, 450};
constexpr QRect kCloseButton1{477, 482, 69, 20};
constexpr QRect kPrintPushButton{259, 482, 70, 20};
constexpr QRect kExportToical{20, 482, 105, 20};
constexpr QRect kFFDOPushButton{137, 482, 69, 20};
// Text sizes are in pixels, like the fixed bounds above, so that text and controls keep their
// proportion.
constexpr int kTextSize = 12;
constexpr int kListTextSize = 11;

QPushButton *button(QWidget *parent, const char *name, const char *caption, const QRect &bounds)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(bounds);
    b->setAutoDefault(false);
    return b;
}

} // namespace

PairingWindow::PairingWindow()
{
    setObjectName(QStringLiteral("PairingWindow"));
    // Closing deletes the window, so it must be made with new, and pointers to it must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pairing Window"));
    App().menuBar().install(this);
    // The control pointers hold no valid value until this has run; ListBox3_Open and
    // refreshHandOffButtons both use them.
    buildControls();
    ListBox3_Open();
    setContentSize(this, kDesignSize);
    setFixedSize(size());
    refreshHandOffButtons();
}

void PairingWindow::buildControls()
{
    auto *content = new QWidget(this);
    setCentralWidget(content);
    QFont font = content->font();
    font.setPixelSize(kTextSize);
    content->setFont(font);

    m_listBox3 = new QTableWidget(0, listboxrows::kColumnCount, content);
    m_listBox3->setObjectName(QStringLiteral("ListBox3"));
    m_listBox3->setGeometry(kListBox3);
    m_closeButton1 = button(content, "CloseButton1", "Close", kCloseButton1);
    // Qt lets Return press a default button only in dialogs; this is a main window, so the
    // shortcuts below do that work.
    m_closeButton1->setDefault(true);
    m_printPushButton = button(content, "PrintPushButton", "Print", kPrintPushButton);
    m_exportToical = button(content, "exportToical", "Export to iCal", kExportToical);
    m_ffdoPushButton = button(content, "FFDOPushButton", "FFDO", kFFDOPushButton);

    setTabOrder(m_listBox3, m_closeButton1);
    setTabOrder(m_closeButton1, m_printPushButton);
    setTabOrder(m_printPushButton, m_exportToical);
    setTabOrder(m_exportToical, m_ffdoPushButton);
    connect(m_closeButton1, &QPushButton::clicked, this, &PairingWindow::CloseButton1_Action);
    connect(m_printPushButton, &QPushButton::clicked, this, &PairingWindow::PrintPushButton_Action);
    connect(m_exportToical, &QPushButton::clicked, this, &PairingWindow::exportToical_Action);
    connect(m_ffdoPushButton, &QPushButton::clicked, this, &PairingWindow::FFDOPushButton_Action);
    // Close is the default button: Return and Enter press it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, m_closeButton1, &QPushButton::click);
    }
}

void PairingWindow::ListBox3_Open()
{
    QTableWidget *list = m_listBox3;
    list->setHorizontalHeaderLabels(listboxrows::headings());
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    // The columns are narrow: a smaller text and rows one line high keep
    // "Totals" and the times whole.
    QFont listFont = list->font();
    listFont.setPixelSize(kListTextSize);
    list->setFont(listFont);
    list->setTextElideMode(Qt::ElideNone);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setSortingEnabled(false);
    list->setDragEnabled(false);
    QHeaderView *header = list->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Set before the widths, because Qt holds sections to the minimum and could widen the narrow
    // columns.
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < listboxrows::kColumnCount; ++c)
        list->setColumnWidth(c, listboxrows::columnWidths().at(c));
    // Hidden from view only: appendRow can fill this column and rowTexts still returns it, so the
    // print layout receives it.
    list->setColumnHidden(listboxrows::kColumnCount - 1, true);
    // Mouse presses arrive at the viewports, not at the table or header around them, so the filter
    // is needed there too.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
}

PairingWindow *PairingWindow::findOpen(const QString &name)
{
    // Other kinds of window can bear the same title; the cast passes over them.
    for (QWidget *w : openpairing::windowsTitled(name)) {
        if (auto *window = qobject_cast<PairingWindow *>(w))
            return window;
    }
    return nullptr;
}

bool PairingWindow::ListBox3_MouseDown(int /*x*/, int y) const
{
    // The edge belongs to the headings: 20 is swallowed, 21 goes to the list.
    return y <= kHeadingHeight;
}

bool PairingWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a double click arrives as MouseButtonDblClick instead, so both types are
    // caught.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *press = static_cast<QMouseEvent *>(event);
        if (widget) {
            // Each watched widget counts y from its own top. A press at 5 in the rows' viewport
            // would pass for one on the headings; mapped to the list it becomes 5 plus the
            // viewport's offset below the list's top.
            const QPoint inList = widget->mapTo(m_listBox3, press->position().toPoint());
            if (ListBox3_MouseDown(inList.x(), inList.y()))
                return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PairingWindow::refreshHandOffButtons()
{
    m_exportToical->setEnabled(pairinghandoff::canExport());
    m_ffdoPushButton->setEnabled(pairinghandoff::canCopyFFDO());
}

void PairingWindow::showEvent(QShowEvent *event)
{
    refreshHandOffButtons();
    QMainWindow::showEvent(event);
}

void PairingWindow::CloseButton1_Action()
{
    close();
}

void PairingWindow::PrintPushButton_Action()
{
    // Prints what the table holds rather than asking the pairing again. The lambda refers to this
    // local list, so it must run before print returns.
    const QList<QStringList> rows = rowTexts();
    pairingprinter::print(
        this,
        [this, &rows](const pairingprintout::PageMetrics &page) {
            return listboxprintout::layout(rows, pairingNumber, page);
        },
        pairingprinter::courierFont());
}

void PairingWindow::exportToical_Action()
{
    // The building of events is passed as a step to run, so that the check for a calendar can come
    // first.
    pairinghandoff::calendarButton([this] { pairingCalendarEvents(); });
}

void PairingWindow::pairingCalendarEvents()
{
    pairinghandoff::pairingCalendarEvents(pairingNumber, pairingStartDate, currentPairing(),
                                          iCalPairingSummary, iCalPairingEventDate);
}

std::shared_ptr<Trips> PairingWindow::currentPairing() const
{
    // The result is null when the month lacks the name and nothing has been displayed yet.
    const TripsRef inMonth = mainWindowMonth().find(pairingNumber);
    return inMonth ? inMonth : trip;
}

void PairingWindow::FFDOPushButton_Action()
{
    pairinghandoff::ffdoButton(pairingNumber, pairingStartDate.has_value());
}

void PairingWindow::appendRow(const QStringList &cells)
{
    const int row = m_listBox3->rowCount();
    m_listBox3->insertRow(row);
    // Cells past the last column are dropped. With fewer cells the remaining columns get no item,
    // which rowTexts reads as empty text.
    for (int c = 0; c < cells.size() && c < listboxrows::kColumnCount; ++c) {
        auto *item = new QTableWidgetItem(cells.at(c));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (const std::optional<QColor> colour = listboxrows::cellColour(cells, c))
            item->setForeground(*colour);
        // The table takes ownership of the item.
        m_listBox3->setItem(row, c, item);
    }
}

void PairingWindow::displayPairing(const std::shared_ptr<Trips> &pairing,
                                   const std::optional<velk::Date> &startDate)
{
    if (!pairing)
        return;
    trip = pairing;
    // Without a start date the stored one stays, while the rows below are built from the argument
    // alone.
    if (startDate)
        pairingStartDate = *startDate;
    // Title and name are set before the rows, so if building the rows raises, the window already
    // goes by the new pairing's name.
    setWindowTitle(pairing->Trip());
    pairingNumber = pairing->Trip();
    for (const QStringList &row : listboxrows::rows(*pairing, startDate))
        appendRow(row);
}

QList<QStringList> PairingWindow::rowTexts() const
{
    QList<QStringList> out;
    for (int r = 0; r < m_listBox3->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_listBox3->columnCount(); ++c) {
            const QTableWidgetItem *item = m_listBox3->item(r, c);
            row.append(item ? item->text() : QString());
        }
        out.append(row);
    }
    return out;
}

QString PairingWindow::formatDate(const velk::Date &date)
{
    // The leading zeros keep dates apart: 11 January gives "0111" and 1 November "1101", where
    // bare numbers would give "111" for both.
    return velk::format(date.month(), u"00") + velk::format(date.day(), u"00");
}
