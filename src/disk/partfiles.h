#pragma once

#include <QString>
#include <QStringList>

#include "fd.h"

// The file an answer of the web bid service arrives in (a bid receipt, the
// bid awards) before it takes its name in the package folder: a hidden file
// of Velk's own that a start removes once no running Velk holds it.
namespace velk {

// A part file ".velk-part-" and six letters or digits in a folder, held by
// a lock on its open file while this lives, so that a Velk ended midway
// leaves one that the next start knows for left. Where the disk locks
// nothing, it bears a name that records this Velk instead (see unheld.h).
// It is removed when this ends, unless it took another name meanwhile.
class PartFile final
{
public:
    PartFile() = default;
    explicit PartFile(const QString &folder);
    ~PartFile();
    PartFile(PartFile &&other) noexcept;
    PartFile &operator=(PartFile &&other) noexcept;
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    bool isValid() const { return m_fd.valid(); }
    // Empty when none could be made.
    QString path() const { return m_path; }
    // The file, open for reading and writing: what arrives is written, and
    // read back, through it, never by a path a link may stand at.
    int fd() const { return m_fd.get(); }
    // Why none could be made, in the disk's words ("Permission denied");
    // empty when one was.
    QString failure() const;

private:
    QString m_path;
    UniqueFd m_fd;   // the file, open (and locked where the disk can) while this lives
    int m_error = 0; // why none could be made

    void reset();
};

// Removes the part files that a Velk which ended midway left in the package
// folders of the data root `root` (folders, not links, named as a package
// id): only plain files of a part file's name that no running Velk holds,
// and where the disk locks nothing those whose name records a Velk that has
// ended. Links, folders and other names stay. Answers the paths removed.
QStringList removeLeftPartFiles(const QString &root);

} // namespace velk
