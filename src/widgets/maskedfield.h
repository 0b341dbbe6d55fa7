#pragma once

#include <QLineEdit>
#include <QString>

namespace velk {

// A text field with an input mask whose blanks are spaces ("00/00/0000"
// takes a date, "000000" six digits). However the pilot clicks into it,
// typing goes on from the first place still free, so that no digit falls
// between blanks or off the end; a click into what he typed already moves
// the cursor there as usual. While nothing is typed and the field is not
// being edited, it shows its form in the grey of a placeholder
// ("mm/dd/yyyy"), when it has one.
class MaskedField final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MaskedField)

public:
    MaskedField(const QString &mask, const QString &form, QWidget *parent);
    ~MaskedField() override;

    // The first place of the mask that holds no character yet; the end of
    // the field when it is full.
    int firstFreePosition() const;
    // Whether nothing but the mask's separators is in the field.
    bool isBlank() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void keepCursorAtTheTypedEnd();
};

} // namespace velk
