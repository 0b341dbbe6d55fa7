#pragma once

#include "credentialsdialog.h"

// The awards dialog "Retrieve Awards": the user ID and password for the
// connection that fetches the award file of the open package.
class UserID final : public CredentialsDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserID)

public:
    static UserID *instance();
    static UserID *openInstance();

    static constexpr QSize kDesignSize{282, 145};

    QLineEdit *userIDEditField() const { return m_userID; }
    QLineEdit *passwordEditField() const { return m_password; }
    QPushButton *OK() const { return m_ok; }
    QPushButton *Cancel() const { return m_cancel; }

    void OK_Action();

protected:
    void reject() override;

private:
    UserID();
    ~UserID() override;
};
