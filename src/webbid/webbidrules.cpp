/*
 * Decides, without any window, which job the next connection does, how package names and the
 * service address are built or checked, and what kind of answer a server gave. The pending job
 * lives in three global flags: setJob() writes all three, takeJob() consumes one and nextJob()
 * only peeks. openPackageFolder() depends on the preferences and the disk.
 */
#include "webbidrules.h"

#include <cmath>

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include "disk/files.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

namespace WebBid {

void setJob(Job job)
{
    VelkGlobals::connectNewBid = job == Job::NewBid;
    VelkGlobals::connectRetrieveBidAwards = job == Job::RetrieveBidAwards;
    VelkGlobals::connectSubmitBids = job == Job::SubmitBids;
}

void clearJob()
{
    setJob(Job::None);
}

namespace {

// The job flags in the order they are taken.
bool *firstSetFlag(Job &job)
{
    // Pointers rather than values, so that takeJob() can clear the very flag that was found.
    // Should several be set, this order decides: with NewBid and SubmitBids both set, one
    // takeJob() gives NewBid and the next gives SubmitBids.
    const std::pair<bool *, Job> order[] = {
        {&VelkGlobals::connectNewBid, Job::NewBid},
        {&VelkGlobals::connectRetrieveBidAwards, Job::RetrieveBidAwards},
        {&VelkGlobals::connectSubmitBids, Job::SubmitBids},
    };
    for (const auto &[flag, which] : order) {
        if (*flag) {
            job = which;
            return flag;
        }
    }
    job = Job::None;
    return nullptr;
}

} // namespace

Job takeJob()
{
    Job job = Job::None;
    if (bool *flag = firstSetFlag(job))
        *flag = false;
    return job;
}

Job nextJob()
{
    Job job = Job::None;
    firstSetFlag(job);
    return job;
}

QString monthCharacter(int month)
{
    if (month < 1 || month > 12)
        return {};
    // The range check above keeps the index within the twelve characters: month 10 reads index 9,
    // "A".
    return QString(QLatin1Char("123456789ABC"[month - 1]));
}

QString packageIdFor(const NewBidChoice &choice)
{
    // A captain's monthly package for domicile "XYZ" in month 10 becomes "CDXYZA.737". An empty
    // domicile or a month out of range simply drops out of the name, so the caller must check the
    // choice first.
    return QLatin1String(choice.captain ? "C" : "F") + QLatin1String(choice.monthly ? "D" : "B") +
           choice.domicile + monthCharacter(choice.month) + QStringLiteral(".737");
}

QString supportArchiveFor(const NewBidChoice &choice)
{
    return choice.domicile + QLatin1String(choice.captain ? "CP" : "FO") +
           QLatin1String(choice.monthly ? "A" : "B") + QStringLiteral(".ZIP");
}

bool isSupportArchiveName(const QString &name)
{
    // The pattern must match the whole name, so a path separator or extra text fails. Case counts
    // after the domicile: "xyzCPA.ZIP" passes, "xyzcpa.zip" does not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{3}(CP|FO)[AB]\\.ZIP")));
    return pattern.match(name).hasMatch();
}

bool isAwardsName(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{3}(CP|FO)[MW]\\.TXT")));
    return pattern.match(name).hasMatch();
}

QString serviceUrl(const QString &host)
{
    // The host must start and end with a letter or digit, and a slash, "@" or blank fails the
    // match, so the setting cannot bring its own path or user part into the address.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?")));
    if (!pattern.match(host).hasMatch())
        return {};
    return QStringLiteral("https://") + host + QStringLiteral("/webbid3pty/ThirdParty");
}

bool isRefusal(const QString &text)
{
    return text.startsWith(u"ERROR", Qt::CaseInsensitive);
}

bool isPage(const QByteArray &body, const QString &contentType)
{
    if (contentType.startsWith(u"text/html", Qt::CaseInsensitive))
        return true;
    // Leading blanks are trimmed before the cut to 16 bytes, which leaves room for the longest
    // marker, "<!doctype".
    const QByteArray start = body.trimmed().left(16).toLower();
    return start.startsWith("<!doctype") || start.startsWith("<html") || start.startsWith("<?xml");
}

bool receiptAccepted(const QString &receipt, const QString &bidder)
{
    // Every string starts with the empty string, so an empty bidder number has to be turned away
    // explicitly.
    if (bidder.isEmpty() || !receipt.startsWith(bidder))
        return false;
    // The size test comes first because at() needs a character after the number. For bidder
    // "1234", "1234" and "1234 OK" are accepted and "12345" is not.
    return receipt.size() == bidder.size() || !receipt.at(bidder.size()).isDigit();
}

QString bidChoices(const QStringList &lineNumbers)
{
    return lineNumbers.join(u',');
}

QString formatBytes(double bytes)
{
    const QLocale locale;
    if (bytes < 1024)
        return locale.toString(qint64(bytes)) + QStringLiteral("B");
    // Rounded to whole units: 1536 bytes give 1.5, shown as "2K".
    if (bytes < 1024.0 * 1024)
        return QString::number(qint64(std::round(bytes / 1024))) + QStringLiteral("K");
    if (bytes < 1024.0 * 1024 * 1024)
        return QString::number(bytes / (1024.0 * 1024), 'f', 1) + QStringLiteral("MB");
    return QString::number(bytes / (1024.0 * 1024 * 1024), 'f', 1) + QStringLiteral("GB");
}

QString openPackageFolder()
{
    if (!velk::isPackageId(prefsModule::myBidDataFolder))
        return {};
    const QString folder = velk::findInFolder(velk::dataRoot(), prefsModule::myBidDataFolder);
    // A plain file that bears the package's name counts as no open package.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace WebBid
