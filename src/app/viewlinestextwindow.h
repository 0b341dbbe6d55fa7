#pragma once

#include <QMainWindow>
#include <QString>

class QPlainTextEdit;

// The lines text view: a second-round package's lines text file, unchanged
// and read-only, with the package's cover sheet behind View > "Cover Sheet".
// It keeps its bounds in the settings entry "viewLinesTextWindow" and saves
// the settings file when it closes.
class viewLinesTextWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(viewLinesTextWindow)

public:
    // The open view, or a new one that has run its open sequence; none when
    // the new view found no lines file and closed itself.
    static viewLinesTextWindow *instance();
    // The open view, or none (creates nothing).
    static viewLinesTextWindow *openInstance();

    static constexpr QSize kDesignSize{775, 674};
    static constexpr QSize kMinimumSize{300, 300};

    QPlainTextEdit *EditField1() const { return m_editField1; }
    // The package's cover-sheet file; empty when the package shown has none.
    QString coverSheet;

    // Finds the lines text file and the cover sheet of the package named by
    // prefsModule::myLastBidFileOpened and shows the lines text; closes the
    // view with "File doesn't exist." when there is none.
    void openLinesTextFile();
    // Shows the cover sheet in the package text viewer.
    bool ViewCoverSheet_Action();
    bool SupportKeyboardShortcuts_Action();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    viewLinesTextWindow();
    void AddMenuHandlers();
    void Event_Open();
    // The lines text file the open package would have, for the message
    // that says it is missing.
    static QString expectedLinesFile();

    QPlainTextEdit *m_editField1;
    bool m_closed = false;
};
