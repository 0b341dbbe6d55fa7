#pragma once

#include <QMainWindow>

// The main window: the open bid month's line list, calendar and controls.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // The one main window, created on first use.
    static MainWindow *instance();
    // The open main window, or none (creates nothing).
    static MainWindow *openInstance();

    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 700;

    // Menu handler; answers whether it handled the command.
    bool SupportKeyboardShortcuts_Action();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow();
    void AddMenuHandlers();
};
