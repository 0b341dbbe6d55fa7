#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace velk {

// The folder of the settings file ("Preferences").
QString preferencesFolder();
// The data root "Velk" that holds the packages and hotel data.
QString dataRoot();

// The entry of a folder whose name matches without regard to case (the
// first in name order), as a full path; empty when there is none. Files are
// found by listing, so the answer does not depend on the file system.
QString findInFolder(const QString &folder, const QString &name);

// Whether a text is a package id: seat C or F, round D or B, three letters,
// month 1-9 or A-C, then ".737", in any letter case. Only such a text
// becomes part of a path.
bool isPackageId(const QString &text);

// Whether a name from a server may become the name of a file in a folder
// of our own: not empty, no folder in it ("/", "\\", "." or ".."), no
// null character, and short enough for the file systems here, with room
// for a temporary ending while the file arrives.
bool isPlainFileName(const QString &name);

// Writes a file whole or not at all; on failure the old file stays and the
// reason is answered.
std::optional<QString> writeFileWhole(const QString &path, const QByteArray &bytes);

} // namespace velk
