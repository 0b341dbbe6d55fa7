/*
 * Shows one text file at a time in a single reusable read-only window. showFile() reads the file,
 * leaves its name and text in VelkGlobals and then calls instance(). A new window picks these
 * values up in Event_Open() while it is being created, whereas an open one needs Event_Open()
 * called again, so the values must be set before either step.
 */
#include "viewtextwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextEdit>

#include "app.h"
#include "menubar1.h"
#include "settings/velkglobals.h"
#include "text/records.h"
#include "text/textvalue.h"
#include "widgets/messages.h"
#include "windowlist.h"
#include "windowplacement.h"

namespace {

constexpr QRect kEditField1{2, 2, 561, 630};

QPointer<viewTextWindow> &slot()
{
    static QPointer<viewTextWindow> window;
    return window;
}

} // namespace

viewTextWindow *viewTextWindow::instance()
{
    if (!slot()) {
        slot() = new viewTextWindow;
        slot()->Event_Open();
    }
    return slot();
}

viewTextWindow::viewTextWindow()
{
    setObjectName(QStringLiteral("viewTextWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    App().menuBar().install(this);
    auto *content = new QWidget(this);
    content->setMinimumSize(kMinimumSize);
    setCentralWidget(content);

    m_editField1 = new QTextEdit(content);
    m_editField1->setObjectName(QStringLiteral("EditField1"));
    m_editField1->setGeometry(kEditField1);
    m_editField1->setReadOnly(true);
    m_editField1->setTabChangesFocus(true);
    m_editField1->setAcceptRichText(false);
    m_editField1->setLineWrapMode(QTextEdit::NoWrap);
    m_editField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUpFileTextArea(m_editField1, kDesignSize);

    setContentSize(this, kDesignSize);
    placeOver(this, App().windows().frontWindow());
}

viewTextWindow *viewTextWindow::openInstance()
{
    return slot();
}

viewTextWindow *viewTextWindow::showFile(const QString &path)
{
    // The file is read before the shared values change, so a failed read leaves them and an open
    // viewer as they were.
    QString text;
    try {
        text = velk::readMacRomanText(path);
    } catch (const velk::FileError &e) {
        velk::Messages::show(
            velk::Message{QString::fromUtf8(e.what()), QDir::toNativeSeparators(path), {}});
        return nullptr;
    }
    VelkGlobals::viewTextWindowTitle = QFileInfo(path).fileName();
    VelkGlobals::viewTextWindowText = text;
    // Must be taken before instance(), which fills the slot; afterwards a new window would look
    // like an old one and be loaded twice.
    const bool wasOpen = slot();
    viewTextWindow *viewer = instance();
    // An open viewer shows the file asked for, not the one it opened with.
    if (wasOpen)
        viewer->Event_Open();
    App().windows().bringToFront(viewer);
    return viewer;
}

// Can run several times on one window, so it sets only what depends on the file; one-time setup
// belongs in the constructor.
void viewTextWindow::Event_Open()
{
    const QString &title = VelkGlobals::viewTextWindowTitle;
    setWindowTitle(title);
    // Plain text keeps any markup in the file visible as characters.
    m_editField1->setPlainText(VelkGlobals::viewTextWindowText);
    // A lines text ("L" after the domicile and seat) gets the lines view's size.
    if (velk::sameText(velk::mid(title, 6, 1), u"L"))
        setContentSize(this, kLinesSize);
}

void viewTextWindow::closeEvent(QCloseEvent *event)
{
    // The window outlives this call until its deferred deletion; with the slot empty, a showFile()
    // in between creates a new viewer instead of filling this one.
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
