#pragma once

#include <QString>

// The few moments of the disk room that a test steps into: a folder made, a
// lock about to be taken, a rename about to be made. The room asks the
// events in force at each; by default they do nothing and answer as the
// real disk does. A test puts an object of its own in place for a while
// (see Scope), as a clock is given to what keeps time.
namespace velk {

class DiskEvents
{
public:
    DiskEvents() = default;
    virtual ~DiskEvents() = default;
    DiskEvents(const DiskEvents &) = delete;
    DiskEvents &operator=(const DiskEvents &) = delete;

    // What a method does not play goes on to the events that were in force
    // before these were put in place, so that a test can play a disk that
    // locks nothing while another part of it waits for a folder to be made.

    // An empty folder was just made at `path` to take a name for a folder
    // about to be renamed onto it, on a disk that cannot rename without the
    // risk of replacing (tests fill it, or put a file in its place, as
    // another program could).
    virtual void reserved(const QString &path);
    // Whether renames are to act as on a disk that cannot rename without the
    // risk of replacing (NFS, FUSE disks of the older protocol), so that
    // tests reach those roads on any disk.
    virtual bool refusesNoReplace();
    // An item was moved beside a folder's own ones (see moveBeside).
    virtual void joinedOne();
    // The start's sweep holds the left folder `folder`, about to rename it
    // for removal.
    virtual void sweepHeld(const QString &folder);
    // A staging folder was made at `folder`, not yet held by this Velk.
    virtual void stagingMade(const QString &folder);
    // A staging folder at `folder` is about to be removed.
    virtual void stagingRemoval(const QString &folder);
    // A move into the Trash is about to make its note and move its entry.
    virtual void beforeTrashMove();
    // An archive has been unpacked (on a worker).
    virtual void extractionEnded();
    // The error a lock on the open file `fd` is to fail with, as a disk
    // that refuses it answers (EAGAIN: another holds it; ENOLCK: it locks
    // nothing); 0 to lock it as the disk does.
    virtual int lockRefused(int fd);

    // The events in force; any thread may ask.
    static DiskEvents &current();

    // Puts `events` in force while this lives, and those before them back
    // when it ends. Scopes end in the order opposite to their start, and
    // `events` outlives its scope (and any worker that may still ask).
    class Scope final
    {
    public:
        explicit Scope(DiskEvents &events);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        DiskEvents &m_events;
    };

private:
    DiskEvents *m_before = nullptr;
};

} // namespace velk
