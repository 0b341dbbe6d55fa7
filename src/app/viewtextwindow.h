#pragma once

#include <QMainWindow>

class QTextEdit;

// The package text viewer: one text file of the open package, read-only.
// It takes the file's name and text from VelkGlobals::viewTextWindowTitle
// and VelkGlobals::viewTextWindowText when it opens.
class viewTextWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(viewTextWindow)

public:
    // The open viewer, or a new one filled from the hand-over values.
    static viewTextWindow *instance();
    // The open viewer, or none (creates nothing).
    static viewTextWindow *openInstance();
    // Reads a package text file (Mac Roman), hands it over and shows it in
    // the viewer, in front; an open viewer takes the new file. A file that
    // cannot be read is reported with its path; then none.
    static viewTextWindow *showFile(const QString &path);

    static constexpr QSize kDesignSize{561, 640};
    static constexpr QSize kMinimumSize{600, 600};
    // The size for a lines text, that of the lines text view.
    static constexpr QSize kLinesSize{775, 674};

    QTextEdit *EditField1() const { return m_editField1; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    viewTextWindow();
    void Event_Open();

    QTextEdit *m_editField1;
};
