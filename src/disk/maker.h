#pragma once

#include <QString>
#include <QStringView>

// The record of the Velk that made a hidden file or folder, kept in its
// name where no lock can tell whether that Velk still runs (a disk that
// locks nothing): the machine, the boot, the process namespace, the process
// and when it started, and when the record was made. A start removes what Velk made only once it is
// sure the maker has ended; where it cannot be sure, the item stays.
namespace velk {

// This Velk's record: "<machine>_<boot>_<namespace>_<pid>_<start>_<made>",
// that is the first 12 hexadecimal digits of /etc/machine-id and of the boot
// id, the inode of its pid namespace, its pid, when it started (in clock
// ticks since the boot) and now (in seconds since the epoch), each number
// without a leading zero. Empty where any of them cannot be read, or where
// /proc is not that of its own namespace: what it makes then records no
// maker.
QString thisMakerRecord();

// A regular expression (without anchors or capture groups) that a record
// matches, to find one inside a name; also one of an earlier Velk, without
// the time it was made.
QString makerRecordPattern();

// Whether the Velk of `record` has surely ended: one of this machine that
// made it in another boot, before this boot began (a machine cloned from
// the same image, which shares its id, runs in another boot at the same
// time), or in this boot and pid namespace as a process that no longer runs
// (a process of its pid that started at another time is another). A record
// of another machine or another namespace, one of another boot that does
// not say when it was made or was made since this boot began, a record that
// cannot be read (a number with a leading zero is none of Velk's), or a
// machine whose own record cannot be read: false.
bool makerRecordEnded(QStringView record);

} // namespace velk
