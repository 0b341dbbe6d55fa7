#include "messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "messages.h"

namespace velk {

int showMessageBox(const Message &message)
{
    // Over its window, the box stays above it and holds it until answered.
    auto *over = qobject_cast<QWidget *>(message.over);
    QMessageBox box(over ? over : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(message.text);
    if (message.caution)
        box.setIcon(QMessageBox::Warning);
    else if (message.note)
        box.setIcon(QMessageBox::Information);
    if (!message.detail.isEmpty())
        box.setInformativeText(message.detail);
    // The box applies its text format to the main text only; the detail
    // line would be read as markup when it looks like some. Every text
    // can be selected and copied (a path, an address).
    for (QLabel *label : box.findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    const QStringList captions = message.captions();
    QList<QAbstractButton *> buttons;
    for (const QString &caption : captions)
        buttons.append(box.addButton(caption, QMessageBox::AcceptRole));
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(message.defaultAnswer())));
    // Escape and the close box give the escape answer; without an escape
    // button the box would ignore both and hold the pilot until he picks.
    box.setEscapeButton(buttons.at(message.escapeAnswer()));
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? message.escapeAnswer() : static_cast<int>(chosen);
}

void installMessageBoxPresenter()
{
    Messages::setPresenter(showMessageBox);
}

} // namespace velk
