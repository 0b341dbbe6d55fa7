#pragma once

#include <functional>

#include <QFont>
#include <QString>
#include <QStringList>

// The fixed-pitch face that listings and printouts whose columns must line
// up are drawn in. The face is chosen by asking the font database, so that
// it is fixed-pitch on any machine, never left to whatever a family name
// happens to resolve to.
namespace velk {

// The face used where none of the preferred ones is found; the setup script
// installs it.
inline constexpr const char *kInstalledFixedPitchFamily = "DejaVu Sans Mono";

// The family to draw in: the first of the preferred families, then the
// installed one, that families lists (compared without regard to case) and
// isFixedPitch accepts; else the first of families that isFixedPitch
// accepts; empty when there is none. The answer is spelt as families
// spells it.
QString fixedPitchFamily(const QStringList &preferred, const QStringList &families,
                         const std::function<bool(const QString &)> &isFixedPitch);

// A plain font of the fixed-pitch family that this machine's font database
// offers (the preferred families first); the caller sets its size. Without
// any fixed-pitch family the system's fixed font is taken.
QFont fixedPitchFont(const QStringList &preferred);

} // namespace velk
