#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace velk {
class ProgressWheel;
}

// The small dialogs through which the FTP transfers speak to the pilot.

// Reports one failed FTP exchange; a new one is made for every failure.
class FTPErrorWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FTPErrorWindow)

public:
    // Makes and shows a new window.
    static FTPErrorWindow *make();
    void Set(const QString &title, const QString &message);

    QLabel *IconCanvas;
    QLabel *messageField;
    QPushButton *OKButton;

private:
    FTPErrorWindow();
};

// Reports a finished job; one window, whose text a second use replaces.
class messageWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(messageWindow)

public:
    static messageWindow *instance();
    static bool exists();
    void setMessageText(const QString &text);

    QLabel *iconCanvas;
    QLabel *messageText;
    QPushButton *OKbutton;

private:
    messageWindow();
    void closeEvent(QCloseEvent *event) override;
};

// Shown while the update check looks for a newer version.
class checkingForUpdates final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(checkingForUpdates)

public:
    static checkingForUpdates *instance();
    static bool exists();
    static void closeInstance();

    QLabel *StaticText1;
    velk::ProgressWheel *ProgressWheel1;
    QPushButton *cancelPushButton1;

private:
    checkingForUpdates();
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

    bool m_closedByCheck = false;
};
