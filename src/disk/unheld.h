#pragma once

#include <QString>

// The folders a download makes where it cannot hold them (the disk locks
// nothing): their names record their maker (see maker.h), so that a start
// removes one only once the Velk that made it has ended.
namespace velk {

// The name pattern of such a folder for QTemporaryDir: ".velk-unheld-", this
// Velk's record, then "." and six X's. Where this Velk cannot tell its
// record, the pattern records no maker: ".velk-unheld-XXXXXX", which no
// start removes.
QString unheldPattern();

// The record of its maker that the name `name` of an item made unheld
// holds; empty when it is no such name or records no maker.
QString unheldMaker(const QString &name);

// Whether `name` is that of a folder made unheld whose maker has surely
// ended (see makerRecordEnded). A folder of another machine or namespace,
// of a Velk still running, or of no known maker is never taken for one.
bool unheldMakerGone(const QString &name);

} // namespace velk
