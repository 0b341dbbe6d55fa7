// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "framework/messagebox.h"
#include "framework/messages.h"

namespace {

// Shows a message through the program's presenter; while it is up, records
// what its labels show and clicks the button of the given caption.
struct Shown
{
    // Stays at -1 until the presenter answers, a value no button index can have.
    int answer = -1;
    // Holds labels that might read their text as markup. The box may be gone once present returns,
    // so test only whether the list is empty.
    QList<QLabel *> richLabels;
    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

Shown present(const velk::Message &message, const QString &click)
{
    Shown shown;
    // Queued before the message is shown, because showing it blocks; the timer fires inside the
    // box's own event loop.
    QTimer::singleShot(0, [&shown, click] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.icon = box->icon();
        for (QLabel *label : box->findChildren<QLabel *>()) {
            // Labels without text, such as one holding only the icon, have nothing to compare.
            if (label->text().isEmpty())
                continue;
            shown.texts.append(label->text());
            // Any format but plain text counts, automatic detection included, since that too can
            // render tags.
            if (label->textFormat() != Qt::PlainText)
                shown.richLabels.append(label);
        }
        // The caption must match exactly, as the box waits until a button closes it.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == click)
                button->click();
        }
    });
    // Capture would answer in place of the real box, so it stops here and resumes once the
    // presenter is cleared, ready for later tests.
    velk::Messages::stopCapture();
    velk::installMessageBoxPresenter();
    shown.answer = velk::Messages::show(message);
    velk::Messages::setPresenter({});
    velk::Messages::startCapture();
    return shown;
}

} // namespace

TEST(MessageBox, AnswersTheIndexOfTheButtonChosen)
{
    const velk::Message message{
        QStringLiteral("Save the bid?"),
        QString(),
        {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}};
    EXPECT_EQ(present(message, QStringLiteral("Save")).answer, 0);
    EXPECT_EQ(present(message, QStringLiteral("Cancel")).answer, 2);
    // A message with no buttons of its own still gets an OK button, which answers 0.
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
    EXPECT_TRUE(shown.richLabels.isEmpty());
}

TEST(MessageBox, ACautionShowsTheWarningIcon)
{
    velk::Message ask{QStringLiteral("You have selected a Trashed line to move."),
                      QStringLiteral("Are you sure you want to move a Trashed line?"),
                      {QStringLiteral("Move it!"), QStringLiteral("Cancel")}};
    // The same message is shown twice with only the caution flag changed, so the icon can depend
    // on nothing else in it.
    EXPECT_EQ(present(ask, QStringLiteral("Cancel")).icon, QMessageBox::NoIcon);
    ask.caution = true;
    const Shown shown = present(ask, QStringLiteral("Move it!"));
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.answer, 0);
}
