/*
 * Keeps the tables of one settings node in step and answers lookups, cursor moves and path
 * requests on them. The type table decides which keys exist; scalar texts sit in the value table,
 * and child nodes are owned by a vector with a hash index for lookup. Adding or dropping a child
 * updates the vector and the index together. Errors travel through SetError to the owning
 * document, where a later call may clear them, so callers should read them right after the call
 * concerned.
 */
#include "plist/plistdict.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plist/plist.h"
#include "plist/plistentry.h"
#include "text/textvalue.h"
#include "widgets/messages.h"

namespace velk {

namespace plistentry {

bool isContainer(const QString &type)
{
    return sameText(type, kDict) || sameText(type, kArray);
}

// Converting NaN or an out-of-range double to int is undefined, so those cases are settled before
// the cast. 1e12 gives the largest int, NaN gives 0, and -3.9 is cut to -3.
int toInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace plistentry

using namespace plistentry;

plistDict::plistDict() = default;

plistDict::~plistDict()
{
    // A search hit must not outlive the node that holds it.
    if (m_rootClass && m_rootClass->foundDict == this)
        m_rootClass->foundDict = nullptr;
}

// ---------------------------------------------------------------------------
// Nodes

plistDict *plistDict::findChild(const QString &key) const
{
    return m_childIndex.value(detail::CaseKey{key}, nullptr);
}

plistDict &plistDict::addChildNode(const QString &key, bool array, bool unmarked)
{
    // A key read twice keeps only its last entry, so that the tree never
    // holds two nodes under one key.
    dropChildNode(key);
    m_values.remove(key);
    m_types.setValue(key, array ? kArray : kDict);
    auto node = std::make_unique<plistDict>();
    node->m_name = key;
    node->m_isArray = array;
    node->m_parent = this;
    node->m_rootClass = m_rootClass;
    // The index may hold a bare pointer because growth of the vector moves only the unique_ptr,
    // not the node.
    m_childIndex.insert(detail::CaseKey{key}, node.get());
    m_children.push_back(std::move(node));
    if (!unmarked)
        m_searched.setValue(key, false);
    return *m_children.back();
}

void plistDict::dropChildNode(const QString &key)
{
    // The index entry goes first, so no lookup can reach the node once erase has destroyed it.
    const plistDict *node = m_childIndex.take(detail::CaseKey{key});
    if (!node)
        return;
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [node](const auto &c) { return c.get() == node; });
    if (it != m_children.end())
        m_children.erase(it);
}

void plistDict::setEntryType(const QString &key, const QString &type)
{
    // A scalar type replaces any child under the key; a container type leaves an existing child
    // alone.
    if (!isContainer(type))
        dropChildNode(key);
    m_types.setValue(key, type);
}

void plistDict::setValueText(const QString &key, const QString &value)
{
    // Only a scalar entry holds a value text.
    if (m_types.hasKey(key) && !isContainer(m_types.value(key)))
        m_values.setValue(key, value);
}

plistDict &plistDict::child(const QString &key)
{
    if (plistDict *node = findChild(key))
        return *node;
    AddChild(key);
    if (plistDict *node = findChild(key))
        return *node;
    // The key holds a scalar: AddChild has recorded its refusal. The one
    // detached node is handed out empty each time; what was stored in it is
    // lost, as nothing of it reaches the tree.
    if (!m_detached)
        m_detached = std::make_unique<plistDict>();
    // The null document means that errors raised on the detached node are recorded nowhere.
    m_detached->Load(nullptr, key, false, nullptr, nullptr, false);
    return *m_detached;
}

void plistDict::AddChild(const QString &key)
{
    SetError(false, QString());
    if (Exists(key)) {
        SetError(true, QStringLiteral("Child exists: ") + key + QStringLiteral(" already exists"));
        return;
    }
    addChildNode(key, false);
}

plistDict *plistDict::index(int position) const
{
    return findChild(QString::number(position));
}

QString plistDict::GetValue(const QString &key, const QString &defaultValue)
{
    // Reading a missing key stores it with the default as a string, so a read can change the tree.
    if (!Exists(key))
        storeScalar(key, kString, defaultValue);
    if (m_rootClass)
        SetError(false, QString());
    if (m_values.hasKey(key))
        return TypeOK(key) ? m_values.value(key) : QString();
    SetError(true, QStringLiteral("Key ") + key + QStringLiteral(" does not exist"));
    return {};
}

QString plistDict::GetType(const QString &key) const
{
    return m_types.lookup(key);
}

bool plistDict::TypeOK(const QString &key)
{
    const QString type = m_types.lookup(key);
    if (isContainer(type)) {
        SetError(true, QStringLiteral("Illegal Type: ") + key + QStringLiteral(" is a ") + type);
        return false;
    }
    return true;
}

// Answers 2 for a missing key, 1 for a matching type and 0 for a mismatch; only the mismatch
// records an error.
int plistDict::CheckType(const QString &key, const QString &typeName)
{
    SetError(false, QString());
    if (!Exists(key))
        return 2;
    const QString type = m_types.value(key);
    if (sameText(type, typeName))
        return 1;
    SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + type);
    return 0;
}

bool plistDict::CheckArray()
{
    SetError(false, QString());
    if (m_isArray)
        return true;
    SetError(true, m_name + QStringLiteral(" is not an array"));
    return false;
}

int plistDict::count() const
{
    return static_cast<int>(m_types.count());
}

bool plistDict::Exists(const QString &key) const
{
    return m_types.hasKey(key);
}

void plistDict::MoveFirst()
{
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext()
{
    ++currentIndex;
    // With 3 entries, a step from 2 reaches 3, wraps to 0 and sets eof. MoveFirst clears eof
    // again, so a loop should begin there.
    if (currentIndex > count() - 1) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast()
{
    // An empty node gives -1, which CurrentKey answers with an empty key and eof.
    currentIndex = count() - 1;
}

QString plistDict::CurrentKey()
{
    if (currentIndex >= 0 && currentIndex <= count() - 1)
        return m_types.keyAt(currentIndex);
    eof = true;
    currentIndex = 0;
    return {};
}

void plistDict::SetError(bool flag, const QString &message) const
{
    // A node without a document drops the error silently.
    if (!m_rootClass)
        return;
    m_rootClass->error = flag;
    m_rootClass->errorMessage = message;
    if (flag && m_rootClass->debug)
        Messages::msgBox(message);
}

QString plistDict::AbsolutePath()
{
    m_path = u':' + m_name;
    const plistDict *node = m_parent;
    // The walk stops below the nearest ancestor named "root": for "b" in "a" in "root" the path
    // grows from ":b" to ":a:b", and the prefix added below makes it ":root:a:b".
    while (node && !sameText(node->m_name, QStringLiteral("root"))) {
        m_path.prepend(u':' + node->m_name);
        node = node->m_parent;
    }
    // The top node, or a node outside any tree, is placed under ":root" too.
    if (!(m_parent == nullptr && sameText(m_name, QStringLiteral("root"))))
        m_path.prepend(QStringLiteral(":root"));
    return m_path;
}

} // namespace velk
