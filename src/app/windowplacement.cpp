#include "windowplacement.h"

#include <QMainWindow>
#include <QRect>
#include <QWidget>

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
}
