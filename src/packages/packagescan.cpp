/*
 * Reads folder entries by their names: which months have a package, which entries are old enough
 * to offer for removal, and which were set aside by a replacement. listFolder takes a snapshot of
 * a folder, and monthsWithPackage and oldEntries work on such a list without listing the folder
 * themselves. The names oldEntries picks can go to moveToTrash, which lists the folder again and
 * applies the keep list once more. No state is held between calls.
 */
#include "packages/packagescan.h"

#include <algorithm>

#include <QDir>
#include <QFile>

#include "disk/files.h"
#include "disk/trash.h"
#include "model/packagenames.h"
#include "text/textvalue.h"

namespace PackageScan {

namespace {

// What follows the package's folder name in the name of one set aside.
const QString kReplaced = QStringLiteral(" (replaced ");

bool isReferenceMonth(qint32 month, const std::array<qint32, 3> &reference)
{
    return std::find(reference.begin(), reference.end(), month) != reference.end();
}

} // namespace

bool isKeptAside(const QString &name)
{
    // Ten characters of package name and the eleven of the mark make 21, so at least one more, the
    // closing bracket, must follow. The date and time are not checked, and the mark must match in
    // case.
    return name.size() > 10 + kReplaced.size() && velk::isPackageId(name.left(10)) &&
           QStringView(name).sliced(10).startsWith(kReplaced) && name.endsWith(u')');
}

QString keptAsideName(const QString &folderName, const QDateTime &when)
{
    return folderName + kReplaced + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
           QLatin1Char(')');
}

QList<Entry> listFolder(const QString &folder)
{
    QList<Entry> out;
    // The descriptor must stay open until the loop ends, since typeAt looks at each entry through
    // it. An empty path, a folder that does not open and a listing that fails all give an empty
    // list.
    const velk::UniqueFd dir = folder.isEmpty() ? velk::UniqueFd() : velk::openFolder(folder);
    const std::optional<std::vector<velk::FolderEntry>> entries =
        dir ? velk::listFolderAt(dir.get()) : std::nullopt;
    if (!entries)
        return out;
    // System entries too: a link whose target is gone still has a name here.
    out.reserve(qsizetype(entries->size()));
    for (const velk::FolderEntry &entry : *entries) {
        const mode_t type = velk::typeAt(dir.get(), entry);
        out.append({QFile::decodeName(entry.name.c_str()), type == S_IFDIR, type == S_IFLNK});
    }
    std::sort(out.begin(), out.end(),
              [](const Entry &one, const Entry &other) { return one.name < other.name; });
    return out;
}

std::array<bool, 12> monthsWithPackage(const QList<Entry> &entries, const Choice &choice)
{
    std::array<bool, 12> months{};
    const QString seat = choice.firstOfficer ? QStringLiteral("F") : QStringLiteral("C");
    const QString round = choice.secondRound ? QStringLiteral("B") : QStringLiteral("D");
    for (const Entry &entry : entries) {
        // A link is taken by its name: what it points at is looked at only
        // when its month is opened.
        if (!entry.isFolder && !entry.isLink)
            continue;
        // A field past the end of the name is empty and matches nothing.
        const QString domicile = PackageNames::domicileOf(entry.name);
        // The empty domicile is refused first, or a name too short to have one could match a
        // choice whose domicile is empty too.
        if (domicile.isEmpty() || !velk::sameText(domicile, choice.domicile) ||
            !velk::sameText(velk::mid(entry.name, 1, 1), seat) ||
            !velk::sameText(velk::mid(entry.name, 2, 1), round))
            continue;
        const qint32 month = PackageNames::monthFromFolder(entry.name);
        // A month below 1 would become a huge index once converted to size_t.
        if (month >= 1)
            months[static_cast<size_t>(month - 1)] = true;
    }
    return months;
}

qint32 monthAbrToInteger(const QString &name)
{
    const QString abbreviation = name.left(3);
    for (qint32 month = 1; month <= 12; ++month) {
        if (abbreviation.size() == 3 &&
            velk::sameText(abbreviation, PackageNames::monthName(month).left(3)))
            return month;
    }
    return 0;
}

std::array<qint32, 3> referenceMonths(const QDate &today)
{
    const qint32 month = today.month();
    // January gives 12, 1, 2 and December gives 11, 12, 1.
    return {month == 1 ? 12 : month - 1, month, month == 12 ? 1 : month + 1};
}

QStringList oldEntries(const QList<Entry> &entries, const QDate &today, const QStringList &keep)
{
    const std::array<qint32, 3> reference = referenceMonths(today);
    const auto offered = [&keep](const QString &name) { return !keep.contains(name); };
    QStringList out;
    for (const Entry &entry : entries) {
        // A name kept aside ends in a bracket and not in 737, hence the second test; its month is
        // still read from the package name in front. Only month numbers are compared, so in March
        // a package of February, March or April stays out whatever its year.
        if ((velk::sameText(QStringView(entry.name).right(3), u"737") || isKeptAside(entry.name)) &&
            !isReferenceMonth(PackageNames::monthFromFolder(entry.name), reference) &&
            offered(entry.name))
            out.append(entry.name);
    }
    for (const Entry &entry : entries) {
        // A name that starts with no month gives 0, which is no reference month, so the entry is
        // offered.
        if (velk::sameText(velk::mid(entry.name, 6, 4), u"Drev") &&
            !isReferenceMonth(monthAbrToInteger(entry.name), reference) && offered(entry.name))
            out.append(entry.name);
    }
    return out;
}

QStringList moveToTrash(const QString &folder, const QStringList &names, const QStringList &keep)
{
    QStringList failures;
    for (const QString &name : names) {
        if (keep.contains(name))
            continue;
        // Looked up afresh for each name, since an earlier move changes the
        // folder; only the entry of exactly this name moves.
        for (const Entry &entry : listFolder(folder)) {
            // The loop runs over a listing made before the move, so the move does not disturb it.
            // A name that is gone matches nothing and adds no failure.
            if (entry.name != name)
                continue;
            const velk::TrashMove move = velk::moveToTrash(QDir(folder).filePath(entry.name));
            if (!move.moved)
                failures.append(entry.name + QStringLiteral(": ") + move.reason);
        }
    }
    return failures;
}

} // namespace PackageScan
