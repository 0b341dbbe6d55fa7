// Moves one file or folder into the Trash as a Velk does, on the profile its
// environment names: killed by KillAtCall just before the chosen call that
// changes the pilot's files, or to its end.
//
//   trashmove <path> <call>
//
// <call>: the call to die before, 0 for none. At the end it prints
// "calls=<n>" (the calls the move made) and on the next line the entry's
// name in the Trash, or why it stayed; it exits 0 when the entry was moved,
// 2 when not.
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>

#include "disk/trash.h"
#include "killatcall.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const QCoreApplication application(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const long call = std::strtol(argv[2], nullptr, 10);
    KillAtCall::arm(call);
    const velk::TrashMove move = velk::moveToTrash(path);
    const long calls = KillAtCall::disarm();
    std::printf("calls=%ld\n%s\n", calls,
                (move.moved ? move.name : move.reason).toLocal8Bit().constData());
    std::fflush(stdout);
    return move.moved ? 0 : 2;
}
