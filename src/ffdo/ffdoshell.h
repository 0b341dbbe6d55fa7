#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The controls both FFDO windows share: the text to copy, a hint, Copy and
// Done. Copy puts the text as it stands, with the pilot's edits, on the
// clipboard as plain text.
struct FFDOShell
{
    struct Bounds
    {
        QRect editField1;
        QRect staticText1;
        QRect copyPushButton;
        QRect donePushButton;
        QString copyHelpTag;
        // Edges each control follows as the window is resized.
        Qt::Edges buttonEdges;
    };

    QPlainTextEdit *EditField1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QPushButton *copyPushButton = nullptr;
    QPushButton *donePushButton = nullptr;

    // Builds the controls in content, a widget of the given design size.
    static FFDOShell build(QWidget *content, QSize designSize, const Bounds &bounds);
    void copyToClipboard() const;
};

namespace ffdo {
// A push button named name at its designed place, pressed only by a click
// unless made the default.
QPushButton *placedButton(QWidget *parent, const char *name, const char *caption,
                          const QRect &bounds);
} // namespace ffdo
