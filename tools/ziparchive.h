#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// ZIP archives for the tools' peers: the web bid service's packets and the
// demo's hotel data.
namespace ToolZip {

// An archive of the given files (name, bytes), made in memory; empty with
// the reason in why on failure.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files, QString &why);
// The same with one more entry, `zerosName`, of `zeros` zero bytes that are
// never held in memory whole: a small archive that unpacks large.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files, const QString &zerosName,
                 qint64 zeros, QString &why);

} // namespace ToolZip
