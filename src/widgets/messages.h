#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace velk {

// One modal message: its text, an optional detail line and the captions of
// its buttons (an empty list means one "OK"). A caution shows the warning
// icon, a note (a question that warns of nothing) the information icon.
// Return presses the default button, the first unless defaultButton names
// another; Escape and the close box answer the escape button, the last
// (Cancel, No) unless escapeButton names another. A message stands over
// the window `over` names, else over the active window.
struct Message
{
    QString text;
    QString detail;
    QStringList buttons;
    bool caution = false;
    bool note = false;
    int defaultButton = 0;
    int escapeButton = -1;
    QObject *over = nullptr;

    // The captions shown: the buttons, or the one "OK".
    QStringList captions() const;
    // The answers of Return and of Escape, as indexes into captions().
    int defaultAnswer() const;
    int escapeAnswer() const;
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
    // A warning with the caution icon and an OK button: a failure that can
    // cost the pilot his work (a file not saved, settings lost).
    static void warning(const QString &text, const QString &detail = QString());
    // A confirmation with the caution icon, the action button first and
    // Cancel second; Escape and the close box answer Cancel. True when the
    // action was chosen. Return answers the action; for an action that
    // throws the pilot's settings or work away it answers Cancel
    // (confirmDiscard), so that only a click on the action goes on.
    static bool confirm(const QString &text, const QString &detail, const QString &action,
                        QObject *over = nullptr);
    static bool confirmDiscard(const QString &text, const QString &detail, const QString &action);

    static void setPresenter(Presenter presenter);

    // Capturing (tests): messages are recorded instead of presented, and
    // answered with the queued answers in turn, then with the default
    // button's, as when the pilot presses Return.
    static void startCapture();
    static void stopCapture();
    static void setNextAnswer(int buttonIndex);
    static QList<Message> takeShown();
};

} // namespace velk
