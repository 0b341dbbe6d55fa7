#pragma once

#include <QRect>
#include <QTabWidget>

namespace sortprefsform {

struct ControlSpec;

// The tab panel of the window. Its pages are placed by the style; the
// window needs the place of a page before the panel is first shown, to put
// the controls at their window positions.
class TabPanel final : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabPanel)

public:
    explicit TabPanel(QWidget *parent);
    // Where a page lies within the panel at the panel's present size.
    QRect pageRect() const;
};

// The text size of a row applied to a control: a pixel size, or the
// toolkit's own size for the font.
void applyTextSize(QWidget *control, int textSize);

// Makes the control of a row (other than the tab panel and the page panels)
// on its parent, with every property of the row but its place.
QWidget *makeControl(const ControlSpec &spec, QWidget *parent);

// The rows of a popup or list text: split at line breaks, empty rows kept.
QStringList rowTexts(const char *rows);

} // namespace sortprefsform
