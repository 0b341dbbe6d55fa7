#include "pairingprinter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "widgets/fixedfont.h"
#include "widgets/printdialogs.h"

namespace pairingprinter {

namespace {

// Device units per point.
qreal scaleOf(const QPaintDevice &device)
{
    return device.logicalDpiY() / 72.0;
}

} // namespace

QFont bodyFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(pairingprintout::kTextSize);
    font.setBold(false);
    font.setUnderline(false);
    return font;
}

QFont courierFont()
{
    QFont font = velk::fixedPitchFont({QStringLiteral("Courier")});
    font.setPointSize(pairingprintout::kTextSize);
    font.setBold(false);
    font.setUnderline(false);
    return font;
}

pairingprintout::PageMetrics metricsOf(QPaintDevice &device, const QFont &font)
{
    const qreal scale = scaleOf(device);
    const QFontMetricsF metrics(font, &device);
    return {metrics.height() / scale, metrics.descent() / scale, device.height() / scale};
}

void draw(QPrinter &printer, const pairingprintout::Printout &printout, const QFont &font)
{
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    const qreal scale = scaleOf(printer);
    QFont plain = font;
    QFont bold = plain;
    bold.setBold(true);
    int page = 0;
    for (const pairingprintout::DrawText &t : printout.texts) {
        while (page < t.page) {
            printer.newPage();
            ++page;
        }
        painter.setFont(t.bold ? bold : plain);
        painter.setPen(t.colour);
        const qreal width = painter.fontMetrics().horizontalAdvance(t.text);
        qreal x = t.x * scale;
        if (t.align == pairingprintout::Align::Right)
            x -= width;
        else if (t.align == pairingprintout::Align::Centre)
            x -= width / 2;
        painter.drawText(QPointF(x, t.y * scale), t.text);
    }
}

bool print(
    QWidget *parent,
    const std::function<pairingprintout::Printout(const pairingprintout::PageMetrics &)> &layout,
    const QFont &font)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!runPrintDialog(printer, parent))
        return false;
    draw(printer, layout(metricsOf(printer, font)), font);
    return true;
}

bool runPrintDialog(QPrinter &printer, QWidget *parent)
{
    return velk::PrintDialogs::current().print(printer, parent);
}

} // namespace pairingprinter
