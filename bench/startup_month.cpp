// The program's start-up on a generated month in a fresh process, as the
// pilot meets it: the application with its requests to end taken, its
// settings naming the month, the main window opening the package and the
// line list painted, offscreen. Each run is a new process; it reports its
// time from main to the painted list, its peak memory (VmHWM) and its minor
// and major page faults.
//
//   startup_month [--runs N] [--profile DIR] [--root-and-pilot] [LINES ...]
//
// The month has VELK_BENCH_LINES lines (1,000 by default) unless sizes are
// given; several sizes run in turns, so that they meet the same machine, and
// the last one is compared with the first. With --root-and-pilot (run as
// root), each size starts in turns as root on root's own profile, where
// every way Velk opens is judged, and as the pilot (the user 65534) on his,
// where none is, and root's time is compared with the pilot's: it should
// be within 10%. --profile keeps each size's
// profile in DIR/LINES, so that one start-up can be run under a profiler:
//   HOME=DIR/4000 XDG_CONFIG_HOME=DIR/4000/config XDG_DATA_HOME=DIR/4000/data
//   QT_QPA_PLATFORM=offscreen heaptrack startup_month --child
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/app.h"
#include "app/endrequests.h"
#include "app/heap.h"
#include "app/programparts.h"
#include "app/version.h"
#include "benchmonth.h"
#include "disk/files.h"
#include "freshprocess.h"
#include "guiprofile.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "packagegen.h"
#include "playspilot.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kChild = "--child";

// Notes the first paint of the line list once it holds rows.
class PaintWatch final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            MainWindow *main = MainWindow::openInstance();
            if (main && watched == main->ListBox1->viewport() && main->ListBox1->ListCount() > 0)
                painted = true;
        }
        return false;
    }
};

// One start-up, in this process: main's steps (with the messages captured,
// where main shows them in boxes), then the events until the list is
// painted. Prints one line of figures.
int runChild(int argc, char **argv, Clock::time_point start)
{
    // The offscreen platform's notes (no raise, no size hints) are not the
    // program's: only the figures are printed.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    EndRequests::holdSignals();
    velk::keepFreedMemoryForReuse();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    QApplication::setApplicationVersion(velk::versionText());
    // A message would wait for an answer nobody gives: it ends the run instead.
    velk::Messages::startCapture();
    PaintWatch watch;
    qtApplication.installEventFilter(&watch);
    // The requests to end are taken as the program takes them.
    EndRequests endRequests;
    endRequests.endAtOnceFromNowOn();
    app application;
    installProgramParts(application);
    application.Event_Open();
    endRequests.followWork([&application] { return application.pilotsWorkUnsaved(); });
    const auto limit = Clock::now() + std::chrono::seconds(60);
    while (!watch.painted && velk::Messages::takeShown().isEmpty() && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!watch.painted) {
        std::fprintf(stderr, "startup_month: the month's list was never painted\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d %.1f %ld %ld %ld\n", MainWindow::openInstance()->ListBox1->ListCount(), ms,
                velkbench::peakKiB(), usage.ru_minflt, usage.ru_majflt);
    std::fflush(stdout);
    return 0;
}

// A profile whose data root holds a generated month of the given size and
// whose settings name it, as after the pilot's last session.
struct Profile
{
    Profile(int lines, const QString &keepIn, bool pilot = false) : lines(lines), pilot(pilot)
    {
        if (!keepIn.isEmpty()) {
            kept = keepIn + u'/' + QString::number(lines) + (pilot ? "-pilot" : "");
            QDir().mkpath(kept);
        }
        qputenv("VELK_BENCH_LINES", QByteArray::number(lines));
        guiprofile::use(path());
        const PackageGen::Package package = PackageGen::generate(velkbench::benchOptions());
        QDir().mkpath(velk::dataRoot());
        if (const auto failure = PackageGen::writePackage(package, velk::dataRoot()))
            qFatal("%s", qPrintable(*failure));
        app application;
        application.loadSettings();
        application.prefs->root().SetString(QStringLiteral("lastBidFileOpened"), package.packageId);
        prefsModule::myLastBidFileOpened = package.packageId;
        prefsModule::savePrefs(*application.prefs);
        environment = QProcessEnvironment::systemEnvironment();
        // His profile, all of it.
        if (pilot)
            velkbench::PlaysPilot(true, path());
    }

    QString path() const { return kept.isEmpty() ? dir.path() : kept; }

    int lines;
    bool pilot;
    QTemporaryDir dir;
    QString kept;
    QProcessEnvironment environment;
};

struct Figures
{
    double ms = 0;
    long peakKiB = 0;
    long minorFaults = 0;
    long majorFaults = 0;
};

Figures runOnce(const Profile &profile)
{
    QProcess child;
    child.setProcessEnvironment(profile.environment);
    // The pilot's start is his process from its first step.
    if (profile.pilot)
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 ||
                ::setresgid(velkbench::kPilot, velkbench::kPilot, velkbench::kPilot) != 0 ||
                ::setresuid(velkbench::kPilot, velkbench::kPilot, velkbench::kPilot) != 0)
                ::_exit(126);
        });
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChild)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        qFatal("startup_month: a start-up on %d lines failed", profile.lines);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5 || fields[0].toInt() != profile.lines)
        qFatal("startup_month: the month of %d lines did not open whole", profile.lines);
    return {fields[1].toDouble(), fields[2].toLong(), fields[3].toLong(), fields[4].toLong()};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

