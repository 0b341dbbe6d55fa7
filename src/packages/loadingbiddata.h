#pragma once

#include <QDialog>

class QProgressBar;

// "Loading Bid Data...": a small window with one progress bar that shows
// activity while the main window loads a bid package. It has no close box;
// its creator shows it and closes it.
class loadingBidData final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(loadingBidData)

public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 100;

    explicit loadingBidData(QWidget *parent);

    QProgressBar *ProgressBar1() const { return m_bar; }
    // Shows the window over its parent and has it drawn at once, since the
    // loading that follows keeps the event loop busy.
    void showNow();

private:
    QProgressBar *m_bar;
};
