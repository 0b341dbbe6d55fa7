#pragma once

#include <memory>

#include <QList>
#include <QPoint>
#include <QString>

class BrixListbox;
class Lines;
class QWidget;

namespace velktest {

// Sends a list box the mouse events of a pilot's presses, clicks and drags.
class ListDriver
{
public:
    explicit ListDriver(BrixListbox &list) : m_list(list) {}

    // A left press and release at a point of a widget (the list's viewport or
    // its heading).
    void press(QWidget *widget, QPoint at);
    // Presses and releases on a row.
    void click(int row, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses on a row, drags and releases over the gap before row dropBefore
    // (ListCount for the end of the list).
    void drag(int pressRow, int dropBefore);
    // The drag as a hand gives it: a press on a row that need not be
    // selected, the pointer moved straight up or down a few pixels at a time
    // to the gap before row dropBefore, and the release there.
    void handDrag(int pressRow, int dropBefore);
    // The centre of a row, in the viewport's pixels.
    QPoint rowCentre(int row) const;

private:
    BrixListbox &m_list;
};

// A line with a number and a line type (" " blank, "R" reserve, "H"), built
// from its record, with no pairings.
std::shared_ptr<Lines> makeLine(int number, QChar type = QLatin1Char('H'));

// Sorts a group stably by one key with a line sorter, as the list does.
void sortByKey(const QString &key, QList<std::shared_ptr<Lines>> &group);

} // namespace velktest
