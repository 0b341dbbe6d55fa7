#pragma once

#include <optional>

#include <QDate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the first day of a pairing that was opened without one (from
// the pairing finder), month/day/year, then dates that pairing's window
// and goes on to its calendar export. One at a time; every opening starts
// with an empty field.
class enterStartDateWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(enterStartDateWindow)

public:
    static enterStartDateWindow *instance();
    static enterStartDateWindow *openInstance();

    static constexpr QSize kDesignSize{300, 170};

    // A whole month/day/year date ("04/30/2008"); none otherwise.
    static std::optional<QDate> parseStartDate(const QString &text);

    QLineEdit *startDateEditField() const { return m_startDateEditField; }
    QPushButton *cancelPushButton() const { return m_cancelPushButton; }
    QPushButton *okPushButton() const { return m_okPushButton; }

    void okPushButton_Action();
    void cancelPushButton_Action();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enterStartDateWindow();

    QLabel *m_staticText1;
    QLineEdit *m_startDateEditField;
    QPushButton *m_cancelPushButton;
    QPushButton *m_okPushButton;
};
