#pragma once

#include <QMainWindow>

#include "ffdoshell.h"

class QCloseEvent;
class QKeyEvent;

// The legs of every pairing of the line selected in the main window's list,
// one FFDO line per leg. One window at a time; its text is built once, as
// it opens, and stays while the pilot selects other lines.
class FFDOLineWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FFDOLineWindow)

public:
    static constexpr QSize kDesignSize{350, 650};
    static constexpr int kMinimumHeight = 500;
    static constexpr int kMaximumHeight = 800;

    // The open window, else a new one, which builds its text as it opens.
    static FFDOLineWindow *instance();
    static FFDOLineWindow *openInstance();
    // instance(), shown and brought to the front.
    static FFDOLineWindow *showInstance();

    // Titles the window with the line in the lowest selected row of the
    // main window's list and writes its legs; nothing without a selection.
    void loadEditfield();

    void copyPushButton_Action();
    void donePushButton_Action();

    QPlainTextEdit *EditField1() const { return m_shell.EditField1; }
    QLabel *StaticText1() const { return m_shell.StaticText1; }
    QPushButton *copyPushButton() const { return m_shell.copyPushButton; }
    QPushButton *donePushButton() const { return m_shell.donePushButton; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    FFDOLineWindow();

    FFDOShell m_shell;
};
