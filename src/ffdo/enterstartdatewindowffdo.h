#pragma once

#include <QDialog>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the start date of the pairing handed to the FFDO copy. OK gives a
// typed date to the pairing window titled with that pairing, then shows the
// FFDO pairing window with its listing.
class enterStartDateWindowFFDO final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(enterStartDateWindowFFDO)

public:
    static constexpr QSize kDesignSize{300, 170};

    // The open dialog, else a new one with an empty field.
    static enterStartDateWindowFFDO *instance();
    static enterStartDateWindowFFDO *openInstance();
    // instance(), shown and brought to the front.
    static enterStartDateWindowFFDO *showInstance();

    void okPushButton_Action();
    void cancelButton_Action();

    QLabel *StaticText1() const { return m_staticText1; }
    QLineEdit *startDateEditField() const { return m_startDateEditField; }
    QPushButton *okPushButton() const { return m_okPushButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enterStartDateWindowFFDO();

    QLabel *m_staticText1;
    QLineEdit *m_startDateEditField;
    QPushButton *m_okPushButton;
    QPushButton *m_cancelButton;
};
