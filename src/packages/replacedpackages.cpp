#include "packages/replacedpackages.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "framework/files.h"
#include "framework/trash.h"
#include "packages/packagescan.h"

namespace ReplacedPackages {

QList<velk::Message> finish(const QString &root)
{
    // The packages set aside, by id in any letter case; the time in the name
    // orders them, oldest first.
    QMap<QString, QStringList> aside;
    for (const PackageScan::Entry &entry : PackageScan::listFolder(root)) {
        if (entry.isFolder && !QFileInfo(QDir(root).filePath(entry.name)).isSymLink() &&
            PackageScan::isKeptAside(entry.name))
            aside[entry.name.left(10).toUpper()].append(entry.name);
    }
    QList<velk::Message> told;
    for (QStringList &names : aside) {
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return QStringView(a).sliced(10) < QStringView(b).sliced(10);
        });
        const QString id = names.last().left(10);
        const QString package = velk::findInFolder(root, id);
        if (package.isEmpty()) {
            // The rename never replaces: a package that came meanwhile wins.
            if (!QDir(root).rename(names.last(), id)) {
                told.append({QStringLiteral("The bid package ") + id +
                                 QStringLiteral(" is kept in the Velk folder as \"") +
                                 names.last() + QStringLiteral("\"."),
                             QStringLiteral("Velk ended while New Bid replaced it, and it could "
                                            "not take its name again."),
                             {}});
                continue;
            }
            names.removeLast();
        } else if (!QFileInfo(package).isDir() || QFileInfo(package).isSymLink()) {
            // No package of the id is in place: nothing is settled here.
            continue;
        }
        for (const QString &name : names) {
            told.append(trashReplaced(QDir(root).filePath(name),
                                      id + QStringLiteral(" that New Bid replaced"),
                                      QStringLiteral("Velk ended before it had moved it there.")));
        }
    }
    return told;
}

velk::Message trashReplaced(const QString &path, const QString &named, const QString &movedDetail)
{
    // A package that never had a bid order (another Velk's fresh download)
    // is not said to have one.
    const QString package = QStringLiteral("The earlier package ") + named +
                            (velk::findInFolder(path, QStringLiteral("Sort Order")).isEmpty()
                                 ? QString()
                                 : QStringLiteral(", with its bid order,"));
    const velk::TrashMove move = velk::moveToTrash(path);
    if (move.moved)
        return {package + QStringLiteral(" was moved to the Trash."), movedDetail, {}};
    return {package + QStringLiteral(" could not be moved to the Trash. It is kept in the Velk "
                                     "folder."),
            QDir::toNativeSeparators(path) + QStringLiteral(": ") + move.reason,
            {}};
}

} // namespace ReplacedPackages
