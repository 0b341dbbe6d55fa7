#pragma once

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "fd.h"

// The judge of every way a Velk working as root opens, reads or writes:
// root reaches no item that another user could have put in its place or
// steered it to. The way is walked one step at a time from a held folder
// (see waywalk.h), and each folder, link and last item is judged where the
// walk meets it, whoever would follow the link, the kernel or Velk itself.
// A folder already judged and held is not judged again.
namespace velk {

// The error (errno) of an open that the way to its item refused: a folder
// on it, a link followed or the item itself that a user other than root
// may change. Distinct from every error a disk answers, so that its words
// are told (see wayRefusal).
constexpr int kWayRefused = EKEYREJECTED;

// Whether the calling thread's ways are judged: it works as root (see
// worksAsRoot) and no ChosenPath lives on it.
bool judgesWays();

// Where a judged way leads: the folder its last item lies in, held while
// this lives (the walk's own descriptor, or the one it was given), and the
// item's name there ("." where the way ends in that folder itself), with
// what the item is where it is there.
struct JudgedWay
{
    int folder = -1;
    std::shared_ptr<const UniqueFd> owned;
    std::string name;
    bool there = false;
    struct stat item
    {
    };
};

// Walks the way to `name` of the open folder `dir` (AT_FDCWD: of the
// current folder, or `name` is a path) as the kernel would, following a
// link at `name` itself only where `followLast`, and judges each step
// where it meets it:
// - every folder, link and last item there is root's;
// - no one else may change the item the way takes in a folder: put
//   another in its place, or, for an item not there that the open
//   `makes`, make it first; in a folder with the sticky bit only its owner
//   may move an item there;
// - a folder the way ends in (opened itself) is one no one else may change
//   the items in, unless it has the sticky bit (what root makes there
//   stays root's).
// Where a step is refused, nothing is opened, read or written: nothing,
// errno kWayRefused and the words for wayRefusal. Where the way of `dir`
// cannot be told (no /proc, a path longer than PATH_MAX, a held folder no
// longer at the path the kernel names for it), the same. Where the walk
// cannot go on, nothing with errno as the disk answered; an item not there
// that the open does not make, nothing with ENOENT.
std::optional<JudgedWay> judgedWay(int dir, const char *name, bool followLast, bool makes);

// Why this thread's last way was refused (judgedWay): the words that
// stand for kWayRefused; on a thread that had none refused, "A folder on
// the way belongs to another user: start Velk as him."
std::string wayRefusal();

// Takes `words` as why this thread's last way was refused: a refusal that
// happened on another thread for this one.
void takeWayRefusal(std::string words);

// While one lives, the calling thread reaches a path that whoever runs Velk
// chose himself (a file to print to, picked or typed in a dialog) as he
// named it: the way to it is his choice and is not judged.
class ChosenPath final
{
public:
    ChosenPath();
    ~ChosenPath();
    ChosenPath(const ChosenPath &) = delete;
    ChosenPath &operator=(const ChosenPath &) = delete;
};

} // namespace velk
