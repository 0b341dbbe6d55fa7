#pragma once

#include <QDialog>

#include "ffdoshell.h"

class QCloseEvent;

// The legs of the pairing handed over in VelkGlobals::ffdoPairingNumber, one
// FFDO line per leg, dated from its pairing window's start date. One window
// at a time; it builds its text as it opens and again after the start-date
// dialog gives its pairing window a date.
class FFDOPairingWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FFDOPairingWindow)

public:
    static constexpr QSize kDesignSize{350, 500};

    // The open window, else a new one, which builds its text as it opens.
    static FFDOPairingWindow *instance();
    // The open window, or none (creates nothing).
    static FFDOPairingWindow *openInstance();
    // instance(), shown and brought to the front.
    static FFDOPairingWindow *showInstance();

    // Titles the window with its pairing and writes the pairing's legs;
    // with no start date yet it asks for one and leaves the text empty.
    void loadEditfield();

    void copyPushButton_Action();
    void donePushButton_Action();

    QPlainTextEdit *EditField1() const { return m_shell.EditField1; }
    QLabel *StaticText1() const { return m_shell.StaticText1; }
    QPushButton *copyPushButton() const { return m_shell.copyPushButton; }
    QPushButton *donePushButton() const { return m_shell.donePushButton; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    FFDOPairingWindow();

    FFDOShell m_shell;
};
