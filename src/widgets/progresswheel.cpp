/*
 * Draws a ring of fading spokes and turns it with a timer that runs only between the show and hide
 * events. Each tick advances the step and asks for a repaint, and painting works out every spoke's
 * shade from that step alone.
 */
#include "widgets/progresswheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QTimerEvent>

namespace velk {

namespace {

constexpr int kSpokes = 12;
// One spoke on in this many milliseconds: a turn a second.
constexpr int kTick = 1000 / kSpokes;

} // namespace

ProgressWheel::ProgressWheel(QWidget *parent) : QWidget(parent) {}

ProgressWheel::~ProgressWheel() = default;

QSize ProgressWheel::sizeHint() const
{
    return {20, 20};
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted 20 by 20 pixels outer is 9 and inner 4.05; the pixel taken off leaves room for
    // the round caps.
    const double outer = std::min(width(), height()) / 2.0 - 1.0;
    const double inner = outer * 0.45;
    const QPointF centre = QRectF(rect()).center();
    QColor colour = palette().color(QPalette::WindowText);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke the wheel stands at is the darkest; those behind it fade.
        const int behind = (m_step - spoke + kSpokes) % kSpokes;
        // Opacity runs from 1.0 at the current spoke down to about 0.27 for the one 11 behind.
        colour.setAlphaF(1.0 - 0.8 * behind / kSpokes);
        painter.setPen(QPen(colour, std::max(1.5, outer / 4.5), Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * std::numbers::pi * spoke / kSpokes;
        // Because y grows downwards, spoke 0 points straight up and higher ones follow clockwise.
        const QPointF along(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + along * inner, centre + along * outer);
    }
}

void ProgressWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turning.start(kTick, this);
}

void ProgressWheel::hideEvent(QHideEvent *event)
{
    m_turning.stop();
    QWidget::hideEvent(event);
}

void ProgressWheel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_turning.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % kSpokes;
    update();
}

} // namespace velk
