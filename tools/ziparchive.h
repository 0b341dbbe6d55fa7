#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// ZIP archives for the tools' peers: the web bid service's packets and the
// demo's hotel data.
namespace ToolZip {

// An archive of the given files (name, bytes), made in a temporary folder;
// empty with the reason in why on failure.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files, QString &why);

} // namespace ToolZip
