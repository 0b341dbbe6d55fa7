#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace velk {

// A progress wheel for work of unknown length: twelve spokes around an open
// hub, the darkest one moving on round the wheel while it is shown.
class ProgressWheel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressWheel)

public:
    explicit ProgressWheel(QWidget *parent = nullptr);
    ~ProgressWheel() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_turning;
    int m_step = 0;
};

} // namespace velk
