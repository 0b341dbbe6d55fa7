/*
 * Builds the text area, hint and two buttons that both FFDO windows use, and copies the text to
 * the clipboard. build() creates the controls as children of content, which owns them, and returns
 * a struct of plain pointers that must not be used once content is gone. The windows connect the
 * buttons' clicks and set the tab order themselves.
 */
#include "ffdoshell.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "widgets/anchor.h"
#include "widgets/fixedfont.h"

namespace {

constexpr int kTextSize = 12;

// Monaco where the system has it, else a fixed-pitch face in its place,
// so that the leg lines' fields stand in columns.
QFont listingFont()
{
    QFont font = velk::fixedPitchFont({QStringLiteral("Monaco")});
    // The designed size is in pixels, so that a leg line fits the text area.
    font.setPixelSize(kTextSize);
    return font;
}

} // namespace

QPushButton *ffdo::placedButton(QWidget *parent, const char *name, const char *caption,
                                const QRect &bounds)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(bounds);
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it.
    b->setAutoDefault(false);
    return b;
}

FFDOShell FFDOShell::build(QWidget *content, QSize designSize, const Bounds &bounds)
{
    FFDOShell shell;
    shell.EditField1 = new QPlainTextEdit(content);
    shell.EditField1->setObjectName(QStringLiteral("EditField1"));
    shell.EditField1->setGeometry(bounds.editField1);
    shell.EditField1->setFont(listingFont());
    // Tab moves on to the next control instead of putting a tab character into the text to be
    // copied.
    shell.EditField1->setTabChangesFocus(true);
    // Each leg stays on one line. No horizontal bar shows for a line wider than the area, but
    // copying still takes it whole.
    shell.EditField1->setLineWrapMode(QPlainTextEdit::NoWrap);
    shell.EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    shell.EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    velk::lockToEdges(shell.EditField1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge,
                      designSize);

    shell.StaticText1 = new QLabel(QStringLiteral("Copy and Paste into Webpage"), content);
    shell.StaticText1->setObjectName(QStringLiteral("StaticText1"));
    shell.StaticText1->setGeometry(bounds.staticText1);
    shell.StaticText1->setAlignment(Qt::AlignCenter);
    velk::lockToEdges(shell.StaticText1, Qt::LeftEdge | Qt::BottomEdge, designSize);

    shell.copyPushButton =
        ffdo::placedButton(content, "copyPushButton", "Copy", bounds.copyPushButton);
    shell.copyPushButton->setToolTip(bounds.copyHelpTag);
    shell.donePushButton =
        ffdo::placedButton(content, "donePushButton", "Done", bounds.donePushButton);
    velk::lockToEdges(shell.copyPushButton, bounds.buttonEdges, designSize);
    velk::lockToEdges(shell.donePushButton, bounds.buttonEdges, designSize);
    return shell;
}

void FFDOShell::copyToClipboard() const
{
    // This needs a shell made by build(): in a default one EditField1 is null.
    QGuiApplication::clipboard()->setText(EditField1->toPlainText());
}
