#include "heldremoval.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QFile>

#include "fd.h"
#include "files.h"
#include "noreplace.h"

namespace velk {

namespace {

// How deep the sweep goes into a left folder at once: a folder deeper than
// this is lifted up into the folder being removed and removed from there,
// so that one descriptor is open for each level on the way down, however
// deep the folder is. A folder that cannot be entered for want of a
// descriptor is lifted up too, so that the sweep works on with whatever
// few descriptors the process has left.
constexpr int kDeepest = 16;

// Moves the folder `name` of the open folder `from` into `top` under a new
// name of the sweep's own; false when it could not.
bool liftUp(int from, const QByteArray &name, int top)
{
    for (int tries = 0; tries < 10; ++tries) {
        const NoReplace moved = moveFolderNoReplace(from, name.constData(), top,
                                                    (".velk-deeper-" + randomTail()).constData());
        if (moved != NoReplace::Taken)
            return moved == NoReplace::Done;
    }
    return false;
}

// Whether the last call failed for want of a descriptor.
bool outOfDescriptors()
{
    return errno == EMFILE || errno == ENFILE;
}

// Removes all that the folder `folder` (a descriptor) holds, through
// descriptors only: each folder inside is entered by a descriptor opened
// without following a link, and a link is removed itself, never what it
// points at. A folder deeper than kDeepest, or one that cannot be entered
// or listed for want of a descriptor, is lifted up into `top`, and counted
// in `lifted`. Answers false when `folder` itself could not be listed for
// want of a descriptor.
bool emptyFolder(int folder, int depth, int top, int &lifted)
{
    // Listed whole before anything goes, so that a folder being emptied is
    // never read from meanwhile, and only one listing is open at a time.
    const std::optional<std::vector<FolderEntry>> entries = listFolderAt(folder);
    if (!entries)
        return !outOfDescriptors();
    for (const FolderEntry &entry : *entries) {
        const QByteArray name = QByteArray::fromStdString(entry.name);
        const mode_t type = typeAt(folder, entry);
        if (type == 0)
            continue;
        if (type != S_IFDIR) {
            ::unlinkat(folder, name.constData(), 0);
            continue;
        }
        if (depth >= kDeepest) {
            if (liftUp(folder, name, top))
                ++lifted;
            continue;
        }
        UniqueFd inner = openFolderAt(folder, name.constData());
        if (!inner) {
            // Out of descriptors here: the folder is removed from the top,
            // where the next pass needs fewer of them to reach it.
            if (outOfDescriptors() && folder != top && liftUp(folder, name, top))
                ++lifted;
            continue;
        }
        const bool listed = emptyFolder(inner.get(), depth + 1, top, lifted);
        inner.reset();
        if (!listed && folder != top && liftUp(folder, name, top)) {
            ++lifted;
            continue;
        }
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
    return true;
}

} // namespace

QStringList namesAt(int dir)
{
    QStringList names;
    if (const std::optional<std::vector<FolderEntry>> entries = listFolderAt(dir)) {
        for (const FolderEntry &entry : *entries)
            names.append(QFile::decodeName(entry.name.c_str()));
    }
    names.sort();
    return names;
}

// Whether `name` in the folder `dir` is the very folder held by `held`
// (never a link or another folder put in its place).
bool namesHeldFolder(int dir, const QByteArray &name, int held)
{
    struct stat named
    {
    };
    return ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(named.st_mode) && sameItem(held, named);
}

// Removes the folder held by the descriptor `held`, named `name` in the
// folder `dir`: all it holds, then its name, only while that name still
// stands for the very folder held. Each pass empties what lies within
// reach and lifts up what lies deeper; a pass that lifts nothing is the
// last. Answers whether it is gone.
bool removeHeldFolder(int dir, const QByteArray &name, int held)
{
    for (;;) {
        int lifted = 0;
        emptyFolder(held, 1, held, lifted);
        if (lifted == 0)
            break;
    }
    if (namesHeldFolder(dir, name, held))
        ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
    struct stat info
    {
    };
    return ::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

} // namespace velk
