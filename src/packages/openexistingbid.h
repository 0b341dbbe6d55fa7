#pragma once

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;
class QRadioButton;

// "Open An Existing Bid Period": the seat, month, round and domicile of a
// bid package already under the data root. Only the months that have a
// package of the chosen seat, round and domicile can be chosen, and OK
// takes no month without one; OK opens the package in place of the one on
// screen.
class OpenExistingBid final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenExistingBid)

public:
    // The open dialog unchanged, or a new one that has run its open sequence.
    static OpenExistingBid *instance();
    // The open dialog, or none (creates nothing).
    static OpenExistingBid *openInstance();

    static constexpr QSize kDesignSize{400, 349};
    // The window keeps this size: it cannot be resized.
    static constexpr QSize kFixedSize{408, 349};

    QRadioButton *Captain() const { return m_captain; }
    QRadioButton *FirstOfficer() const { return m_firstOfficer; }
    QRadioButton *Monthly() const { return m_monthly; }
    QRadioButton *secondRound() const { return m_secondRound; }
    // The month button of a month, 1 to 12.
    QRadioButton *month(int number) const;
    QListWidget *ListBox1() const { return m_listBox1; }
    QPushButton *OK() const { return m_ok; }
    QPushButton *Cancel() const { return m_cancel; }

    void Captain_Action();
    void FirstOfficer_Action();
    void Monthly_Action();
    void secondRound_Action();
    // Checks the choices, keeps them, and opens the package they name.
    void OK_Action();
    void Cancel_Action();
    void ListBox1_Change();

    // Enables exactly the month buttons that have a package folder of the
    // chosen seat and round and of VelkGlobals::domicile; which button is
    // on does not change.
    void enableRadioButtons();
    // Enables OK unless the chosen domicile and month name no package: a
    // month left on whose package is not there cannot be opened.
    void enableOK();

private:
    OpenExistingBid();
    ~OpenExistingBid() override;
    void buildControls();
    void Event_Open();
    // The remembered choices into the controls.
    void loadPrefs();
    // The choices into the settings globals.
    void storePrefs();
    // The choices into the settings dictionary "OpenExistingBid Window".
    void storeInPlist();
    // The sixteen buttons in the order of their settings keys.
    QList<QRadioButton *> rememberedButtons() const;
    QString selectedDomicile() const;
    // The month button that is on, 1 to 12; 0 when none is.
    int checkedMonth() const;

    QRadioButton *m_captain;
    QRadioButton *m_firstOfficer;
    QList<QRadioButton *> m_months;
    QRadioButton *m_monthly;
    QRadioButton *m_secondRound;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QListWidget *m_listBox1;
};
