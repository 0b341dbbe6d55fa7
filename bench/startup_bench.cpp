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
#include "framework/files.h"
#include "framework/messages.h"
#include "settings/prefsmodule.h"

namespace {

void closeEverything()
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (!w->parentWidget())
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
        closeEverything();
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
    const QByteArray root = profile.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    QDir().mkpath(profile.path() + QStringLiteral("/config"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
        closeEverything();
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
