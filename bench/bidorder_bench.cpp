// The pilot's hand edits of the bid order on the line list of a generated
// month (VELK_BENCH_LINES lines), offscreen: each edit from the start of the command
// to the list showing its result (rows refilled, "Ord" renumbered,
// selection restored). Confirmations are answered "yes" at once.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "bidorder/bidordereditor.h"
#include "computedmonth.h"
#include "guiprofile.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

BidMonth &generatedMonth()
{
    static velkbench::ComputedMonth computed;
    return computed.month;
}

// The list of the month in the default columns, 50 lines locked at the top
// and 50 at the bottom, shown, with the editor on it.
struct EditedList
{
    EditedList() : lineList(list, generatedMonth()), editor(lineList)
    {
        list.resize(600, 600);
        list.show();
        refill();
    }

    // The list as it was first filled: the locks above and a new order.
    void refill()
    {
        prefsModule::myColumnsDesiredListCount = 0;
        VelkGlobals::sortSortItems.clear();
        BidMonth &month = generatedMonth();
        for (const auto &line : std::as_const(month.AllLines))
            line->myLock.clear();
        for (int i = 0; i < 50; ++i) {
            month.AllLines[i]->myLock = QStringLiteral("L");
            month.AllLines[month.AllLines.size() - 1 - i]->myLock = QStringLiteral("B");
        }
        month.sortOrder.clear();
        lineList.loadList1A();
        QApplication::processEvents();
    }

    // Selects count rows spread evenly over the free middle of the list, as
    // one selection (a pilot's Ctrl-clicks one by one take longer than any edit).
    void selectSpread(int count)
    {
        list.setListIndex(-1);
        const int first = 60;
        const int span = list.ListCount() - 120;
        QItemSelection selection;
        for (int i = 0; i < count; ++i) {
            const QModelIndex row = list.model()->index(first + i * span / count, 0);
            selection.select(row, row);
        }
        list.selectionModel()->select(selection,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    BrixListbox list;
    LineList lineList;
    BidOrderEditor editor;
};

void sendMouse(QWidget *viewport, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

using Command = void (BidOrderEditor::*)();

// A lock command from a selected row (given in thousandths of the list);
// before each run, untimed, the command that undoes it.
void BM_LockCommand(benchmark::State &state, Command command, Command undo, int selectedPerMille)
{
    EditedList edited;
    edited.list.setListIndex(edited.list.ListCount() * selectedPerMille / 1000);
    for (auto _ : state) {
        state.PauseTiming();
        (edited.editor.*undo)();
        state.ResumeTiming();
        (edited.editor.*command)();
    }
}
BENCHMARK_CAPTURE(BM_LockCommand, LockTopLines, &BidOrderEditor::lockTopLines,
                  &BidOrderEditor::unlockTopLines, 400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LockCommand, LockBottomLines, &BidOrderEditor::lockBottomLines,
                  &BidOrderEditor::unlockBottomLines, 400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LockCommand, UnlockTopLines, &BidOrderEditor::unlockTopLines,
                  &BidOrderEditor::lockTopLines, 900)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LockCommand, UnlockBottomLines, &BidOrderEditor::unlockBottomLines,
                  &BidOrderEditor::lockBottomLines, 100)
    ->Unit(benchmark::kMillisecond);

// A step down and back up, as two edits.
void BM_MoveDownAndUp(benchmark::State &state)
{
    EditedList edited;
    edited.list.setListIndex(edited.list.ListCount() / 2);
    for (auto _ : state) {
        edited.editor.moveDown();
        edited.editor.moveUp();
    }
    state.counters["edits"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MoveDownAndUp)->Unit(benchmark::kMillisecond);

// A row dragged with the mouse from the middle towards the top, dropped.
void BM_DragOneRow(benchmark::State &state)
{
    EditedList edited;
    QWidget *viewport = edited.list.viewport();
    for (auto _ : state) {
        state.PauseTiming();
        const int row = edited.list.ScrollPosition() + 10;
        edited.list.setListIndex(row);
        const QPoint start(10, edited.list.rowRect(row).center().y());
        const QPoint drop(40, edited.list.rowRect(row - 6).top() + 1);
        state.ResumeTiming();
        sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, QPoint(40, start.y()), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, drop, Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, drop, Qt::LeftButton, Qt::NoButton);
    }
}
BENCHMARK(BM_DragOneRow)->Unit(benchmark::kMillisecond);

// Spread selections of state.range(0) lines (at most the free middle of the
// list), each edited by one command; with fresh, from the list as first
// filled each time.
void runEdit(benchmark::State &state, Command edit, bool fresh = false)
{
    EditedList edited;
    const auto count = std::min(static_cast<int>(state.range(0)), edited.list.ListCount() - 120);
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh)
            edited.refill();
        edited.selectSpread(count);
        state.ResumeTiming();
        (edited.editor.*edit)();
    }
}

// Each trash starts from the list as first filled: once a selection is
// trashed, trashing the same rows again does almost nothing, and the untimed
// selection would be nearly all of a run that never ends.
void BM_TrashLines(benchmark::State &state)
{
    runEdit(state, &BidOrderEditor::trashLine, true);
}
BENCHMARK(BM_TrashLines)->Arg(1)->Arg(10)->Arg(100)->Arg(880)->Unit(benchmark::kMillisecond);

void BM_MoveToTop(benchmark::State &state)
{
    runEdit(state, &BidOrderEditor::moveToTop);
}
BENCHMARK(BM_MoveToTop)->Arg(1)->Arg(10)->Arg(100)->Arg(880)->Unit(benchmark::kMillisecond);

// Selected lines moved to a row by a right-click on it, as the pilot does it.
void BM_MoveToClickedRow(benchmark::State &state)
{
    EditedList edited;
    QWidget *viewport = edited.list.viewport();
    const auto count = std::min(static_cast<int>(state.range(0)), edited.list.ListCount() - 120);
    for (auto _ : state) {
        state.PauseTiming();
        edited.selectSpread(count);
        edited.list.setScrollPosition(0);
        int target = 3;
        while (edited.list.Selected(target))
            ++target;
        const QPoint at(10, edited.list.rowRect(target).center().y());
        state.ResumeTiming();
        sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
}
BENCHMARK(BM_MoveToClickedRow)->Arg(1)->Arg(10)->Arg(100)->Arg(880)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    guiprofile::use(profile);
    QApplication application(argc, argv);
    velk::Messages::startCapture();
    return guiprofile::runBenchmarks(argc, argv);
}
