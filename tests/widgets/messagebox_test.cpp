// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "widgets/messagebox.h"
#include "widgets/messages.h"

namespace {

// Shows a message through the program's presenter; while it is up, records
// what its labels show and clicks the button of the given caption.
struct Shown
{
    // No button has the index -1; present replaces it with what show returns.
    int answer = -1;
    // These labels belong to the box and go when it goes, so after present returns, test only
    // whether the list is empty and do not follow its pointers.
    QList<QLabel *> richLabels;
    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The caption in click must equal a button's text exactly: if no button matches, nothing ends the
// box and show keeps waiting.
Shown present(const velk::Message &message, const QString &click)
{
    Shown shown;
    // show does not return until the box is answered, so the work on the box is queued first and
    // runs from the box's own event loop.
    QTimer::singleShot(0, [&shown, click] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda, not present.
        ASSERT_NE(box, nullptr);
        shown.icon = box->icon();
        // The search also finds labels without text, such as the one that holds the icon; they are
        // skipped.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            shown.texts.append(label->text());
            // Automatic format counts as rich here, because Qt then renders any text that looks
            // like markup.
            if (label->textFormat() != Qt::PlainText)
                shown.richLabels.append(label);
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == click)
                button->click();
        }
    });
    // The real box is wanted for this one message only; the presenter is taken out and capture
    // started again before returning, so later tests find that state.
    velk::Messages::stopCapture();
    velk::installMessageBoxPresenter();
    shown.answer = velk::Messages::show(message);
    velk::Messages::setPresenter({});
    velk::Messages::startCapture();
    return shown;
}

} // namespace

// The answer is the button's position in the message's own list, so Cancel, third of three, gives
// 2.
TEST(MessageBox, AnswersTheIndexOfTheButtonChosen)
{
    const velk::Message message{
        QStringLiteral("Save the bid?"),
        QString(),
        {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}};
    EXPECT_EQ(present(message, QStringLiteral("Save")).answer, 0);
    EXPECT_EQ(present(message, QStringLiteral("Cancel")).answer, 2);
    // A message without buttons gets a single OK, which answers 0.
    EXPECT_EQ(present(velk::Message{QStringLiteral("Done."), {}, {}}, QStringLiteral("OK")).answer,
              0);
}

// Texts from files and servers reach messages, in the text and the detail
// alike: neither is read as markup.
TEST(MessageBox, TextAndDetailShowAsPlainText)
{
    const QString text = QStringLiteral("<b>Could not</b> read <a href=\"x\">TRIPS</a>");
    const QString detail = QStringLiteral("<img src=\"/etc/passwd\"><i>reason</i>");
    const Shown shown = present(velk::Message{text, detail, {}}, QStringLiteral("OK"));
    EXPECT_TRUE(shown.texts.contains(text)) << shown.texts.join(u'|').toStdString();
    EXPECT_TRUE(shown.texts.contains(detail)) << shown.texts.join(u'|').toStdString();
    // A label's text() returns its source string even when it is drawn as markup, so the checks
    // above show only that nothing was escaped or dropped; this one shows how it is drawn.
    EXPECT_TRUE(shown.richLabels.isEmpty());
}

TEST(MessageBox, ACautionShowsTheWarningIcon)
{
    velk::Message ask{QStringLiteral("You have selected a Trashed line to move."),
                      QStringLiteral("Are you sure you want to move a Trashed line?"),
                      {QStringLiteral("Move it!"), QStringLiteral("Cancel")}};
    EXPECT_EQ(present(ask, QStringLiteral("Cancel")).icon, QMessageBox::NoIcon);
    // Only the flag changes between the two showings, so the new icon can come from nothing else.
    ask.caution = true;
    const Shown shown = present(ask, QStringLiteral("Move it!"));
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.answer, 0);
}

