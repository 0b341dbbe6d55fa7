// The pilot's hand edits of the bid order on the line list of a generated
// month of 1,000 lines, offscreen: each edit from the start of the command
// to the list showing its result (rows refilled, "Ord" renumbered,
// selection restored). Confirmations are answered "yes" at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "benchmonth.h"
#include "bidorder/bidordereditor.h"
#include "framework/messages.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "linepass.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

namespace {

struct GeneratedMonth
{
    GeneratedMonth()
    {
        velkbench::readMonth(month, package.folder);
        velktest::runLineMethods(month);
    }

    velkbench::GeneratedPackage package;
    BidMonth month;
};

GeneratedMonth &generated()
{
    static GeneratedMonth month;
    return month;
}

// The list of the month in the default columns, 50 lines locked at the top
// and 50 at the bottom, shown, with the editor on it.
struct EditedList
{
    EditedList() : lineList(list, generated().month), editor(lineList)
    {
        prefsModule::myColumnsDesiredListCount = 0;
        VelkGlobals::sortSortItems.clear();
        BidMonth &month = generated().month;
        for (const auto &line : std::as_const(month.AllLines))
            line->myLock.clear();
        for (int i = 0; i < 50; ++i) {
            month.AllLines[i]->myLock = QStringLiteral("L");
            month.AllLines[month.AllLines.size() - 1 - i]->myLock = QStringLiteral("B");
        }
        month.sortOrder.clear();
        list.resize(600, 600);
        list.show();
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

void BM_LockTopLines(benchmark::State &state)
{
    EditedList edited;
    edited.list.setListIndex(400);
    for (auto _ : state) {
        edited.editor.lockTopLines();
        state.PauseTiming();
        edited.editor.unlockTopLines();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LockTopLines)->Unit(benchmark::kMillisecond);

void BM_LockBottomLines(benchmark::State &state)
{
    EditedList edited;
    edited.list.setListIndex(400);
    for (auto _ : state) {
        edited.editor.lockBottomLines();
        state.PauseTiming();
        edited.editor.unlockBottomLines();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LockBottomLines)->Unit(benchmark::kMillisecond);

void BM_UnlockTopLines(benchmark::State &state)
{
    EditedList edited;
    edited.list.setListIndex(900);
    for (auto _ : state) {
        state.PauseTiming();
        edited.editor.lockTopLines();
        state.ResumeTiming();
        edited.editor.unlockTopLines();
    }
}
BENCHMARK(BM_UnlockTopLines)->Unit(benchmark::kMillisecond);

void BM_UnlockBottomLines(benchmark::State &state)
{
    EditedList edited;
    edited.list.setListIndex(100);
    for (auto _ : state) {
        state.PauseTiming();
        edited.editor.lockBottomLines();
        state.ResumeTiming();
        edited.editor.unlockBottomLines();
    }
}
BENCHMARK(BM_UnlockBottomLines)->Unit(benchmark::kMillisecond);

// A step down and back up, as two edits.
void BM_MoveDownAndUp(benchmark::State &state)
{
    EditedList edited;
    edited.list.setListIndex(500);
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

void BM_TrashLines(benchmark::State &state)
{
    EditedList edited;
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        edited.selectSpread(count);
        state.ResumeTiming();
        edited.editor.trashLine();
    }
}
BENCHMARK(BM_TrashLines)->Arg(1)->Arg(10)->Arg(100)->Arg(880)->Unit(benchmark::kMillisecond);

void BM_MoveToTop(benchmark::State &state)
{
    EditedList edited;
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        edited.selectSpread(count);
        state.ResumeTiming();
        edited.editor.moveToTop();
    }
}
BENCHMARK(BM_MoveToTop)->Arg(1)->Arg(10)->Arg(100)->Arg(880)->Unit(benchmark::kMillisecond);

// Selected lines moved to a row by a right-click on it, as the pilot does it.
void BM_MoveToClickedRow(benchmark::State &state)
{
    EditedList edited;
    QWidget *viewport = edited.list.viewport();
    const auto count = static_cast<int>(state.range(0));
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
    const QByteArray root = profile.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    velk::Messages::startCapture();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
