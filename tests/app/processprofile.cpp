/*
 * Sets up what a test needs to run Velk as a separate process: a profile on disk with a generated
 * month in it, the environment that leads the process there, and settings that name the local
 * servers. The functions hand on through the profile path and keep no state between them.
 * prepareDemoMonth fills the profile, monthOnDisk calls it and then moves the month onto a mounted
 * disk, and profileEnvironment and useLocalServices rely on the same "config" folder below that
 * path. Those that return a path answer an empty string when a step fails.
 */
#include "processprofile.h"

#include <sys/stat.h>

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "demoprofile.h"
#include "downloads/ftpserver.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "support/fusedisk.h"
#include "support/testsupport.h"
#include "webbidservice.h"

namespace velktest {

PackageGen::Options demoMonthPackage()
{
    const DemoProfile::BidMonth month = DemoProfile::demoMonth(QDate::currentDate());
    PackageGen::Options options;
    options.pairings = 12;
    options.lines = 8;
    options.month = month.month;
    options.year = month.year;
    return options;
}

QString prepareDemoMonth(const QString &profile, QString &failure)
{
    // The same call gives demoMonthPackage its month, so the package and the profile are made for
    // one and the same month.
    const DemoProfile::BidMonth month = DemoProfile::demoMonth(QDate::currentDate());
    const PackageGen::Package package = PackageGen::generate(demoMonthPackage());
    failure = DemoProfile::prepare(package, month.year, month.month, profile).failure;
    if (!failure.isEmpty())
        return {};
    QDir(profile + QStringLiteral("/ftp")).removeRecursively();
    return profile + QStringLiteral("/data/Velk/") + package.packageId;
}

QProcessEnvironment profileEnvironment(const QString &profile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), profile);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), profile + QStringLiteral("/data"));
    // Its run-time folder, which it makes in the profile as whoever it runs
    // as (the pilot, where it takes his identity): given none of its own, it
    // makes one in the temporary folder and leaves it there.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), profile + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return environment;
}

bool useLocalServices(const QString &profile, const WebBidService::Server &service)
{
    velk::plist settings(profile + QStringLiteral("/config/Velk.plist"));
    // A reference into the settings, so the four strings set through it are part of what Save
    // writes.
    velk::plistDict &services = settings.root().child(QStringLiteral("makerServices"));
    services.SetString(QStringLiteral("updateServerAccount"), QLatin1String(FtpServer::kUser));
    services.SetString(QStringLiteral("updateServerPassword"), QLatin1String(FtpServer::kPassword));
    services.SetString(QStringLiteral("webBidHost"), service.host());
    services.SetString(QStringLiteral("webBidCAFile"), service.certificateFile());
    settings.Save();
    return !settings.error;
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The rest of the path keeps its leading slash: from "/p/m", the file "/p/m/a/b" goes to
        // `to` + "/a/b". So `from` must not end in a slash. Folders that hold no file are not
        // copied.
        writeFile(to + path.mid(from.size()), readFile(path));
    }
}

QString monthOnDisk(const QString &profile, const FuseDisk &disk, const QByteArray &sortOrder)
{
    QString failure;
    const QString folder = prepareDemoMonth(profile, failure);
    if (!failure.isEmpty())
        return {};
    copyTree(folder, disk.path());
    // Written after the copy, so that it replaces a sort order the month brought along.
    writeFile(disk.path() + QStringLiteral("/Sort Order"), sortOrder);
    // QFile::link does not replace what is there, so the folder must go before the link can take
    // its name, and its files must be on the disk before that.
    if (!QDir(folder).removeRecursively() || !QFile::link(disk.path(), folder))
        return {};
    return folder;
}

QString programForThePilot(const QString &program, const QString &folder)
{
    const QString copy = folder + u'/' + QFileInfo(program).fileName();
    // QFile::copy does not overwrite: a second call with the same folder and program answers an
    // empty path.
    if (!QFile::copy(program, copy))
        return {};
    for (const QString &reached : {folder, copy}) {
        if (::chmod(QFile::encodeName(reached).constData(), 0755) != 0)
            return {};
    }
    return copy;
}

bool holdsSignal(qint64 pid, int signal)
{
    // The mask of its first thread, which every later thread starts with.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The mask is a hexadecimal number after the seven characters of the label, with signal n
        // at bit n - 1. For signal 15, a mask of 4000 shifted right by 14 gives 1.
        if (line.startsWith("SigBlk:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

} // namespace velktest
