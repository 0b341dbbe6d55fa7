#pragma once

#include <QString>
#include <QStringList>

namespace velk {
class plistDict;
}

// What the settings loader refuses of a hand-edited or older settings file:
// values of the wrong type, out of their range, or disagreeing with another
// setting. A refused setting takes its default, in its global and in the
// tree, so the next save writes a file the program can use; its name is
// collected for the pilot.
namespace prefsModule::checks {

bool isContainer(const QString &type);
bool isNumber(const QString &type);

// The name a setting is told by: its key, after its group's name when it
// lies in one ("sortParameters/sortSort").
QString settingName(const char *group, const QString &key);

// Removes the entry of a key when it is stored as another type than the
// one given, and adds its name (after the prefix, when there is one).
// Answers whether the entry was kept.
bool dropUnless(velk::plistDict &node, const QString &key, const QString &type,
                const QString &prefix, QStringList &unusable);

// After the loader has read every setting: the window tabs, pages and rows
// within their controls, each column count agreeing with its list, at most
// one of the two blank-line options, and the stored window bounds usable.
void checkLoadedValues(velk::plistDict &root, QStringList &unusable);

} // namespace prefsModule::checks
