// What a Velk that ended midway left in the pilot's folders, settled at the
// next start as the work would have gone on: only what a Velk made under
// names of its own or set aside in its own staging folder, never a folder
// the pilot named. The start looks only at the files Velk writes: in the
// settings folder, which other programs share, "Velk.plist" (and, when it is
// a link, the folder of the file it leads to, for that file's copies); in
// the data root, its own names (and for the month about to open, the folder
// its name links to and the folder of the file its bid order or overlap
// data links to). No other entry is looked at and no other link followed,
// and a link's target is asked a short while first, so that no disk that
// does not answer holds the start.
#include <QDir>
#include <QFileInfo>

#include "app/app.h"
#include "disk/files.h"
#include "disk/partfiles.h"
#include "disk/staging.h"
#include "disk/trash.h"
#include "downloads/updateprogress.h"
#include "mainwindow/mainwindow.h"
#include "packages/replacedpackages.h"
#include "printexport/calendarstore.h"
#include "settings/prefsmodule.h"
#include "text/textvalue.h"
#include "widgets/messages.h"

void app::finishLeftWork()
{
    // The copies of the settings file being saved.
    velk::removeLeftSaveCopiesOf(velk::preferencesFolder(), QStringLiteral("Velk.plist"));
    const QString root = velk::dataRoot();
    if (!QFileInfo(root).isDir())
        return;
    // First the notes of moves that never ended, so that the moves below
    // find the Trash as its own items leave it.
    velk::removeLeftNotes(root);
    // The staging folders left midway, with what their work set aside: a
    // package New Bid replaced goes back or to the Trash, as New Bid would
    // have moved it.
    velk::removeLeftStagingFolders(root, [](const QString &item, const QString &folder) {
        const ReplacedPackages::Settled settled = ReplacedPackages::trashLeft(item, folder);
        velk::Messages::show(settled.told);
        return settled.left;
    });
    // What stays set aside where no start of this user can settle it.
    for (const velk::Message &told : ReplacedPackages::outOfReach(root))
        velk::Messages::show(told);
    updateProgress::finishLeftWork();
    // Those of each package's bid order and overlap data, and of the
    // calendars: the package folders are known by their names alone. Only
    // the month about to open is looked at through a link, of its folder or
    // of its bid order or overlap data (to find the copies beside the file
    // it leads to); a link of any other month may lead to a disk that does
    // not answer.
    bool opening = velk::isPackageId(prefsModule::myLastBidFileOpened);
    for (const QString &name : velk::entryNames(root)) {
        if (!velk::isPackageId(name))
            continue;
        // The month opens by the first name that matches, as it is found;
        // one that will not be opened (its disk does not answer, another
        // user may change it) is not looked in through its link.
        const bool opened = opening && velk::sameText(name, prefsModule::myLastBidFileOpened);
        opening = opening && !opened;
        const bool followed =
            opened && !MainWindow::whyMonthIsNotOpened(QDir(root).filePath(name)).has_value();
        velk::removeLeftSaveCopies(
            QDir(root).filePath(name),
            followed ? QStringList{QStringLiteral("Sort Order"), QStringLiteral("Overlap Data")}
                     : QStringList(),
            followed ? velk::Link::Followed : velk::Link::Refused);
    }
    velk::removeLeftSaveCopies(calendarstore::calendarsFolder(root));
    // The answers of Submit Bid and Retrieve Awards that never arrived whole.
    velk::removeLeftPartFiles(root);
}
