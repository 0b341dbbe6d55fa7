#pragma once

#include <QString>

// What the files of the settings tree's node share: the type names of its
// entries and two small rules over them.
namespace velk::plistentry {

inline const QString kDict = QStringLiteral("dict");
inline const QString kArray = QStringLiteral("array");
inline const QString kString = QStringLiteral("string");
inline const QString kInteger = QStringLiteral("integer");
inline const QString kReal = QStringLiteral("real");
inline const QString kBoolean = QStringLiteral("boolean");
inline const QString kDate = QStringLiteral("date");
inline const QString kData = QStringLiteral("data");

// A "dict" or "array" entry, which holds a child node.
bool isContainer(const QString &type);
// A whole number from a double, without undefined behaviour for values an
// int cannot hold.
int toInt(double value);

} // namespace velk::plistentry
