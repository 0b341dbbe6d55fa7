#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The part that the dialogs asking for the web bid service's user ID and
// password share: two fields checked in order (user ID, then password, the
// focus put into the empty one), a cancel and a default button. The typed
// texts go only into memory.
class CredentialsDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CredentialsDialog)

public:
    QLineEdit *userIDField() const { return m_userID; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *okButton() const { return m_ok; }

protected:
    // Builds the two labelled fields and the buttons with the given names.
    CredentialsDialog(const QString &userIDName, const QString &passwordName,
                      const QString &cancelName, const QString &okName, const QString &okCaption);
    ~CredentialsDialog() override;

    // Whether both fields hold text; otherwise the message for the first
    // empty one has been shown and it has the focus.
    bool credentialsTyped();
    // Puts the typed user ID and password into the settings module's
    // memory-only globals and empties the password field.
    void keepCredentials();

public:
    // The windows' text size, that of their design.
    static void setFontSize12(QWidget *widget);

protected:
    // Makes the job the next connection's, closes the dialog and opens the
    // connection window (which logs on and runs the job).
    void connectFor(int job);
    // Submit of a submission dialog: once both fields are typed, the bidder
    // number (the user ID without its first character) and the credentials
    // into memory, then the connection that uploads the bid.
    void startSubmission();

    QLabel *m_userIDLabel;
    QLabel *m_passwordLabel;
    QLineEdit *m_userID;
    QLineEdit *m_password;
    QPushButton *m_cancel;
    QPushButton *m_ok;
};
