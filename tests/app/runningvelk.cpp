/*
 * Runs the endfromoutside program as a child process and lets a test drive it through its standard
 * input, standard output and signals. The constructor settles environment, channels and arguments
 * before it starts the child, and the destructor kills a child that still runs. Both line readers
 * take from the same output buffer, so a line read by one is gone for the other, though each is
 * also kept in the printed record.
 */
#include "runningvelk.h"

#include <algorithm>
#include <signal.h>

#include <QDeadlineTimer>
#include <QThread>

#include "processprofile.h"

namespace velktest {

RunningVelk::RunningVelk(const QString &profile, const QString &work, const QString &answer,
                         std::chrono::milliseconds windowBound,
                         const std::function<void(QProcessEnvironment &)> &adjust,
                         const std::function<void()> &inChild)
{
    QProcessEnvironment environment = profileEnvironment(profile);
    if (windowBound.count() > 0)
        environment.insert(QStringLiteral("ENDFROMOUTSIDE_WINDOW_BOUND_MS"),
                           QString::number(windowBound.count()));
    // Runs after the window bound is set, so `adjust` sees that value and can replace it.
    if (adjust)
        adjust(environment);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
    if (inChild)
        m_process.setChildProcessModifier(inChild);
    QStringList arguments{work};
    // With no answer, the program gets the work as its single argument rather than an empty second
    // one.
    if (!answer.isEmpty())
        arguments.append(answer);
    m_process.start(QStringLiteral(VELK_ENDFROMOUTSIDE), arguments);
    m_process.waitForStarted();
}

RunningVelk::~RunningVelk()
{
    // The wait after the kill lets the child be reaped before its QProcess is destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString RunningVelk::waitForLine(const QString &start)
{
    QDeadlineTimer bound(kBound);
    for (;;) {
        // Drains the buffered lines before looking at the process state, so a line printed just
        // before the end is still found. Lines passed over on the way are not offered again.
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            m_printed.append(line);
            if (line.startsWith(start))
                return line;
        }
        if (bound.hasExpired() || m_process.state() != QProcess::Running)
            return {};
        m_process.waitForReadyRead(int(std::max<qint64>(bound.remainingTime(), 1)));
    }
}

void RunningVelk::choose(const QString &item)
{
    m_process.write((item + u'\n').toUtf8());
    // QProcess only buffers a write; waiting here sends it without an event loop.
    m_process.waitForBytesWritten(kBound);
}

// Without the check, number 0 would make kill signal the test's own process group.
void RunningVelk::send(int signal)
{
    // A process that has ended has no number: none gets the signal.
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), signal);
}

bool RunningVelk::endedWell()
{
    return m_process.waitForFinished(kBound) && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}

std::optional<int> RunningVelk::endedWithin(std::chrono::milliseconds bound)
{
    // A timeout and a crash both give nothing; an exit with code 3 gives 3.
    if (!m_process.waitForFinished(int(bound.count())) ||
        m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

QStringList RunningVelk::restOfLines()
{
    QStringList lines;
    while (m_process.canReadLine())
        lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
    // Whatever is left has no newline yet; it is taken as a line unless blank.
    const QByteArray last = m_process.readAll().trimmed();
    if (!last.isEmpty())
        lines.append(QString::fromUtf8(last));
    m_printed.append(lines);
    return lines;
}

bool within(const std::function<bool()> &condition)
{
    QDeadlineTimer bound(kBound);
    // The condition is tested before the bound, so it gets one more try after the last sleep. No
    // events are processed between tries.
    while (!condition()) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace velktest
