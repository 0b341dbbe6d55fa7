#pragma once

#include <QString>

// The folders a download makes where it cannot hold them (the disk locks
// nothing): their names say who made them, so that a start removes one only
// once the Velk that made it has ended.
namespace velk {

// The name pattern of such a folder for QTemporaryDir: ".velk-unheld-", then
// this host, this boot, this process and the time it started (in clock ticks
// since the boot), each after "_", then "." and six X's. Where this Velk
// cannot tell its boot or its start, the pattern records no maker:
// ".velk-unheld-XXXXXX", which no start removes.
QString unheldPattern();

// Whether `name` is that of a folder made unheld whose maker has ended: made
// on this host, in another boot or by a process of this boot that no longer
// runs (a process of its number that started at another time is another).
// A folder of another host, of a Velk still running or of no known maker is
// never taken for one.
bool unheldMakerGone(const QString &name);

} // namespace velk
