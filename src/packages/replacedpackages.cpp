#include "packages/replacedpackages.h"

#include <QDir>
#include <QFileInfo>

#include "disk/files.h"
#include "disk/noreplace.h"
#include "disk/setaside.h"
#include "disk/staging.h"
#include "disk/trash.h"

namespace ReplacedPackages {

Settled trashReplaced(const QString &item, const QString &root, const QString &named,
                      const QString &movedDetail)
{
    // A package that never had a bid order (another Velk's fresh download)
    // is not said to have one. The item set aside is looked at by its name
    // alone: a link of the package's name (a month kept on another disk,
    // which may not answer) goes to the Trash as a link, and the bid order
    // stays with the folder it leads to.
    const QString package =
        QStringLiteral("The earlier package ") + named +
        (velk::findInFolder(item, QStringLiteral("Sort Order"), velk::Link::Refused).isEmpty()
             ? QString()
             : QStringLiteral(", with its bid order,"));
    const QString kept = QDir(root).filePath(QFileInfo(item).fileName());
    const velk::TrashMove move = velk::moveToTrash(item, kept);
    if (move.moved)
        return {{package + QStringLiteral(" was moved to the Trash."), movedDetail, {}}, true};
    const bool left = velk::moveNoReplace(item, kept);
    // Where it cannot come out either, it is named where it really lies: in
    // the hidden folder of the download, which a later start settles again.
    const QString where = left ? QStringLiteral(" It is kept in the Velk folder.")
                               : QStringLiteral(" It is kept in the hidden folder \"") +
                                     QDir::toNativeSeparators(QFileInfo(item).path()) +
                                     QStringLiteral("\"; Velk tries again at its next start.");
    return {{package + QStringLiteral(" could not be moved to the Trash.") + where,
             QDir::toNativeSeparators(left ? kept : item) + QStringLiteral(": ") + move.reason,
             {}},
            left};
}

Settled trashLeft(const QString &item, const QString &root)
{
    const QString id = velk::placeOfSetAside(velk::SetAside::ToTrash, QFileInfo(item).fileName());
    return trashReplaced(item, root, id + QStringLiteral(" that New Bid replaced"),
                         QStringLiteral("Velk ended before it had moved it there."));
}

QList<velk::Message> outOfReach(const QString &root)
{
    QList<velk::Message> told;
    for (const QString &item : velk::setAsideOutOfReach(root)) {
        const QFileInfo info(item);
        const bool package = info.path().endsWith(QStringLiteral("/set-aside-for-trash"));
        const QString what =
            package ? QStringLiteral("The earlier package ") +
                          velk::placeOfSetAside(velk::SetAside::ToTrash, info.fileName()) +
                          QStringLiteral(" that New Bid replaced")
                    : QStringLiteral("The old folder \"") + info.fileName() + u'"';
        told.append({what + QStringLiteral(" is kept in the hidden folder \"") +
                         QDir::toNativeSeparators(info.path()) + QStringLiteral("\"."),
                     QStringLiteral("Velk cannot open that folder's lock file for writing to put "
                                    "it back; a Velk run as another user may have made it."),
                     {}});
    }
    return told;
}

} // namespace ReplacedPackages
