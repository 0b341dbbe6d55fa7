#pragma once

#include <QString>

namespace cGUIUtilities {

// Extracts a ZIP archive into the folder that holds it, in-process and
// silently; answers whether every entry was extracted. An empty name (no
// archive) answers false. The archive itself is left in place.
bool DecompZip(const QString &archive);

} // namespace cGUIUtilities
