#pragma once

#include <QByteArray>
#include <QStringList>

// The removal of a folder held open by a descriptor: what the start-up sweep
// removes of a left download folder, through descriptors only, so that a
// link inside is removed and never followed, and a folder put in its place
// meanwhile is never emptied.
namespace velk {

// Everything directly in the open folder `dir`, hidden items and links
// included, in name order, read afresh (see listFolderAt); empty when it
// cannot be listed.
QStringList namesAt(int dir);

// Whether `name` in the folder `dir` is the very folder held by `held`
// (never a link or another folder put in its place).
bool namesHeldFolder(int dir, const QByteArray &name, int held);

// Removes the folder held by the descriptor `held`, named `name` in the
// folder `dir`: all it holds, however deep and with few descriptors, then
// its name, only while that name still stands for the very folder held.
// Answers whether it is gone.
bool removeHeldFolder(int dir, const QByteArray &name, int held);

} // namespace velk