int runParent(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApplication(argc, argv);
    velk::Messages::startCapture();
    int runs = 5;
    bool rootAndPilot = false;
    QString keepIn;
    QList<int> sizes;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--profile") && i + 1 < arguments.size())
            keepIn = QDir(arguments[++i]).absolutePath();
        else if (arguments[i] == QLatin1String("--root-and-pilot"))
            rootAndPilot = true;
        else if (arguments[i].toInt() > 0)
            sizes.append(std::min(arguments[i].toInt(), PackageGen::kMaxPairings / 3));
    }
    if (sizes.isEmpty())
        sizes.append(velkbench::benchLines());

    if (rootAndPilot && ::geteuid() != 0)
        qFatal("startup_month: only root may start as root and as the pilot");
    std::vector<std::unique_ptr<Profile>> profiles;
    for (const int lines : sizes) {
        profiles.push_back(std::make_unique<Profile>(lines, keepIn));
        if (rootAndPilot)
            profiles.push_back(std::make_unique<Profile>(lines, keepIn, true));
    }
    QList<QList<Figures>> figures(qsizetype(profiles.size()));
    for (int run = 0; run < runs; ++run) {
        for (size_t s = 0; s < profiles.size(); ++s)
            figures[static_cast<qsizetype>(s)].append(runOnce(*profiles[s]));
    }

    std::printf("%8s %6s %10s %10s %12s %12s %12s\n", "lines", "as", "best ms", "median ms",
                "peak MiB", "minor flt", "major flt");
    QList<double> best;
    for (qsizetype s = 0; s < qsizetype(profiles.size()); ++s) {
        QList<double> times;
        long peak = 0;
        long minor = 0;
        long major = 0;
        for (const Figures &f : std::as_const(figures[s])) {
            times.append(f.ms);
            peak = std::max(peak, f.peakKiB);
            minor = std::max(minor, f.minorFaults);
            major = std::max(major, f.majorFaults);
        }
        best.append(*std::min_element(times.cbegin(), times.cend()));
        const Profile &profile = *profiles[size_t(s)];
        std::printf("%8d %6s %10.1f %10.1f %12.1f %12ld %12ld\n", profile.lines,
                    profile.pilot ? "pilot" : (::geteuid() == 0 ? "root" : "user"), best.last(),
                    median(times), static_cast<double>(peak) / 1024.0, minor, major);
        if (profile.pilot)
            std::printf("best time as root over as the pilot at %d lines: %.2fx\n", profile.lines,
                        best[s - 1] / best[s]);
    }
    const int perSize = rootAndPilot ? 2 : 1;
    if (sizes.size() > 1)
        std::printf("best time at %d lines over %d lines: %.2fx\n", sizes.last(), sizes.first(),
                    best[best.size() - perSize] / best.first());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Clock::time_point start = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], kChild) == 0)
        return runChild(argc, argv, start);
    return runParent(argc, argv);
}
