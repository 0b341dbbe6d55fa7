#pragma once

#include <QWidget>

class QLabel;
class QPixmap;

// The application picture "velk3", loaded on first use and kept for the run.
const QPixmap &velk3();

// The About window: the application picture, the version and the copyright.
class aboutWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(aboutWindow)

public:
    // The open window, or a new one (closing discards it).
    static aboutWindow *instance();

    static constexpr QSize kDesignSize{300, 180};

    QLabel *StaticText2() const { return m_staticText2; }
    QLabel *StaticText3() const { return m_staticText3; }
    QLabel *Canvas1() const { return m_canvas1; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    aboutWindow();

    QLabel *m_staticText2;
    QLabel *m_staticText3;
    QLabel *m_canvas1;
};
