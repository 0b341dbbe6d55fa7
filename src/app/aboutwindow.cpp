#include "aboutwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

#include "app.h"
#include "app/version.h"
#include "widgets/windowframe.h"
#include "windowlist.h"
#include "windowplacement.h"

namespace {

constexpr QRect kCanvas1{82, 14, 129, 99};
constexpr QRect kStaticText2{78, 140, 140, 20};
constexpr QRect kStaticText3{76, 154, 140, 20};
constexpr int kVersionSize = 12;
constexpr int kCopyrightSize = 9;

QPointer<aboutWindow> &slot()
{
    static QPointer<aboutWindow> window;
    return window;
}

QLabel *label(QWidget *parent, const QString &name, const QRect &geometry, const QString &text,
              int pixelSize)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setText(text);
    // The design's text sizes are those of a 72-dpi screen, where a point
    // is a pixel: as pixels they fit the labels the design gives them.
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    l->setFont(font);
    return l;
}

} // namespace

const QPixmap &velk3()
{
    // Kept for the rest of the run, past the application object's end.
    static const QPixmap *picture = new QPixmap(QStringLiteral(":/images/velk3.png"));
    return *picture;
}

aboutWindow *aboutWindow::instance()
{
    if (!slot()) {
        slot() = new aboutWindow;
        // Over the window in front, as the other windows open.
        placeOver(slot(), App().windows().frontWindow());
    }
    return slot();
}

aboutWindow::aboutWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Velk"));
    WindowList::setClosesWithMenuBar(this);
    setFixedSize(kDesignSize);

    m_staticText2 = label(this, QStringLiteral("StaticText2"), kStaticText2,
                          QStringLiteral("Version ") + velk::versionText(), kVersionSize);
    m_staticText3 = label(this, QStringLiteral("StaticText3"), kStaticText3,
                          QStringLiteral("\u00A9 2026 Velk"), kCopyrightSize);
    m_canvas1 = new QLabel(this);
    m_canvas1->setObjectName(QStringLiteral("Canvas1"));
    m_canvas1->setGeometry(kCanvas1);
    m_canvas1->setFocusPolicy(Qt::NoFocus);
    m_canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_canvas1->setPixmap(velk3());

    // Escape closes it, as it does the other windows that only show.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // With no window to open over: the screen's centre.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kDesignSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    velk::keepFrameOnScreen(*this);
}

void aboutWindow::closeEvent(QCloseEvent *event)
{
    if (slot() == this)
        slot() = nullptr;
    event->accept();
}
