// The pairing finder: a pairing picked or typed opens in its window, and the
// lines that fly it are offered in the popup below.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "text/textvalue.h"
#include "widgets/messages.h"

void MainWindow::connectPairingFinder()
{
    // Choosing a row of the list searches, and so does Return in the box
    // (taken before the box sees it, so that one press searches once);
    // typing alone does not. The keys go to the box itself, which hands
    // them to its field directly, so the box is the one watched.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1_Change(); });
    ComboBox1->installEventFilter(this);
    // Qt's box takes the row that the typed text names when editing ends
    // (on leaving the box, or as its list opens) and reports it as chosen:
    // leaving the box must search for nothing.
    disconnect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, ComboBox1, nullptr);
    connect(PairingOnLinesPopup, &QComboBox::activated, this,
            [this] { PairingOnLinesPopup_Change(); });
}

void MainWindow::pairingNumberInComboBox()
{
    // A refill chooses nothing: no search runs.
    const QSignalBlocker quiet(ComboBox1);
    QStringList names;
    names.reserve(m_month->AllTrips.count());
    for (qsizetype i = 0; i < m_month->AllTrips.count(); ++i)
        names.append(m_month->AllTrips.valueAt(i)->Trip());
    // The finder lists every pairing of the month: its rows are the
    // pairings' own names, not an item object and a copy per row.
    auto *rows = qobject_cast<QStringListModel *>(ComboBox1->model());
    if (!rows) {
        rows = new QStringListModel(ComboBox1);
        ComboBox1->setModel(rows);
    }
    rows->setStringList(names);
    ComboBox1->setCurrentIndex(-1);
}

void MainWindow::ComboBox1_Change()
{
    findPairing(ComboBox1->currentText());
}

bool MainWindow::ComboBox1_KeyDown(const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    comboBoxReturn();
    return true;
}

void MainWindow::comboBoxReturn()
{
    findPairing(ComboBox1->currentText());
}

void MainWindow::findPairing(const QString &name)
{
    loadPairingStyleGrid(name, std::nullopt);
    const QSignalBlocker quiet(PairingOnLinesPopup);
    PairingOnLinesPopup->clear();
    const QStringList lines = linesFlying(name);
    PairingOnLinesPopup->addItems(lines);
    PairingOnLinesPopup->setCurrentIndex(-1);
}

QStringList MainWindow::linesFlying(const QString &pairing) const
{
    QStringList numbers;
    if (pairing.isEmpty())
        return numbers;
    for (const auto &line : std::as_const(m_month->AllLines)) {
        for (const QString &name : std::as_const(line->myPairings)) {
            if (!velk::sameText(name, pairing))
                continue;
            const QString number = velk::format(line->myLineNumber, u"#");
            if (!numbers.contains(number, Qt::CaseInsensitive))
                numbers.append(number);
        }
    }
    return numbers;
}

void MainWindow::loadPairingStyleGrid(const QString &name, std::optional<velk::Date> start)
{
    if (name.isEmpty())
        return;
    if (!m_month->AllTrips.hasKey(name)) {
        velk::Messages::msgBox(QStringLiteral("Pairing ") + name + QStringLiteral(" not found!"));
        return;
    }
    if (showPairingWindow)
        showPairingWindow(m_month->AllTrips.lookup(name)->Trip(), start);
}

void MainWindow::PairingOnLinesPopup_Change()
{
    const QString text = PairingOnLinesPopup->currentText();
    // The line is the pilot's choice, as a click is: the list shows it,
    // whatever edit came before.
    m_lineList->clearClickFlags();
    for (int row = 0; row < ListBox1->ListCount(); ++row)
        ListBox1->setSelected(row, false);
    for (int column = 0; column < ListBox1->ColumnCount(); ++column) {
        if (!velk::sameText(ListBox1->Heading(column), u"Line"))
            continue;
        for (int row = 0; row < ListBox1->ListCount(); ++row) {
            if (!velk::sameText(ListBox1->Cell(row, column), text))
                continue;
            ListBox1->setSelected(row, true);
            ListBox1->setCursorRow(row);
            ListBox1->setScrollPosition(row);
            ListBox1->setFocus();
        }
    }
}