// The pilot answers a box with the keyboard or its close box: Return takes
// the default button, Escape and the close box the escape answer (the last
// button, Cancel, unless the box names another).
TEST(MessageBox, ReturnEscapeAndTheCloseBoxGiveTheAnswersTheBoxNames)
{
    const QStringList clearOrCancel{QStringLiteral("Clear"), QStringLiteral("Cancel")};
    const QStringList newExistingCancel{QStringLiteral("New"), QStringLiteral("Existing"),
                                        QStringLiteral("Cancel")};
    // The last button here is not the escape answer: the cases name index 0, and without that
    // Escape would give 1.
    const QStringList okOrOpen{QStringLiteral("OK"), QStringLiteral("Open in Your Calendar")};
    enum class Key { Return, Enter, Escape, CloseBox };
    const struct
    {
        const char *name;
        QStringList buttons;
        int defaultButton;
        // -1 leaves the choice to the box, which takes the last button: 1 of two, 2 of three, and
        // 0 for a lone OK.
        int escapeButton;
        Key key;
        int answer;
    } cases[] = {
        {"one OK, Return", {}, 0, -1, Key::Return, 0},
        {"one OK, Escape", {}, 0, -1, Key::Escape, 0},
        {"one OK, close box", {}, 0, -1, Key::CloseBox, 0},
        {"action first, Return", clearOrCancel, 0, -1, Key::Return, 0},
        {"action first, Escape", clearOrCancel, 0, -1, Key::Escape, 1},
        {"action first, close box", clearOrCancel, 0, -1, Key::CloseBox, 1},
        {"Cancel the default, Return", clearOrCancel, 1, -1, Key::Return, 1},
        {"Cancel the default, Enter", clearOrCancel, 1, -1, Key::Enter, 1},
        {"three buttons, Return", newExistingCancel, 0, -1, Key::Return, 0},
        {"three buttons, Escape", newExistingCancel, 0, -1, Key::Escape, 2},
        {"three buttons, close box", newExistingCancel, 0, -1, Key::CloseBox, 2},
        {"escape answer first, Escape", okOrOpen, 0, 0, Key::Escape, 0},
        {"escape answer first, close box", okOrOpen, 0, 0, Key::CloseBox, 0},
    };
    velk::Messages::stopCapture();
    velk::installMessageBoxPresenter();
    for (const auto &c : cases) {
        // The trace still holds while the timer's lambda runs inside show, so failures there name
        // their case too.
        SCOPED_TRACE(c.name);
        velk::Message message{QStringLiteral("Are you sure?"), QString(), c.buttons};
        message.defaultButton = c.defaultButton;
        message.escapeButton = c.escapeButton;
        // These two tell an answer given by the key from one forced by the fallbacks below.
        bool pressed = false;
        bool stayedUp = false;
        // Capturing by reference works because the lambda runs during show, before this turn of
        // the loop ends.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Focus exists only in an active window, so the box is activated and waited for before
            // the focus widget is read.
            box->activateWindow();
            // The keys go where the pilot's keys go: to the box's focus.
            QWidget *focus =
                QTest::qWaitForWindowActive(box) ? QApplication::focusWidget() : nullptr;
            pressed = focus != nullptr;
            // With no focus widget there is nowhere to send a key; the box is closed instead, so
            // that show returns and the case fails on pressed.
            switch (focus ? c.key : Key::CloseBox) {
            case Key::Return:
                QTest::keyClick(focus, Qt::Key_Return);
                break;
            case Key::Enter:
                // Qt treats the keypad's Enter as a different key from Return, so it is tried
                // separately, with the keypad modifier.
                QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Key::Escape:
                QTest::keyClick(focus, Qt::Key_Escape);
                break;
            case Key::CloseBox:
                box->close();
                break;
            }
            // A box that ignored the key stays up: it is ended here, so that
            // the test goes on.
            if (QApplication::activeModalWidget() == box) {
                stayedUp = true;
                box->done(0);
            }
        });
        const int answer = velk::Messages::show(message);
        // The answer alone would not do: a lone OK gives 0 for Return and for the fallback close
        // alike.
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(stayedUp);
        EXPECT_EQ(answer, c.answer);
    }
    velk::Messages::setPresenter({});
    velk::Messages::startCapture();
}
