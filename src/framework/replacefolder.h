#pragma once

#include <QString>

// A folder of downloaded data (a month's hotel data, an update) that takes
// the place of the one before it in renames that each replace nothing, so
// that after Velk ended at any step the place holds the old folder or the
// new one whole, and the next start settles the rest.
namespace velk {

// What becomes of the old folder's items whose names the new folder lacks.
enum class OtherItems {
    Go,   // they go with the old folder
    Stay, // they join the new folder
};

// The name the old folder bears while the new one takes its place: the
// place's own name, then ".old".
QString setAsideName(const QString &name);

// Puts the folder `fresh` in the place `target` (a path in the folder that
// holds it): the folder there (by that name in any letter case) is set
// aside as "<name>.old" first, the fresh one takes its name, and then the
// old one goes as finishReplacing says. When the fresh one cannot take the
// place, the old one is put back and the answer is false. A "<name>.old"
// left by a replacement that ended midway is settled first.
bool replaceFolder(const QString &fresh, const QString &target, OtherItems others);

// Settles what a replacement of `target` that ended midway left: when
// nothing has the name, its "<name>.old" takes it again; otherwise the
// "<name>.old" goes, removed with all it holds (with OtherItems::Stay, its
// items whose names `target` lacks join `target` first). Answers false when
// a "<name>.old" is left.
bool finishReplacing(const QString &target, OtherItems others);

} // namespace velk
