/*
 * Translates an Edit menu item name into a command and applies it to the widget that has the
 * focus. canRun() and run() share one path: handle() finds the kind of field by casting, and
 * handleOn() asks allowed() before it acts, so both answer by the same rules. Nothing is
 * remembered between calls; focus, selection, undo state and clipboard are read each time.
 */
#include "textediting.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "text/textvalue.h"

namespace textEditing {

namespace {

enum class Command { None, Undo, Cut, Copy, Paste, Clear };

Command commandOf(const QString &itemName)
{
    using velk::sameText;
    if (sameText(itemName, u"EditUndo"))
        return Command::Undo;
    if (sameText(itemName, u"EditCut"))
        return Command::Cut;
    if (sameText(itemName, u"EditCopy"))
        return Command::Copy;
    if (sameText(itemName, u"EditPaste"))
        return Command::Paste;
    if (sameText(itemName, u"EditClear"))
        return Command::Clear;
    return Command::None;
}

bool clipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// What a text field offers, whatever its kind.
struct Field
{
    // The defaults describe a field on which allowed() refuses each command.
    bool readOnly = true;
    bool hasSelection = false;
    bool canUndo = false;
    bool secret = false;
};

// An echo mode other than Normal counts as secret, so NoEcho and PasswordEchoOnEdit are covered as
// well as Password.
Field fieldOf(const QLineEdit *line)
{
    return Field{line->isReadOnly(), line->hasSelectedText(), line->isUndoAvailable(),
                 line->echoMode() != QLineEdit::Normal};
}

// Serves QTextEdit and QPlainTextEdit, which share these calls but no common text class; for a
// QLineEdit the compiler prefers the plain overload above.
template <typename Edit> Field fieldOf(const Edit *edit)
{
    return Field{edit->isReadOnly(), edit->textCursor().hasSelection(),
                 edit->document()->isUndoAvailable(), false};
}

void clearSelection(QLineEdit *line)
{
    // With no selection, del() would remove the character to the right of the cursor; allowed()
    // has already required a selection for Clear.
    line->del();
}

template <typename Edit> void clearSelection(Edit *edit)
{
    // textCursor() returns a copy, so the edited cursor is set back on the widget.
    QTextCursor cursor = edit->textCursor();
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
}

// Secret fields refuse what would take text out or clear it, but not Undo or Paste: in a writable
// password line with selected text, Copy gives false while Paste gives true if the clipboard holds
// text.
bool allowed(Command command, const Field &f)
{
    switch (command) {
    case Command::Undo:
        return !f.readOnly && f.canUndo;
    case Command::Cut:
    case Command::Clear:
        return !f.readOnly && f.hasSelection && !f.secret;
    case Command::Copy:
        return f.hasSelection && !f.secret;
    case Command::Paste:
        return !f.readOnly && clipboardHasText();
    case Command::None:
        break;
    }
    return false;
}

// Whether the command can run on the field; runs it when asked to.
template <typename Edit> bool handleOn(Edit *edit, Command command, bool execute)
{
    // Checked when running too, because the field or clipboard may have changed since canRun() was
    // asked.
    if (!allowed(command, fieldOf(edit)))
        return false;
    if (!execute)
        return true;
    switch (command) {
    case Command::Undo:
        edit->undo();
        break;
    case Command::Cut:
        edit->cut();
        break;
    case Command::Copy:
        edit->copy();
        break;
    case Command::Paste:
        edit->paste();
        break;
    case Command::Clear:
        clearSelection(edit);
        break;
    case Command::None:
        break;
    }
    return true;
}

bool handle(const QString &itemName, bool execute)
{
    const Command command = commandOf(itemName);
    QWidget *focus = QApplication::focusWidget();
    if (command == Command::None || !focus)
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return handleOn(line, command, execute);
    // QPlainTextEdit does not derive from QTextEdit, so each needs its own cast.
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return handleOn(text, command, execute);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return handleOn(plain, command, execute);
    return false;
}

} // namespace

bool canRun(const QString &itemName)
{
    return handle(itemName, false);
}

bool run(const QString &itemName)
{
    return handle(itemName, true);
}

} // namespace textEditing
