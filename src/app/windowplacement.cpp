/*
 * Converts between a window's full height, menu bar included, and the height of its content, which
 * is what design sizes and stored entries hold. Saving subtracts the bar's height at the current
 * width, and restoring adds back the height the bar has then. The entry lives in the settings
 * dictionary passed in by the caller. Separate helpers centre one window over another and style a
 * text area.
 */
#include "windowplacement.h"

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <QRect>
#include <QWidget>

#include "plist/plistdict.h"
#include "plist/plistwidgets.h"
#include "widgets/anchor.h"
#include "widgets/fixedfont.h"
#include "widgets/windowframe.h"

namespace {

constexpr int kFileTextSize = 10;

const QString kWindowPos = QStringLiteral("WindowPos");
const QString kHeight = QStringLiteral("height");

// The height of the window's menu bar at a window width.
int menuBarHeight(const QMainWindow &window, int width)
{
    const QWidget *menu = window.menuWidget();
    if (!menu)
        return 0;
    // A bar can wrap onto more rows in a narrow window, so its height is asked for at the given
    // width; a negative answer falls back to the size hint.
    const int bar = menu->hasHeightForWidth() ? menu->heightForWidth(width) : -1;
    return bar < 0 ? menu->sizeHint().height() : bar;
}

// The "WindowPos" of a window entry; none when the key holds no entry.
velk::plistDict *windowPos(velk::plistDict &root, const QString &key)
{
    velk::plistDict *entry = root.findChild(key);
    if (!entry || entry->isArray())
        return nullptr;
    velk::plistDict *pos = entry->findChild(kWindowPos);
    return pos && !pos->isArray() ? pos : nullptr;
}

} // namespace

void setContentSize(QMainWindow *window, QSize content)
{
    // The bar is measured at the new width, not the window's present one.
    window->resize(content.width(), content.height() + menuBarHeight(*window, content.width()));
}

void storeWindowEntry(velk::plistDict &root, const QString &key, const QMainWindow &window)
{
    velk::SetWindow(root, key, window);
    // Overwrites the full height just stored: a window 600 high with a 22 bar keeps 578, and
    // restoring under a 30 bar gives 608.
    if (velk::plistDict *pos = windowPos(root, key))
        pos->SetInteger(kHeight, window.height() - menuBarHeight(window, window.width()));
}

void restoreWindowEntry(velk::plistDict &root, const QString &key, QMainWindow &window)
{
    if (!root.Exists(key))
        storeWindowEntry(root, key, window);
    // The title and the place as stored, then the height with the bar.
    velk::GetWindow(root, key, window);
    velk::plistDict *pos = windowPos(root, key);
    // Without stored bounds there is no content height to correct.
    if (!pos)
        return;
    const int content = pos->GetInteger(kHeight);
    QRect bounds = window.geometry();
    // Uses the restored width, since the bar's height depends on it.
    bounds.setHeight(content + menuBarHeight(window, bounds.width()));
    window.setGeometry(velk::keptOnScreen(bounds, window));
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
    QFont font = velk::fixedPitchFont({QStringLiteral("Monaco")});
    font.setPointSize(kFileTextSize);
    area->setFont(font);
    // Changing a copy of the palette leaves its other colours as they were.
    QPalette colours = area->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    area->setPalette(colours);
    velk::lockToEdges(area, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge,
                      designParentSize);
}
