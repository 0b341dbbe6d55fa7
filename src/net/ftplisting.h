#pragma once

#include <QList>
#include <QString>

namespace velk {

// One entry of an FTP directory listing.
struct FTPListItem
{
    QString Name;
    bool IsFile = true;
};

// The entries of a LIST answer, in the server's order. Lines in Unix long
// format and in MS-DOS style are understood; other lines are skipped.
class FTPListing final
{
public:
    static FTPListing parse(const QString &listText);

    qsizetype Count() const { return m_items.size(); }
    const FTPListItem &Item(qsizetype i) const { return m_items.at(i); }
    // The entries whose names do not begin with ".".
    FTPListing VisibleFiles() const;
    // The entry whose name equals the given one without regard to case.
    const FTPListItem *find(const QString &name) const;

private:
    QList<FTPListItem> m_items;
};

// Parses one listing line; false when it is neither Unix nor DOS style.
bool parseListLine(const QString &line, FTPListItem &item);

// A byte count as the transfer windows show it: 512B, 15K, 1.5MB, 1.0GB.
QString FormatBytes(double bytes);

// A program version: major, minor and fix, compared as numbers.
struct Version
{
    int major = 0;
    int minor = 0;
    int fix = 0;

    // "1.10.2" or "1.10" (missing parts read 0); nullopt-like invalid when
    // the text has no leading number.
    static bool parse(const QString &text, Version &out);
    auto operator<=>(const Version &) const = default;
    QString toString() const;
};

// The version an update-info file offers: the name is "version" followed by
// the version, with the dots or without ("version1.10.2.txt",
// "version168.txt" for 1.6.8); false when the name offers none.
bool versionFromUpdateInfoName(const QString &name, Version &out);

// Whether a remote file is fetched as text: txt, htm, html, xml and the
// like, by the part after the last ".".
bool isTextTransferName(const QString &name);

} // namespace velk
