#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velk {

class LineSource;
class plistDict;

// The settings file held in memory: the header lines before the top-level
// dict, the dict itself as a tree (root), the file to save to and the error
// record. A binary property list is converted to XML in memory when it is
// read and back to binary when it is saved.
class plist final
{
public:
    // Reads the document from file, or from alternate when file does not
    // exist; it is saved to file.
    plist(const QString &file, const QString &alternate);
    explicit plist(const QString &file);
    ~plist();
    plist(const plist &) = delete;
    plist &operator=(const plist &) = delete;

    // The top-level dict; never null. A new Load replaces it, so nodes of
    // the old tree must not be held across a Load.
    plistDict &root() { return *m_root; }
    const plistDict &root() const { return *m_root; }

    // The error record: set by a failed load or save and by the nodes.
    bool error = false;
    QString errorMessage;
    // When true, errors the nodes record are also shown in a message box.
    bool debug = false;

    // Value search results.
    plistDict *foundDict = nullptr;
    QString foundKey;
    QString foundValue;
    QString foundType;
    bool brk = false;
    bool findingNext = false;
    QString lastSearch;

    void Load(const QString &file, const QString &alternate);
    // Writes the whole file or nothing; a failure keeps the old file and is
    // recorded as "Could not save the settings: " and the reason.
    void Save(bool cleanup = false);
    void Cleanup();
    // Whether the document differs from the one last read or written (or
    // taken as such by keepAsSaved): what a failed save would lose. The
    // windows' titles and places are no change, nor are the entries named
    // in `shown` (a top-level one by its key, one of a top-level dict as
    // "dict/key"), values that follow what the program shows and that it
    // sets again each time it shows it.
    bool changedSinceSaved(const QStringList &shown = {}) const;
    // Takes the document as it is now for the one on disk: the defaults and
    // corrections a start puts into the tree, which the next start puts
    // there again. A save still writes them (see asOnDisk).
    void keepAsSaved();
    // Whether a save would write nothing new: the document is, in the saved
    // layout, the one last read whole from its own file or written there,
    // and a file still bears that name. A document read in part, from the
    // alternate file or not at all, or changed since (defaults kept as
    // saved included), is not.
    bool asOnDisk() const;

    bool Find(const QString &searchText);
    bool FindNext(const QString &searchText);
    void ClearSearch(plistDict &node);

    // The document as dump text (see plistDict::DumpText).
    QString DumpText() const;
    // The document in the saved layout.
    QByteArray toXml() const;

    const QString &savePath() const { return m_savePath; }
    bool isBinary() const { return m_isBinary; }
    const QString &org() const { return m_org; }
    const QStringList &headers() const { return m_headers; }

    // The four header lines of a new document.
    static QStringList standardHeaders();

    // In-memory conversion between binary and XML property lists; none when
    // the input is not a valid list of that kind.
    static std::optional<QByteArray> binaryToXml(const QByteArray &binary);
    static std::optional<QByteArray> xmlToBinary(const QByteArray &xml);

private:
    bool ReadStructure(plistDict &node, const QString &searchText, const QString &searchMode);
    void startEmpty();
    void readText(const QString &text);
    bool endsItsList(LineSource &rest) const;

    std::unique_ptr<plistDict> m_root;
    QString m_savePath;
    QStringList m_headers;
    bool m_isBinary = false;
    QString m_org;
    // The file exists but could not be read: saving must not replace it.
    bool m_unreadable = false;
    // The document as last written or kept as saved, in the saved layout.
    QByteArray m_saved;
    // The document as last read whole from its own file or written there,
    // in the saved layout; empty when neither.
    QByteArray m_onDisk;
};

} // namespace velk
