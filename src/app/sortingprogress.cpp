/*
 * Builds a small modal window, centred on the primary screen, and ties its life to a scope object.
 * SortingProgressShown creates and shows the window in its constructor and closes it in its
 * destructor, after which WA_DeleteOnClose frees it.
 */
#include "sortingprogress.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

sortingProgress::sortingProgress()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("sortingProgress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setWindowModality(Qt::ApplicationModal);
    resize(kDesignSize);
    setMinimumSize(kDesignSize);
    setMaximumSize(32000, 32000);

    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setGeometry(kProgressBar1);
    // This determinate range holds only until SortingProgressShown replaces it with 0 to 0.
    m_progressBar1->setRange(0, 100);
    m_progressBar1->setValue(0);
    m_progressBar1->setTextVisible(false);

    m_staticText1 = new QLabel(QStringLiteral("Sorting..."), this);
    m_staticText1->setObjectName(QStringLiteral("StaticText1"));
    m_staticText1->setGeometry(kStaticText1);
    m_staticText1->setTextFormat(Qt::PlainText);
    m_staticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_staticText1->font();
    font.setPointSize(12);
    m_staticText1->setFont(font);

    // Centres the window without its frame: an available area of 1920 by 1080 at the origin has
    // its centre at 959, 539, which puts the top left corner at 760, 490.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kDesignSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

SortingProgressShown::SortingProgressShown() : m_window(new sortingProgress)
{
    // A bar whose maximum is 0 shows indeterminate progress.
    m_window->ProgressBar1()->setRange(0, 0);
    m_window->show();
}

SortingProgressShown::~SortingProgressShown()
{
    // The window has a close button and deletes itself on close, so the pointer may be null by
    // now.
    if (m_window)
        m_window->close();
}
