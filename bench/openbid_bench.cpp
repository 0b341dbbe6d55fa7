// Opening a generated bid month (VELK_BENCH_LINES lines, three pairings a
// line): the main window's open from the package files on disk to the filled
// line list, the look at whether the pilot's work on it is unsaved, and the
// program's start-up on that month to the main window shown. Runs offscreen
// in a throw-away profile.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include "app/app.h"
#include "app/windowlist.h"
#include "benchmonth.h"
#include "disk/files.h"
#include "guiprofile.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "packagegen.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

QString writeMonth()
{
    const PackageGen::Package package = PackageGen::generate(velkbench::benchOptions());
    QDir().mkpath(velk::dataRoot());
    if (const auto failure = PackageGen::writePackage(package, velk::dataRoot()))
        qFatal("%s", qPrintable(*failure));
    return package.packageId;
}

QString &packageId()
{
    static QString id;
    return id;
}

// The settings file names the month, as after the pilot's last session.
void nameTheMonth(app &application)
{
    application.loadSettings();
    application.prefs->root().SetString(QStringLiteral("lastBidFileOpened"), packageId());
    prefsModule::myLastBidFileOpened = packageId();
    prefsModule::savePrefs(*application.prefs);
}

void BM_OpenBid(benchmark::State &state)
{
    auto application = std::make_unique<app>();
    nameTheMonth(*application);
    MainWindow *main = MainWindow::instance();
    for (auto _ : state) {
        main->openBid();
        benchmark::DoNotOptimize(main->ListBox1->ListCount());
    }
    if (main->ListBox1->ListCount() != velkbench::benchLines())
        state.SkipWithError("the list was not filled");
    velk::Messages::takeShown();
    guiprofile::closeEverything();
}
BENCHMARK(BM_OpenBid)->Unit(benchmark::kMillisecond);

// What the window's thread looks at each time it goes idle after an event
// that may have changed something: whether the open month's bid order or
// the settings hold something of the pilot's that the disk does not.
void BM_LookAtThePilotsWork(benchmark::State &state)
{
    auto application = std::make_unique<app>();
    nameTheMonth(*application);
    MainWindow *main = MainWindow::instance();
    main->openBid();
    for (auto _ : state)
        benchmark::DoNotOptimize(application->pilotsWorkUnsaved());
    if (main->ListBox1->ListCount() != velkbench::benchLines())
        state.SkipWithError("the list was not filled");
    velk::Messages::takeShown();
    guiprofile::closeEverything();
}
BENCHMARK(BM_LookAtThePilotsWork)->Unit(benchmark::kMicrosecond);

void BM_StartUpOnTheMonth(benchmark::State &state)
{
    {
        app application;
        nameTheMonth(application);
    }
    for (auto _ : state) {
        auto application = std::make_unique<app>();
        application->Event_Open();
        QWidget *first = application->windows().frontWindow();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(first);

        state.PauseTiming();
        if (MainWindow::openInstance() != first ||
            MainWindow::openInstance()->ListBox1->ListCount() != velkbench::benchLines())
            state.SkipWithError("the month did not open in the main window");
        guiprofile::closeEverything();
        application.reset();
        velk::Messages::takeShown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpOnTheMonth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    guiprofile::use(profile);
    QApplication qtApplication(argc, argv);
    velk::Messages::startCapture();
    packageId() = writeMonth();

    return guiprofile::runBenchmarks(argc, argv);
}
