#pragma once

#include <exception>

#include <QObject>
#include <QString>

#include "widgets/messages.h"

namespace sortprefs {

enum class Report : quint8 {
    Name,          // the message is the operation's name alone
    NameAndReason, // the name, ": " and what went wrong
};

// Runs a step or a handler of the window; a failure is reported to the
// pilot and never leaves the event. Answers whether the step completed.
template <typename Step> bool guarded(const char *name, Report report, Step &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        QString text = QString::fromLatin1(name);
        if (report == Report::NameAndReason)
            text += QStringLiteral(": ") + QString::fromUtf8(e.what());
        velk::Messages::msgBox(text);
        return false;
    }
}

} // namespace sortprefs

namespace sortprefs {

// Connects a control's signal to a handler of the window; a failure in the
// handler is reported under the handler's name and never reaches Qt.
template <typename Window, typename Sender, typename Signal>
void connectGuarded(Window *window, Sender *sender, Signal signal, const char *name,
                    void (Window::*handler)())
{
    QObject::connect(sender, signal, window, [window, name, handler] {
        guarded(name, Report::NameAndReason, [window, handler] { (window->*handler)(); });
    });
}

} // namespace sortprefs
