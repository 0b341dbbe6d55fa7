// Editing the node's tree: removing, moving, copying and renaming entries.

#include <cmath>

#include "plist/plistdict.h"
#include "plist/plistentry.h"
#include "text/textvalue.h"

namespace velk {

using namespace plistentry;

namespace {

// The numeric test of a key or index text: the whole text is a number.
bool readsAsNumber(const QString &text, double *number)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *number = v;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Removal

void plistDict::Remove(const QString &keyOrIndex)
{
    double number = 0;
    if (readsAsNumber(keyOrIndex, &number)) {
        Remove(toInt(number));
        return;
    }
    removeByKey(keyOrIndex);
}

void plistDict::Remove(int position)
{
    if (!CheckArray())
        return;
    if (position < 0 || position > count() - 1) {
        SetError(true, QStringLiteral("Subscript out of range"));
        return;
    }
    removeAt(position);
}

void plistDict::removeByKey(const QString &key)
{
    m_values.remove(key);
    m_types.remove(key);
    m_searched.remove(key);
    dropChildNode(key);
}

void plistDict::removeAt(int position)
{
    const int n = count();
    removeByKey(QString::number(position));
    // Close the gap: each later element moves down one key.
    for (int k = position + 1; k < n; ++k) {
        const QString from = QString::number(k);
        const QString to = QString::number(k - 1);
        if (!m_types.hasKey(from))
            continue;
        const QString type = m_types.value(from);
        const bool hasValue = m_values.hasKey(from);
        const QString value = m_values.lookup(from);
        const bool hasMark = m_searched.hasKey(from);
        const bool mark = m_searched.lookup(from);
        m_types.remove(from);
        m_values.remove(from);
        m_searched.remove(from);
        m_types.setValue(to, type);
        if (hasValue)
            m_values.setValue(to, value);
        if (hasMark)
            m_searched.setValue(to, mark);
        if (plistDict *node = m_childIndex.take(detail::CaseKey{from})) {
            node->m_name = to;
            m_childIndex.insert(detail::CaseKey{to}, node);
        }
    }
}

// ---------------------------------------------------------------------------
// Moving, copying, renaming

bool plistDict::holdsInSubtree(const plistDict *node) const
{
    for (const plistDict *p = node; p; p = p->m_parent) {
        if (p == this)
            return true;
    }
    return false;
}

void plistDict::Move(const QString &key, plistDict *destination)
{
    Move(key, destination, true, QString());
}

void plistDict::Copy(const QString &key, plistDict *destination)
{
    Move(key, destination, false, QString());
}

void plistDict::Rename(const QString &key, const QString &newKey)
{
    SetError(false, QString());
    if (Exists(newKey)) {
        SetError(true, QStringLiteral("Key ") + newKey + QStringLiteral(" already exists."));
        return;
    }
    if (newKey.isEmpty() && !m_isArray) {
        // An empty new key would store the entry onto itself.
        SetError(true, QStringLiteral("Key ") + newKey + QStringLiteral(" already exists."));
        return;
    }
    Move(key, this, true, newKey);
}

void plistDict::Move(const QString &key, plistDict *destination, bool removeSource,
                     const QString &newKey)
{
    SetError(false, QString());
    if (!destination) {
        SetError(true, QStringLiteral("Destination is nil"));
        return;
    }
    if (!Exists(key)) {
        SetError(true, QStringLiteral("Source does not exist."));
        return;
    }
    const QString target = newKey.isEmpty() ? key : newKey;
    // Onto itself: nothing to store, and removing it would lose it.
    if (destination == this && !m_isArray && sameText(target, key))
        return;
    if (isContainer(m_types.value(key))) {
        const plistDict *source = findChild(key);
        if (source && source->holdsInSubtree(destination)) {
            SetError(true, QStringLiteral("Destination lies inside ") + key);
            return;
        }
    }
    if (!carry(key, *destination, target))
        return;
    if (removeSource) {
        // In an array moved onto itself the element was appended at the end;
        // the original position is still the one to remove.
        Remove(key);
    }
}

// Stores the entry key of this node into destination (appended when the
// destination is an array); answers whether it was stored.
bool plistDict::carry(const QString &key, plistDict &destination, const QString &targetKey)
{
    const QString type = m_types.value(key);
    const bool toArray = destination.m_isArray;
    if (isContainer(type)) {
        const bool array = sameText(type, kArray);
        plistDict *recipient = nullptr;
        if (toArray) {
            recipient = destination.appendContainer(array);
        } else {
            plistDict *existing = destination.findChild(targetKey);
            if (existing) {
                recipient = existing;
            } else if (destination.Exists(targetKey)) {
                // A plain value is in the way: refuse, and keep the source.
                destination.SetError(true, QStringLiteral("Type Mismatch: ") + targetKey +
                                               QStringLiteral(" is a ") +
                                               destination.GetType(targetKey));
                return false;
            } else {
                recipient = &destination.addChildNode(targetKey, array);
            }
        }
        if (!recipient)
            return false;
        plistDict *source = findChild(key);
        if (!source)
            return true;
        // Copy the keys first: the source may be the recipient's ancestor.
        const QStringList keys = source->m_types.keys();
        bool ok = true;
        for (const QString &k : keys)
            ok = source->carry(k, *recipient, k) && ok;
        return ok;
    }
    const QString value = m_values.lookup(key);
    if (toArray) {
        if (sameText(type, kBoolean))
            return destination.appendScalar(kBoolean, sameText(value, QStringLiteral("true"))
                                                          ? QStringLiteral("true")
                                                          : QStringLiteral("false"));
        return destination.appendScalar(type, value);
    }
    if (destination.Exists(targetKey) && !sameText(type, kData) &&
        !sameText(destination.GetType(targetKey), type)) {
        destination.CheckType(targetKey, type);
        return false;
    }
    // The stored text is carried as it is, so no type loses its value.
    destination.storeScalar(targetKey, type, value);
    return true;
}

} // namespace velk
