#pragma once

#include "credentialsdialog.h"

// The submission dialog of a captain: user ID and password, then Submit.
class submitBidsCapt final : public CredentialsDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(submitBidsCapt)

public:
    static submitBidsCapt *instance();
    static submitBidsCapt *openInstance();

    static constexpr QSize kDesignSize{232, 136};

    QLineEdit *EditField1() const { return m_userID; }
    QLineEdit *EditField2() const { return m_password; }
    QPushButton *submit() const { return m_ok; }
    QPushButton *cancel() const { return m_cancel; }

    void submit_Action();

protected:
    void reject() override;

private:
    submitBidsCapt();
    ~submitBidsCapt() override;
};

// The submission dialog of a first officer: his three avoidance pilots, a
// button to the preferences to change them, then user ID, password, Submit.
class submitBidsFO final : public CredentialsDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(submitBidsFO)

public:
    static submitBidsFO *instance();
    static submitBidsFO *openInstance();

    static constexpr QSize kDesignSize{244, 275};

    QLineEdit *EditField1() const { return m_userID; }
    QLineEdit *EditField2() const { return m_password; }
    QPushButton *submit() const { return m_ok; }
    QPushButton *cancel() const { return m_cancel; }
    QLabel *BH1() const { return m_bh[0]; }
    QLabel *BH2() const { return m_bh[1]; }
    QLabel *BH3() const { return m_bh[2]; }
    QPushButton *change2() const { return m_change2; }

    void submit_Action();
    void change2_Action();
    // Shows the avoidance globals as they stand; the preferences window
    // calls it on the open dialog after it saved them.
    void showAvoidance();

protected:
    void reject() override;

private:
    submitBidsFO();
    ~submitBidsFO() override;

    QLabel *m_bh[3];
    QPushButton *m_change2;
};
