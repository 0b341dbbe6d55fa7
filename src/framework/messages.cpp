/*
 * Routes each message either to the installed presenter or to a record that can be read back
 * later. Both routes share one process-wide state, made on first use.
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

} // namespace

int Messages::show(const Message &message)
{
    State &s = state();
    // Without a presenter a message is recorded as well, so show never calls an empty function.
    if (s.capturing || !s.presenter) {
        s.shown.append(message);
        return s.answers.isEmpty() ? 0 : s.answers.dequeue();
    }
    return s.presenter(message);
}

void Messages::msgBox(const QString &text)
{
    show(Message{text, {}, {}});
}

void Messages::setPresenter(Presenter presenter)
{
    state().presenter = std::move(presenter);
}

void Messages::startCapture()
{
    State &s = state();
    s.capturing = true;
    // Answers queued before this call are lost; queue them afterwards.
    s.answers.clear();
    s.shown.clear();
}

void Messages::stopCapture()
{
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
