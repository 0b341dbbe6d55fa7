#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

namespace velk {

// One modal message: its text, an optional detail line and the captions of
// its buttons (the first is the default; an empty list means one "OK").
// A caution shows the warning icon.
struct Message
{
    QString text;
    QString detail;
    QStringList buttons;
    bool caution = false;
};

// Every modal message of the program goes through here. The application
// installs a presenter that shows a real message box; tests capture what
// would have been shown and answer with the button they choose.
class Messages final
{
public:
    using Presenter = std::function<int(const Message &)>;

    // Shows a message and answers the index of the button chosen.
    static int show(const Message &message);
    // The plain message box with one text and an OK button.
    static void msgBox(const QString &text);

    static void setPresenter(Presenter presenter);

    // Capturing (tests): messages are recorded instead of presented, and
    // answered with the queued answers in turn, then with the default (0).
    static void startCapture();
    static void stopCapture();
    static void setNextAnswer(int buttonIndex);
    static QList<Message> takeShown();
};

} // namespace velk
