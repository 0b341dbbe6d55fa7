#pragma once

#include <QString>

// A folder of downloaded data (a month's hotel data, an update) that takes
// the place of the one before it in renames that each replace nothing, so
// that after Velk ended at any step the place holds the old folder or the
// new one whole, and the next start settles the rest from what the
// operation's staging folder holds set aside.
namespace velk {

// What becomes of the old folder's items whose names the new folder lacks.
enum class OtherItems {
    Go,   // they go with the old folder
    Stay, // they join the new folder
};

// Gives the folder `fresh`, about to take the place of the folder `old`,
// the permissions the pilot gave the old one (0700 stays 0700; see
// keepPermissions in files.h). Neither is followed where it is a link; a
// disk that makes no change of mode leaves the fresh one as it is. False
// only when the disk failed to make the change.
bool keepFolderPermissions(const QString &old, const QString &fresh);

// Puts the folder `fresh` in the place `target` (a path in the data root,
// the folder that holds the held staging folder `staging`): while the data
// root is held, the folder there (by that name in any letter case) is set
// aside into `staging` (see setaside.h) and the fresh one takes the name;
// then, with OtherItems::Stay, the old folder's items whose names the new
// one lacks join it. What is left of the old folder goes with `staging`.
// The fresh folder has the old one's permissions when it takes the place.
// When the fresh one cannot take the place, the old one is put back and the
// answer is false; `busy`, when given, then says whether another Velk kept
// the data root all that while, and `why`, when given, the disk's words for
// the step that failed ("Permission denied": a folder the pilot made
// read-only cannot be moved aside).
bool replaceFolder(const QString &fresh, const QString &target, OtherItems others,
                   const QString &staging, bool *busy = nullptr, QString *why = nullptr);

} // namespace velk
