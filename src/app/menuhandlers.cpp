/*
 * Keeps a table of callbacks as a named direct child of its owner, so Qt deletes the table with
 * the owner. Lookups find the table by that name, and running an entry first passes its
 * availability check.
 */
#include "menuhandlers.h"

namespace {

const QString kObjectName = QStringLiteral("menuHandlers");

} // namespace

MenuHandlers::MenuHandlers(QObject *owner) : QObject(owner)
{
    setObjectName(kObjectName);
}

MenuHandlers *MenuHandlers::of(QObject *owner)
{
    if (MenuHandlers *existing = find(owner))
        return existing;
    return new MenuHandlers(owner);
}

MenuHandlers *MenuHandlers::find(const QObject *owner)
{
    if (!owner)
        return nullptr;
    // Direct children only, so that a search never returns the table of an object nested deeper.
    return owner->findChild<MenuHandlers *>(kObjectName, Qt::FindDirectChildrenOnly);
}

void MenuHandlers::add(const QString &itemName, Handler handler, Availability availability)
{
    m_entries.setValue(itemName, Entry{std::move(handler), std::move(availability)});
}

bool MenuHandlers::has(const QString &itemName) const
{
    if (!m_entries.hasKey(itemName))
        return false;
    const Entry &entry = m_entries.value(itemName);
    return !entry.availability || entry.availability();
}

std::optional<bool> MenuHandlers::run(const QString &itemName) const
{
    // Nullopt means nothing ran, unlike false from a handler that did run.
    if (!has(itemName))
        return std::nullopt;
    // A copy: the handler may register or replace handlers while it runs.
    const Handler handler = m_entries.value(itemName).handler;
    return handler();
}

QStringList MenuHandlers::names() const
{
    return m_entries.keys();
}
