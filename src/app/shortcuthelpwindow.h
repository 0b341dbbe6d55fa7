#pragma once

#include <QWidget>

class QLabel;

// The floating window that lists the keyboard shortcuts. It keeps its title
// and bounds in the settings entry "shortcutHelpWindow".
class shortcutHelpWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(shortcutHelpWindow)

public:
    // The open window, or a new one placed from its settings entry.
    static shortcutHelpWindow *instance();

    static constexpr QSize kDesignSize{325, 333};
    // The list, one line per element, naming the shortcuts the menu bar has.
    static QStringList shortcutLines();

    QLabel *shortcutStaticText() const { return m_shortcutStaticText; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    shortcutHelpWindow();
    void Event_Open();

    QLabel *m_shortcutStaticText;
};
