/*
 * Turns the text of an FTP directory listing into entries and holds the small text rules around
 * it: byte counts, version numbers and which names count as text. A listing is split into lines,
 * each line is tried against two patterns, and what neither accepts is dropped, so a banner or
 * blank line costs nothing. Filtering builds a new listing and leaves the source as it was. The
 * functions share no changing state; their patterns are static, built on first use and then only
 * read.
 */
#include "ftplisting.h"

#include <QLocale>
#include <QRegularExpression>

namespace velk {

FTPListing FTPListing::parse(const QString &listText)
{
    FTPListing listing;
    // "\r\n" stands first in the pattern so that a CR LF pair counts as one line end, not two.
    const QStringList lines = listText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &line : lines) {
        FTPListItem item;
        if (parseListLine(line, item))
            listing.m_items.append(item);
    }
    return listing;
}

FTPListing FTPListing::VisibleFiles() const
{
    FTPListing visible;
    for (const FTPListItem &item : m_items) {
        if (!item.Name.startsWith(QLatin1Char('.')))
            visible.m_items.append(item);
    }
    return visible;
}

// The pointer leads into this listing's own list, so it must not outlive the listing. Of names
// that differ only in case, the first wins.
const FTPListItem *FTPListing::find(const QString &name) const
{
    for (const FTPListItem &item : m_items) {
        if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

bool parseListLine(const QString &line, FTPListItem &item)
{
    // Unix: mode, links, owner, group, size, month, day, time or year, name.
    static const QRegularExpression unix(
        QStringLiteral(R"(^([-dlbcps])[-rwxsStT]{9}[+@.]?\s+\d+\s+\S+\s+(?:\S+\s+)?\d+\s+)"
                       R"([A-Za-z]{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    // DOS: date, time with AM/PM, <DIR> or size, name.
    static const QRegularExpression dos(QStringLiteral(
        R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    // The group column may be absent, and just one blank is taken before the name, so further
    // leading blanks stay part of it.
    if (const auto m = unix.match(line); m.hasMatch()) {
        QString name = m.captured(2);
        const QChar kind = m.captured(1).at(0);
        if (kind == QLatin1Char('l')) {
            const qsizetype arrow = name.indexOf(QLatin1String(" -> "));
            // A link's target is cut off: "latest -> v2.txt" becomes "latest".
            if (arrow >= 0)
                name.truncate(arrow);
        }
        item.Name = name;
        // Only "d" makes a folder, so a link counts as a file even when it leads to a folder.
        item.IsFile = kind != QLatin1Char('d');
        return !name.isEmpty();
    }
    if (const auto m = dos.match(line); m.hasMatch()) {
        item.Name = m.captured(2);
        item.IsFile = m.captured(1).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) != 0;
        return true;
    }
    return false;
}

QString FormatBytes(double bytes)
{
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    if (bytes < 1024.0)
        return c.toString(static_cast<qlonglong>(bytes)) + QLatin1Char('B');
    // Whole K, rounded: 1536 bytes give 1.5 and show as "2K".
    if (bytes < 1048576.0)
        return QString::number(qRound64(bytes / 1024.0)) + QLatin1Char('K');
    if (bytes < 1073741824.0)
        return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral("MB");
    return QString::number(bytes / 1073741824.0, 'f', 1) + QStringLiteral("GB");
}

bool Version::parse(const QString &text, Version &out)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{1,6})(?:\.(\d{1,6}))?(?:\.(\d{1,6}))?)"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return false;
    // A part that is missing captures an empty string, which toInt() reads as 0: "1.10" gives
    // 1.10.0. Six digits at most keep each part within an int.
    out = Version{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    return true;
}

QString Version::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(fix);
}

bool versionFromUpdateInfoName(const QString &name, Version &out)
{
    if (!name.startsWith(QLatin1String("version"), Qt::CaseInsensitive))
        return false;
    const QString rest = name.mid(7);
    // With dots every part is a whole number: version1.10.2.txt.
    static const QRegularExpression dotted(QStringLiteral(R"(^(\d{1,6})\.(\d{1,6})\.(\d{1,6}))"));
    if (const auto m = dotted.match(rest); m.hasMatch()) {
        out = Version{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
        return true;
    }
    // Without, three single digits: version168.txt is 1.6.8.
    static const QRegularExpression packed(QStringLiteral(R"(^(\d)(\d)(\d)(?!\d))"));
    // The lookahead refuses a fourth digit, so "version1680.txt" offers no version instead of
    // passing for 1.6.8.
    if (const auto m = packed.match(rest); m.hasMatch()) {
        out = Version{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
        return true;
    }
    return false;
}

bool isTextTransferName(const QString &name)
{
    static const QStringList textTypes = {
        QStringLiteral("txt"),  QStringLiteral("text"), QStringLiteral("htm"),
        QStringLiteral("html"), QStringLiteral("xml"),  QStringLiteral("csv"),
        QStringLiteral("rtf"),  QStringLiteral("css"),  QStringLiteral("js"),
    };
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return textTypes.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

} // namespace velk
