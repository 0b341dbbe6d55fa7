#pragma once

// What a fresh process costs: the benchmarks time warm runs in one process,
// which leave their memory to the next; a pilot's first run pays its peak
// memory and page faults in a new one.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QList>

namespace velkbench {

// The process's peak resident memory in KiB, as the kernel keeps it.
inline long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs this program anew with `arguments` and answers what it printed, its
// figures, when it ended well; empty otherwise.
inline QByteArray runFresh(const QList<QByteArray> &arguments)
{
    const QByteArray self =
        QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    int channel[2];
    if (self.isEmpty() || pipe(channel) != 0)
        return {};
    std::vector<char *> argv{const_cast<char *>(self.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        close(channel[1]);
        execv(self.constData(), argv.data());
        _exit(127);
    }
    close(channel[1]);
    QByteArray out;
    char buffer[256];
    for (ssize_t n; child > 0 && (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    close(channel[0]);
    int status = 1;
    if (child > 0)
        waitpid(child, &status, 0);
    return status == 0 ? out.trimmed() : QByteArray();
}

} // namespace velkbench
