#pragma once

#include <span>

#include <QRect>

// The sort preferences window as its designer drew it: every single control
// with its kind, its tab and page, its place in the window, the caption the
// pilot reads and its help tag. Written out by hand from the window's design
// texts; the build has its own tables and never reads this one, so that a
// slip in either shows as a difference.
namespace formdesign {

inline constexpr int kWindow = -1;
inline constexpr int kSortTab = 0;
inline constexpr int kConstraintsTab = 1;
inline constexpr int kPointsTab = 2;

struct DesignedControl
{
    const char *name;
    // The design's kind: "Label", "TextField", "BevelButton", "Listbox", ...
    const char *kind;
    int tab = kWindow;
    int page = -1; // the page of the tab's page panel; -1: the tab itself
    QRect place{}; // left, top, width, height in the window
    // What the control shows: a label's or button's text, a group box's
    // title, a list's heading, the tab names one per line.
    const char *caption = "";
    const char *help = "";
};

// The window's 191 single controls (the day grid's two arrays are apart).
std::span<const DesignedControl> designedControls();

} // namespace formdesign
