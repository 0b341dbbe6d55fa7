#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QProgressBar;

// The small window that tells the pilot the line list is being sorted again:
// "Sorting..." above a progress bar that shows indeterminate progress. Every
// re-sort makes a new one through SortingProgressShown, which closes it on
// every path, a failure included.
class sortingProgress final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(sortingProgress)

public:
    sortingProgress();

    static constexpr QSize kDesignSize{400, 100};
    static constexpr QRect kProgressBar1{45, 42, 300, 20};
    static constexpr QRect kStaticText1{45, 10, 100, 20};

    QProgressBar *ProgressBar1() const { return m_progressBar1; }
    QLabel *StaticText1() const { return m_staticText1; }

private:
    QProgressBar *m_progressBar1;
    QLabel *m_staticText1;
};

// Shows a new sorting progress window for as long as it lives and closes it
// when it goes, however the work in its scope ends.
class SortingProgressShown final
{
public:
    SortingProgressShown();
    ~SortingProgressShown();
    SortingProgressShown(const SortingProgressShown &) = delete;
    SortingProgressShown &operator=(const SortingProgressShown &) = delete;

    sortingProgress *window() const { return m_window; }

private:
    QPointer<sortingProgress> m_window;
};
