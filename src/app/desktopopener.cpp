#include "desktopopener.h"

#include <signal.h>
#include <utility>

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace velk {

namespace {

std::chrono::milliseconds s_watch{10000};

} // namespace

std::chrono::milliseconds setOpenerWatch(std::chrono::milliseconds watch)
{
    return std::exchange(s_watch, watch);
}

void openWithDesktop(const QUrl &url, std::function<void()> couldNot)
{
    // Qt would start the opener detached and answer as soon as it ran: an
    // opener that then finds no program for the address would leave the
    // pilot without a word. So Velk starts it and hears how it ends.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            couldNot();
        return;
    }
    // Nothing owns it: it goes when the opener ends, and an opener still
    // running when Velk ends (a browser it keeps in the foreground) is left
    // running, as any program the pilot started.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QString::fromUtf8(url.toEncoded())});
    // Qt starts it without running the fork handlers, so what they give a
    // program Velk starts is given here: the requests to end, which every
    // thread of Velk holds blocked, unblocked, and standard input, output
    // and error from /dev/null, so that nothing of a terminal Velk left
    // reaches it (the pilot hears of a failure from Velk itself).
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] {
        sigset_t none;
        sigemptyset(&none);
        ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    });
    const QDeadlineTimer watched(s_watch);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, couldNot](QProcess::ProcessError error) {
                         // A start that failed ends nothing: no finished follows.
                         if (error != QProcess::FailedToStart)
                             return;
                         couldNot();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, couldNot, watched](int status, QProcess::ExitStatus how) {
                         if ((how == QProcess::CrashExit || status != 0) && !watched.hasExpired())
                             couldNot();
                         process->deleteLater();
                     });
    process->start();
}

} // namespace velk
