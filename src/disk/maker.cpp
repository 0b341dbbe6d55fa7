#include "maker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace velk {

namespace {

// The digits of the machine and boot ids a record keeps: enough to tell
// apart the machines that share a home, short enough for a file's name.
constexpr qsizetype kIdDigits = 12;

QByteArray readSmallFile(const char *path, qint64 largest = 4096)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(largest);
}

// The first digits of a 128-bit id written in hexadecimal (with or without
// dashes); empty when it is not one.
QString idDigits(const QByteArray &text)
{
    QString id = QString::fromLatin1(text.trimmed()).toLower();
    id.remove(u'-');
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(id).hasMatch() ? id.left(kIdDigits) : QString();
}

QString thisMachine()
{
    QString machine = idDigits(readSmallFile("/etc/machine-id"));
    if (machine.isEmpty())
        machine = idDigits(readSmallFile("/var/lib/dbus/machine-id"));
    return machine;
}

QString thisBoot()
{
    return idDigits(readSmallFile("/proc/sys/kernel/random/boot_id"));
}

// When this boot began, in seconds since the epoch (the "btime" of
// /proc/stat); -1 when it cannot be told.
qint64 thisBootBegan()
{
    for (const QByteArray &line : readSmallFile("/proc/stat", 1024 * 1024).split('\n')) {
        if (line.startsWith("btime ")) {
            bool read = false;
            const qint64 began = line.mid(6).trimmed().toLongLong(&read);
            return read ? began : -1;
        }
    }
    return -1;
}

// A number as Velk writes one: decimal, without a leading zero.
QString numberPattern(int digits)
{
    return QStringLiteral("(?:0|[1-9][0-9]{0,%1})").arg(digits - 1);
}

// The inode of this process's pid namespace; empty when it cannot be told.
QString thisNamespace()
{
    struct stat info
    {
    };
    if (::stat("/proc/self/ns/pid", &info) != 0)
        return {};
    return QString::number(info.st_ino);
}

// Whether /proc shows the processes of this process's own namespace: its
// "self" is this pid. A /proc of another namespace names other processes
// by these numbers.
bool procIsOwn()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self")).section(u'/', -1) ==
           QString::number(::getpid());
}

// Whether /proc hides the processes of other users (hidepid): one of
// theirs that runs then looks ended.
bool procHidesOthers()
{
    for (const QByteArray &line : readSmallFile("/proc/self/mounts", 1024 * 1024).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 3 && fields[1] == "/proc" && fields[2] == "proc") {
            for (const QByteArray &option : fields[3].split(',')) {
                if (option.startsWith("hidepid=") && option != "hidepid=0" &&
                    option != "hidepid=off")
                    return true;
            }
        }
    }
    return false;
}

// When the process `pid` of this namespace started, in clock ticks since
// the boot: the 22nd field of its stat, counted after the name in
// parentheses (which may hold blanks). Empty when there is no such process;
// `unknown` is set when /proc answers otherwise.
QString startOf(const QString &pid, bool &unknown)
{
    unknown = false;
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        unknown =
            stat.error() != QFileDevice::OpenError || QFile::exists(QStringLiteral("/proc/") + pid);
        return {};
    }
    const QByteArray text = stat.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) {
        unknown = true;
        return {};
    }
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    // The fields after the name begin with the 3rd, the state.
    constexpr qsizetype kStart = 22 - 3;
    if (fields.size() <= kStart) {
        unknown = true;
        return {};
    }
    return QString::fromLatin1(fields[kStart]);
}

} // namespace

QString thisMakerRecord()
{
    const QString machine = thisMachine();
    const QString boot = thisBoot();
    const QString space = thisNamespace();
    const QString pid = QString::number(::getpid());
    bool unknown = false;
    const QString start = procIsOwn() ? startOf(pid, unknown) : QString();
    if (machine.isEmpty() || boot.isEmpty() || space.isEmpty() || start.isEmpty())
        return {};
    const QString made = QString::number(QDateTime::currentSecsSinceEpoch());
    return QStringList{machine, boot, space, pid, start, made}.join(u'_');
}

QString makerRecordPattern()
{
    // A pid is never 0; the time it was made is missing in the records of
    // earlier Velks.
    return QStringLiteral("[0-9a-f]{12}_[0-9a-f]{12}_") + numberPattern(20) +
           QStringLiteral("_[1-9][0-9]{0,9}_") + numberPattern(20) + QStringLiteral("(?:_") +
           numberPattern(20) + QStringLiteral(")?");
}

bool makerRecordEnded(QStringView record)
{
    static const QRegularExpression whole(
        QRegularExpression::anchoredPattern(makerRecordPattern()));
    if (!whole.match(record.toString()).hasMatch())
        return false;
    const QList<QStringView> fields = record.split(u'_');
    const QString machine = thisMachine();
    const QString boot = thisBoot();
    if (machine.isEmpty() || boot.isEmpty() || fields[0] != machine)
        return false;
    // A machine cloned from one image shares its id: another boot has
    // surely ended only where the record was made before this boot began.
    if (fields[1] != boot) {
        bool read = false;
        const qint64 made = fields.size() > 5 ? fields[5].toLongLong(&read) : -1;
        const qint64 began = thisBootBegan();
        return read && began >= 0 && made < began;
    }
    if (fields[2] != thisNamespace() || !procIsOwn() || procHidesOthers())
        return false;
    bool unknown = false;
    const QString start = startOf(fields[3].toString(), unknown);
    return !unknown && start != fields[4];
}

} // namespace velk
