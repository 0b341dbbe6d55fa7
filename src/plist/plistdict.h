#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "text/cidict.h"
#include "text/date.h"

namespace velk {

class plist;
class LineSource;

// One node of the settings tree: a dict whose entries are named by keys, or
// an array whose elements are keyed "0", "1", "2", ... Every entry has a type
// name; a scalar keeps its value as text, a "dict" or "array" entry is a
// child node owned by this node. Keys match without regard to letter case.
//
// Nothing here raises for a bad key or a wrong type: the error is recorded on
// the owning document (plist::error, plist::errorMessage) and a fallback value
// is answered.
class plistDict final
{
public:
    plistDict();
    ~plistDict();
    plistDict(const plistDict &) = delete;
    plistDict &operator=(const plistDict &) = delete;

    // --- the tables and the node's place -------------------------------------
    const CaseInsensitiveDict<QString> &values() const { return m_values; }
    const CaseInsensitiveDict<QString> &types() const { return m_types; }
    const CaseInsensitiveDict<bool> &searched() const { return m_searched; }
    const QString &name() const { return m_name; }
    bool isArray() const { return m_isArray; }
    plistDict *parent() const { return m_parent; }
    plist *document() const { return m_rootClass; }

    // The key cursor and the array fill position; callers read them directly.
    int currentIndex = 0;
    bool eof = false;
    int indexOf = -1;

    // --- reading and writing --------------------------------------------------
    // Fills this node from a line source standing after the node's start tag.
    // With read false the node is only placed (name, parent, document).
    void Load(LineSource *in, const QString &name, bool isArray, plistDict *parent, plist *doc,
              bool read);
    // Appends this node's entries as property-list lines, depth tabs deep.
    void Write(QString &out, int depth) const;
    // The node as dump text (the saved layout plus a search mark after every
    // key line, carriage-return line ends).
    QString DumpText(int depth) const;

    static QString StripAll(const QString &text);
    // Escapes "&", "<" and ">" for the file; CodeToBrackets decodes them and
    // the "&quot;" and "&apos;" entities.
    static QString BracketsToCode(const QString &text);
    static QString CodeToBrackets(const QString &text);

    // --- nodes ---------------------------------------------------------------
    // The child dict or array under the key, made as an empty dict when the
    // key is missing. A key holding a scalar answers an empty node that
    // belongs to no tree (the refusal is recorded).
    plistDict &child(const QString &key);
    void AddChild(const QString &key);
    // The child node under the key, or none; creates nothing.
    plistDict *findChild(const QString &key) const;
    // The child whose key is the decimal text of the position, or none.
    plistDict *index(int position) const;
    QString GetValue(const QString &key, const QString &defaultValue = QString());
    QString GetType(const QString &key) const;
    bool CheckArray();
    int count() const;
    bool Exists(const QString &key) const;
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    QString CurrentKey();
    void SetError(bool flag, const QString &message) const;
    QString AbsolutePath();

    // --- typed values ----------------------------------------------------------
    QString GetString(const QString &key, const QString &defaultValue = QString());
    QString GetData(const QString &key, const QString &defaultValue = QString());
    int GetInteger(const QString &key, int defaultValue = 0);
    double GetDouble(const QString &key, double defaultValue = 0);
    double GetReal(const QString &key, double defaultValue = 0);
    bool GetBoolean(const QString &key, bool defaultValue = true);
    // None for a child node; the current date and time when no default is given.
    std::optional<Date> GetDate(const QString &key);
    std::optional<Date> GetDate(const QString &key, const Date &defaultValue);

    void SetString(const QString &key, const QString &value);
    void SetInteger(const QString &key, double value);
    void SetDouble(const QString &key, double value);
    void SetReal(const QString &key, double value);
    void SetBoolean(const QString &key, bool value);
    void SetDate(const QString &key, const Date &value);
    void SetData(const QString &key, const QString &value);

    // The value texts the setters write.
    static QString MakeTwo(int value);
    static QString integerText(double value);
    static QString realText(double value);
    static QString dateText(const Date &value);

    // --- arrays and string lists -------------------------------------------------
    bool AddArray(const QString &key);
    void AppendString(const QString &value);
    void AppendInteger(int value);
    void AppendDouble(double value);
    void AppendBoolean(bool value);
    void AppendData(const QString &value);
    void AppendDate(const Date &value);
    void AppendDict();
    void AppendArray();
    void SetList(const QString &key, const QStringList &list, int first, int last);
    void GetList(const QString &key, QStringList &list, int firstIndex);
    void AppendList(const QStringList &list, int first, int last);

    // --- moving, copying, renaming, removal ----------------------------------------
    void Move(const QString &key, plistDict *destination, bool removeSource, const QString &newKey);
    void Move(const QString &key, plistDict *destination);
    void Copy(const QString &key, plistDict *destination);
    void Rename(const QString &key, const QString &newKey);
    // A text that reads as a number is taken as a position in an array node,
    // any other text as a key.
    void Remove(const QString &keyOrIndex);
    void Remove(int position);

    // The deepest nesting the reader accepts below the top dict.
    static constexpr int maxDepth = 64;

private:
    friend class plist;

    bool TypeOK(const QString &key);
    int CheckType(const QString &key, const QString &typeName);
    double numberOf(const QString &key);
    void storeScalar(const QString &key, const QString &type, const QString &value);
    // Adds a child node under the key (replacing any node there); marked
    // as not searched unless unmarked is set (entries read or appended).
    plistDict &addChildNode(const QString &key, bool array, bool unmarked = false);
    void dropChildNode(const QString &key);
    void setEntryType(const QString &key, const QString &type);
    void setValueText(const QString &key, const QString &value);
    bool appendScalar(const QString &type, const QString &value);
    plistDict *appendContainer(bool array);
    void removeByKey(const QString &key);
    void removeAt(int position);
    bool holdsInSubtree(const plistDict *node) const;
    bool carry(const QString &key, plistDict &destination, const QString &targetKey);
    void writeEntries(QString &out, int depth, bool dump) const;
    void readBody(LineSource *in, int depth);

    CaseInsensitiveDict<QString> m_values;
    CaseInsensitiveDict<QString> m_types;
    CaseInsensitiveDict<bool> m_searched;
    // The child nodes, each named by its key (m_name).
    std::vector<std::unique_ptr<plistDict>> m_children;
    // The child under each key, so that adding, finding and writing children
    // take the same time whatever their number.
    QHash<detail::CaseKey, plistDict *> m_childIndex;
    // The node child() hands out for keys that hold a scalar: it belongs to
    // no tree, one per node, and lives as long as this node.
    std::unique_ptr<plistDict> m_detached;
    QString m_name;
    bool m_isArray = false;
    plistDict *m_parent = nullptr;
    plist *m_rootClass = nullptr;
    QString m_path;
};

} // namespace velk
