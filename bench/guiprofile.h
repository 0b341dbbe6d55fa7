#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include "benchrun.h"
#include "heapsetting.h"

// What the benchmarks of windows share: a throw-away profile, offscreen.
namespace guiprofile {

// Points HOME and the XDG folders at the profile and runs offscreen unless
// told otherwise; call before the QApplication exists.
inline void use(const QString &profile)
{
    const QByteArray root = profile.toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    QDir().mkpath(profile + QStringLiteral("/config"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void use(const QTemporaryDir &profile)
{
    use(profile.path());
}

// Closes every window through its close sequence and deletes it.
inline void closeEverything()
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (!w->parentWidget())
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using velkbench::runBenchmarks;

} // namespace guiprofile
