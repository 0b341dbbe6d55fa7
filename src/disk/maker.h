#pragma once

#include <QString>
#include <QStringView>

// The record of the Velk that made a hidden file or folder, kept in its
// name where no lock can tell whether that Velk still runs (a disk that
// locks nothing): the machine, the boot, the process namespace, the process
// and when it started. A start removes what Velk made only once it is sure
// the maker has ended; where it cannot be sure, the item stays.
namespace velk {

// This Velk's record: "<machine>_<boot>_<namespace>_<pid>_<start>", that is
// the first 12 hexadecimal digits of /etc/machine-id and of the boot id, the
// inode of its pid namespace, its pid and when it started (in clock ticks
// since the boot). Empty where any of them cannot be read, or where /proc
// is not that of its own namespace: what it makes then records no maker.
QString thisMakerRecord();

// A regular expression (without anchors or capture groups) that a record
// matches, to find one inside a name.
QString makerRecordPattern();

// Whether the Velk of `record` has surely ended: one of this machine that
// ran in another boot, or in this boot and pid namespace as a process that
// no longer runs (a process of its pid that started at another time is
// another). A record of another machine or another namespace, a record that
// cannot be read, or a machine whose own record cannot be read: false.
bool makerRecordEnded(QStringView record);

} // namespace velk
