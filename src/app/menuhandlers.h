#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "text/cidict.h"

// The menu handlers of one window or of the application, registered under
// menu item names. Names match without regard to case, so the handler
// "FileDownloadHotel" serves the item "fileDownloadHotel". A handler answers
// true when it has handled the command and nothing further should run.
class MenuHandlers final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuHandlers)

public:
    using Handler = std::function<bool()>;
    // Whether a handler can serve its item right now; a handler without one
    // always can.
    using Availability = std::function<bool()>;

    explicit MenuHandlers(QObject *owner);

    // The handlers of a window (or the application object), created on first use.
    static MenuHandlers *of(QObject *owner);
    // The handlers of a window, or none when it has registered none.
    static MenuHandlers *find(const QObject *owner);

    void add(const QString &itemName, Handler handler, Availability availability = {});
    // Whether a handler of the item's name is registered and available.
    bool has(const QString &itemName) const;
    // Runs the handler of the item's name; none when there is no available one.
    std::optional<bool> run(const QString &itemName) const;
    QStringList names() const;

private:
    struct Entry
    {
        Handler handler;
        Availability availability;
    };
    velk::CaseInsensitiveDict<Entry> m_entries;
};
