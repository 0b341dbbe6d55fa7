/*
 * Sends a message either to the installed presenter or into a record in memory, both kept in one
 * function-local state. The short calls build a Message and pass it to show, which chooses between
 * the two. Starting a capture empties the answers and the record, so answers have to be queued
 * after it.
 */
#include "messages.h"

#include <QQueue>

namespace velk {

namespace {

struct State
{
    Messages::Presenter presenter;
    bool capturing = false;
    QQueue<int> answers;
    QList<Message> shown;
};

State &state()
{
    static State s;
    return s;
}

// A confirmation of an action: caution, the action first and Cancel second.
bool confirmation(const QString &text, const QString &detail, const QString &action,
                  int defaultButton, QObject *over = nullptr)
{
    Message ask{text, detail, {action, QStringLiteral("Cancel")}};
    ask.caution = true;
    ask.defaultButton = defaultButton;
    ask.over = over;
    // The action stands first in the captions, so only answer 0 confirms; Cancel's 1 does not.
    return Messages::show(ask) == 0;
}

} // namespace

QStringList Message::captions() const
{
    return buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons;
}

int Message::defaultAnswer() const
{
    const auto count = static_cast<int>(captions().size());
    return defaultButton >= 0 && defaultButton < count ? defaultButton : 0;
}

int Message::escapeAnswer() const
{
    const auto count = static_cast<int>(captions().size());
    // The initial -1 is out of range and falls to the last caption: 1 for two buttons, 0 for the
    // lone OK.
    return escapeButton >= 0 && escapeButton < count ? escapeButton : count - 1;
}

int Messages::show(const Message &message)
{
    State &s = state();
    // Without a presenter the message is recorded even outside a capture, since calling an empty
    // std::function would throw.
    if (s.capturing || !s.presenter) {
        s.shown.append(message);
        return s.answers.isEmpty() ? message.defaultAnswer() : s.answers.dequeue();
    }
    return s.presenter(message);
}

void Messages::msgBox(const QString &text)
{
    show(Message{text, {}, {}});
}

void Messages::warning(const QString &text, const QString &detail)
{
    Message warn{text, detail, {}};
    warn.caution = true;
    show(warn);
}

bool Messages::confirm(const QString &text, const QString &detail, const QString &action,
                       QObject *over)
{
    return confirmation(text, detail, action, 0, over);
}

bool Messages::confirmDiscard(const QString &text, const QString &detail, const QString &action)
{
    return confirmation(text, detail, action, 1);
}

void Messages::setPresenter(Presenter presenter)
{
    state().presenter = std::move(presenter);
}

void Messages::startCapture()
{
    State &s = state();
    s.capturing = true;
    s.answers.clear();
    s.shown.clear();
}

void Messages::stopCapture()
{
    // The record and any unused answers stay, so takeShown still works after the capture ends.
    state().capturing = false;
}

void Messages::setNextAnswer(int buttonIndex)
{
    state().answers.enqueue(buttonIndex);
}

QList<Message> Messages::takeShown()
{
    return std::exchange(state().shown, {});
}

} // namespace velk
