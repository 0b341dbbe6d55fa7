#include "unheld.h"

#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

namespace velk {

namespace {

// The longest host part of a name; a longer one is recorded by its hash.
constexpr qsizetype kLongestHost = 64;

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}

// The host, in letters, digits, "." and "-" (anything else percent-encoded).
QString thisHost()
{
    const QByteArray encoded =
        QUrl::toPercentEncoding(QSysInfo::machineHostName(), QByteArrayLiteral(".-"));
    if (encoded.size() <= kLongestHost && !encoded.isEmpty())
        return QString::fromLatin1(encoded);
    return QStringLiteral("%") +
           QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Sha1).toHex());
}

// This boot's id, as 32 hexadecimal digits; empty when it cannot be read.
QString thisBoot()
{
    QString boot = QString::fromLatin1(
        readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed());
    boot.remove(u'-');
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(boot).hasMatch() ? boot : QString();
}

// When the process `pid` started, in clock ticks since the boot: the 22nd
// field of its stat, counted after the name in parentheses (which may hold
// blanks); empty when there is no such process.
QString startOf(const QString &pid)
{
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // The fields after the name begin with the 3rd, the state.
    constexpr qsizetype kStart = 22 - 3;
    return fields.size() > kStart ? QString::fromLatin1(fields[kStart]) : QString();
}

const QRegularExpression &recordedName()
{
    static const QRegularExpression name(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\.velk-unheld-([A-Za-z0-9.%-]{1,65})_([0-9a-f]{32})_([0-9]{1,10})_([0-9]{1,20})"
        "\\.[A-Za-z0-9]{6}")));
    return name;
}

} // namespace

QString unheldPattern()
{
    const QString boot = thisBoot();
    const QString pid = QString::number(::getpid());
    const QString start = startOf(pid);
    if (boot.isEmpty() || start.isEmpty())
        return QStringLiteral(".velk-unheld-XXXXXX");
    return QStringLiteral(".velk-unheld-") + thisHost() + u'_' + boot + u'_' + pid + u'_' + start +
           QStringLiteral(".XXXXXX");
}

bool unheldMakerGone(const QString &name)
{
    const QRegularExpressionMatch record = recordedName().match(name);
    if (!record.hasMatch() || record.captured(1) != thisHost())
        return false;
    const QString boot = thisBoot();
    if (boot.isEmpty())
        return false;
    if (record.captured(2) != boot)
        return true;
    return startOf(record.captured(3)) != record.captured(4);
}

} // namespace velk
