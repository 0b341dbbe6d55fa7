#include "windowplacement.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QMainWindow>
#include <QRect>
#include <QWidget>

#include "framework/anchor.h"
#include "framework/windowframe.h"

namespace {

constexpr int kFileTextSize = 10;

} // namespace

void setContentSize(QMainWindow *window, QSize content)
{
    int bar = 0;
    if (const QWidget *menu = window->menuWidget()) {
        bar = menu->hasHeightForWidth() ? menu->heightForWidth(content.width()) : -1;
        if (bar < 0)
            bar = menu->sizeHint().height();
    }
    window->resize(content.width(), content.height() + bar);
}

void placeOver(QWidget *window, const QWidget *parent)
{
    if (!window || !parent || parent == window)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(parent->geometry().center());
    window->move(frame.topLeft());
    velk::keepFrameOnScreen(*window);
}

void setUpFileTextArea(QAbstractScrollArea *area, QSize designParentSize)
{
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setFrameShape(QFrame::NoFrame);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kFileTextSize);
    area->setFont(font);
    QPalette colours = area->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    area->setPalette(colours);
    velk::lockToEdges(area, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge,
                      designParentSize);
}
