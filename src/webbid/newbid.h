#pragma once

#include "credentialsdialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The new-package dialog: seat, bid month, round and domicile of the
// package to download, and the credentials of this one connection.
class newBid final : public CredentialsDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(newBid)

public:
    // The open dialog, or a new one that has run its open sequence.
    static newBid *instance();
    static newBid *openInstance();

    static constexpr QSize kDesignSize{400, 349};
    static const QStringList kDomiciles;
    static const QStringList kMonths;

    QRadioButton *Captain() const { return m_captain; }
    QRadioButton *FirstOfficer() const { return m_firstOfficer; }
    QRadioButton *Monthly() const { return m_monthly; }
    QRadioButton *secondRound() const { return m_secondRound; }
    QRadioButton *month(int number) const; // 1 to 12
    QListWidget *ListBox1() const { return m_listBox1; }
    QLineEdit *userIDEditField() const { return m_userID; }
    QLineEdit *passwordEditField() const { return m_password; }
    QPushButton *OK() const { return m_ok; }
    QPushButton *Cancel() const { return m_cancel; }

    void OK_Action();
    void Cancel_Action();
    void ListBox1_Change();

protected:
    void reject() override;

private:
    newBid();
    ~newBid() override;
    void Event_Open();
    void loadPrefs();
    void storePrefs();
    void storeInPlist();
    void convertFileNames();
    QString selectedDomicile() const;

    QRadioButton *m_captain;
    QRadioButton *m_firstOfficer;
    QRadioButton *m_monthly;
    QRadioButton *m_secondRound;
    QList<QRadioButton *> m_months;
    QListWidget *m_listBox1;
    // The domicile of the open package when the dialog opened; a cancelled
    // dialog puts it back.
    QString m_domicileBefore;
};
