#include "downloads/transferwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "downloads/updateprogress.h"
#include "widgets/progresswheel.h"

namespace {

// Sizes and positions of the three dialogs.
constexpr QSize kAlertSize(370, 100);
constexpr QRect kErrorIcon(20, 14, 48, 48);
// Three lines of this platform's font, above the OK button: what failed,
// in plain words, may take that many.
constexpr QRect kErrorMessage(77, 15, 262, 46);
constexpr QRect kErrorOK(280, 64, 70, 20);
constexpr QRect kNoteIcon(20, 14, 48, 48);
constexpr QRect kNoteText(72, 14, 258, 38);
constexpr QRect kNoteOK(280, 60, 70, 20);
constexpr QSize kCheckingSize(268, 87);
constexpr QRect kCheckingText(20, 15, 175, 20);
constexpr QRect kCheckingWheel(213, 17, 20, 20);
constexpr QRect kCheckingCancel(20, 47, 80, 20);

// A dialog that cannot be resized and has no close box; texts from a
// server are plain text.
void shapeDialog(QDialog *d, QSize size)
{
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setFixedSize(size);
    d->setAttribute(Qt::WA_DeleteOnClose);
}

QLabel *iconLabel(QWidget *parent, const char *name, QRect frame, QStyle::StandardPixmap icon)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    return label;
}

QLabel *textLabel(QWidget *parent, const char *name, QRect frame, bool wrap)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect frame)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(frame);
    return b;
}

QPointer<messageWindow> theMessageWindow;
QPointer<checkingForUpdates> theCheckingWindow;

} // namespace

FTPErrorWindow::FTPErrorWindow()
{
    setObjectName(QStringLiteral("FTPErrorWindow"));
    shapeDialog(this, kAlertSize);
    IconCanvas = iconLabel(this, "IconCanvas", kErrorIcon, QStyle::SP_MessageBoxWarning);
    messageField = textLabel(this, "messageField", kErrorMessage, true);
    OKButton = button(this, "OKButton", QStringLiteral("OK"), kErrorOK);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::close);
}

FTPErrorWindow *FTPErrorWindow::make()
{
    auto *w = new FTPErrorWindow;
    w->show();
    return w;
}

void FTPErrorWindow::Set(const QString &title, const QString &message)
{
    setWindowTitle(title);
    messageField->setText(message);
}

messageWindow::messageWindow()
{
    setObjectName(QStringLiteral("messageWindow"));
    shapeDialog(this, kAlertSize);
    iconCanvas = iconLabel(this, "iconCanvas", kNoteIcon, QStyle::SP_MessageBoxInformation);
    messageText = textLabel(this, "messageText", kNoteText, true);
    OKbutton = button(this, "OKbutton", QStringLiteral("OK"), kNoteOK);
    OKbutton->setDefault(true);
    connect(OKbutton, &QPushButton::clicked, this, &QDialog::close);
}

messageWindow *messageWindow::instance()
{
    if (!theMessageWindow) {
        theMessageWindow = new messageWindow;
        theMessageWindow->show();
    }
    return theMessageWindow;
}

bool messageWindow::exists()
{
    return !theMessageWindow.isNull();
}

void messageWindow::setMessageText(const QString &text)
{
    messageText->setText(text);
}

checkingForUpdates::checkingForUpdates()
{
    setObjectName(QStringLiteral("checkingForUpdates"));
    shapeDialog(this, kCheckingSize);
    StaticText1 = textLabel(this, "StaticText1", kCheckingText, false);
    StaticText1->setText(QStringLiteral("Checking for Updates..."));
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    ProgressWheel1 = new velk::ProgressWheel(this);
    ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    ProgressWheel1->setGeometry(kCheckingWheel);
    cancelPushButton1 =
        button(this, "cancelPushButton1", QStringLiteral("Cancel"), kCheckingCancel);
    cancelPushButton1->setAutoDefault(false);
    connect(cancelPushButton1, &QPushButton::clicked, this, [this] { reject(); });
}

checkingForUpdates *checkingForUpdates::instance()
{
    if (!theCheckingWindow) {
        theCheckingWindow = new checkingForUpdates;
        if (QWidget *front = QApplication::activeWindow())
            theCheckingWindow->move(front->geometry().center() -
                                    theCheckingWindow->rect().center());
        theCheckingWindow->show();
    }
    return theCheckingWindow;
}

bool checkingForUpdates::exists()
{
    return !theCheckingWindow.isNull();
}

void checkingForUpdates::closeInstance()
{
    if (theCheckingWindow) {
        theCheckingWindow->m_closedByCheck = true;
        theCheckingWindow->close();
    }
}

// Cancel and Escape close the window like its close box.
void checkingForUpdates::reject()
{
    close();
}

// A closed window is no longer the instance, even before it is deleted.
void messageWindow::closeEvent(QCloseEvent *event)
{
    if (theMessageWindow == this)
        theMessageWindow = nullptr;
    QDialog::closeEvent(event);
}

// Closed by the pilot, the window ends the update check too; a close by the
// check itself leaves the check alone. Either way the window goes, so that
// the next check shows a fresh one.
void checkingForUpdates::closeEvent(QCloseEvent *event)
{
    if (theCheckingWindow == this)
        theCheckingWindow = nullptr;
    if (!m_closedByCheck) {
        m_closedByCheck = true;
        updateProgress::closeInstance();
    }
    // Not QDialog's, which would turn the close into reject() and back.
    QWidget::closeEvent(event);
}
