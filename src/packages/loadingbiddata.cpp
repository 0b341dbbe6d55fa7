/*
 * Builds a fixed-size progress window that blocks its parent, and has it painted before the caller
 * goes on with its loading. The bar starts empty, and the caller moves it through ProgressBar1().
 */
#include "packages/loadingbiddata.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QRect>

#include "app/windowplacement.h"

namespace {

const QRect kProgressBar1(44, 35, 300, 20);

} // namespace

loadingBidData::loadingBidData(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("loadingBidData"));
    setWindowTitle(QStringLiteral("Loading Bid Data..."));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setGeometry(kProgressBar1);
    // A real range keeps the bar still between steps; with minimum and maximum both 0 Qt would
    // show a busy animation.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
}

void loadingBidData::showNow()
{
    // Placed before show(), so that the window does not appear elsewhere first and then jump.
    placeOver(this, parentWidget());
    show();
    raise();
    // Only painting: a click or key reaching the main window now would act
    // on a half-loaded month.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
