// Start-up to the first window shown: the application object with its menu
// bar, the settings file opened (or created at first start) and loaded into
// the globals, and the main window built and shown. Runs offscreen in a
// throw-away profile.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "app/app.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "guiprofile.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

void startOnce(benchmark::State &state, bool firstStart)
{
    const QString settings = velk::preferencesFolder() + QStringLiteral("/Velk.plist");
    for (auto _ : state) {
        state.PauseTiming();
        prefsModule::resetToInitialValues();
        if (firstStart)
            QFile::remove(settings);
        state.ResumeTiming();

        auto application = std::make_unique<app>();
        application->Event_Open();
        QWidget *first = application->windows().frontWindow();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(first);

        state.PauseTiming();
        if (!first || !first->isVisible())
            state.SkipWithError("no first window");
        guiprofile::closeEverything();
        application.reset();
        velk::Messages::takeShown();
        state.ResumeTiming();
    }
}

void BM_FirstStart(benchmark::State &state)
{
    startOnce(state, true);
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

void BM_StartWithSettings(benchmark::State &state)
{
    startOnce(state, false);
}
BENCHMARK(BM_StartWithSettings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    guiprofile::use(profile);
    // The cold start, once: the toolkit's own start-up (platform, fonts,
    // style) comes on top of the program's, as when the pilot starts it.
    QElapsedTimer cold;
    cold.start();
    QApplication qtApplication(argc, argv);
    velk::Messages::startCapture();
    {
        auto application = std::make_unique<app>();
        application->Event_Open();
        QCoreApplication::processEvents();
        std::fprintf(stderr, "Cold start to the first window shown: %.1f ms\n",
                     static_cast<double>(cold.nsecsElapsed()) / 1e6);
        guiprofile::closeEverything();
    }

    return guiprofile::runBenchmarks(argc, argv);
}
