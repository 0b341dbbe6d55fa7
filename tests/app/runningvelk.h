#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velktest {

// A bound on each wait for a Velk of its own, never reached when it works.
constexpr int kBound = 60000;

// A Velk of the endfromoutside program on a profile of its own, doing one
// piece of work.
class RunningVelk
{
public:
    // `answer`: how its questions are answered (see endfromoutside.cpp);
    // `windowBound`: how long its window's thread may do nothing while a
    // request to end waits for it, when not 0; `adjust` changes its
    // environment; `inChild` runs in the new process before the program
    // starts (only calls a signal handler may make).
    RunningVelk(const QString &profile, const QString &work, const QString &answer = {},
                std::chrono::milliseconds windowBound = {},
                const std::function<void(QProcessEnvironment &)> &adjust = {},
                const std::function<void()> &inChild = {});
    ~RunningVelk();
    RunningVelk(const RunningVelk &) = delete;
    RunningVelk &operator=(const RunningVelk &) = delete;

    // The first line it printed that starts with `start`; empty when it
    // printed none before it ended or the bound ran out.
    QString waitForLine(const QString &start);
    // Chooses the menu item `item` in it, as the pilot does.
    void choose(const QString &item);
    qint64 pid() const { return m_process.processId(); }
    // Whether it still runs (it did not end of itself).
    bool running() { return !m_process.waitForFinished(0); }
    void send(int signal);
    // Whether it ended, within the bound, as a program ends well.
    bool endedWell();
    // Its exit code once it ended by itself within `bound`; nothing when it
    // did not.
    std::optional<int> endedWithin(std::chrono::milliseconds bound);
    // What it printed so far, for a failure's message.
    std::string printed() const { return m_printed.join(u'\n').toStdString(); }
    // The lines it printed to standard output since the last look.
    QStringList restOfLines();
    // What it wrote to standard error since the last look.
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QStringList m_printed;
};

// Runs until the condition holds or the bound runs out.
bool within(const std::function<bool()> &condition);

} // namespace velktest
