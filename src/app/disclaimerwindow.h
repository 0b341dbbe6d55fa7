#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The "Note To User" window: a fixed note on the release, the "Roger"
// button and the check box "Do not show this window again.", whose state
// lives in prefsModule::myDisclaimer.
class disclaimerWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(disclaimerWindow)

public:
    // The open window, or a new one (closing discards it).
    static disclaimerWindow *instance();

    static constexpr QSize kDesignSize{490, 381};
    // The note, one line per element.
    static QStringList noteLines();

    QLabel *StaticText1() const { return m_staticText1; }
    QPushButton *PushButton1() const { return m_pushButton1; }
    QCheckBox *noShowCheckBox() const { return m_noShowCheckBox; }
    QLabel *StaticText2() const { return m_staticText2; }

    // "Roger" and the Return and Escape keys close the window.
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    disclaimerWindow();
    void loadPrefs();
    void storePrefs();

    QLabel *m_staticText1;
    QPushButton *m_pushButton1;
    QCheckBox *m_noShowCheckBox;
    QLabel *m_staticText2;
};
