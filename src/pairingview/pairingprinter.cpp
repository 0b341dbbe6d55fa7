/*
 * Prints laid-out pairing pages, converting between points and device units where it measures and
 * draws. print shows the dialog, then measures the font on the device, passes the result to the
 * layout callback and draws what comes back. printOn chooses that device: the printer itself or,
 * for a PDF file, a writer into memory, so that the file is touched only once the whole document
 * is there.
 */
#include "pairingprinter.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "disk/files.h"
#include "disk/wayjudge.h"
#include "widgets/fixedfont.h"
#include "widgets/messages.h"
#include "widgets/printdialogs.h"

namespace pairingprinter {

namespace {

// Device units per point.
qreal scaleOf(const QPaintDevice &device)
{
    // At 600 dots per inch this is about 8.33, so 36 points become 300 units.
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
    // Measured against the device, since the same font can have other heights at another
    // resolution; dividing by scale gives points again.
    const QFontMetricsF metrics(font, &device);
    return {metrics.height() / scale, metrics.descent() / scale, device.height() / scale};
}

void draw(QPagedPaintDevice &printer, const pairingprintout::Printout &printout, const QFont &font)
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
        // Texts must come in page order, because page only goes up. From page 0, a text on page 2
        // starts two pages and leaves page 1 blank.
        while (page < t.page) {
            printer.newPage();
            ++page;
        }
        painter.setFont(t.bold ? bold : plain);
        painter.setPen(t.colour);
        // Taken after setFont, so bold text is measured as bold. x is the right edge or the middle
        // for the two alignments below, else the left edge.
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
    // Layout waits for the device, which may be the PDF writer and not this printer.
    return printOn(printer, [&layout, &font](QPagedPaintDevice &device) {
        draw(device, layout(metricsOf(device, font)), font);
    });
}

bool printOn(QPrinter &printer, const std::function<void(QPagedPaintDevice &)> &draw)
{
    const QString file = printer.outputFileName();
    if (file.isEmpty() || printer.outputFormat() != QPrinter::PdfFormat) {
        draw(printer);
        return true;
    }
    // The pages as the printer would write them: its page, margins and
    // resolution.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the buffer is read.
        QPdfWriter pdf(&bytes);
        pdf.setPageLayout(printer.pageLayout());
        pdf.setResolution(printer.resolution());
        pdf.setPdfVersion(printer.pdfVersion());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        draw(pdf);
    }
    // A document that was drawn to its end closes with its trailer.
    const QByteArray &pdf = bytes.data();
    // Whether the pilot had a file of that name, which a failed write keeps.
    struct stat before
    {
    };
    // lstat must run before the write, and it counts a symbolic link as a file even when its
    // target is gone.
    const bool wasThere = ::lstat(QFile::encodeName(file).constData(), &before) == 0;
    std::optional<QString> failure;
    // When the painter could not start, the buffer is empty and fails here, so nothing is written.
    if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF")) {
        failure = QStringLiteral("the pages could not be drawn whole");
    } else {
        // The file the print dialog was given is his choice, wherever it is.
        const velk::ChosenPath chosen;
        failure = velk::writeFileWhole(file, pdf);
    }
    if (!failure)
        return true;
    velk::Message message;
    message.text = QStringLiteral("Could not print to the file \"%1\": %2.")
                       .arg(QFileInfo(file).fileName(), *failure);
    const QString where = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    message.detail = wasThere ? QStringLiteral("A file of that name that was there before is kept "
                                               "as it was: ") +
                                    where
                              : QStringLiteral("No file was made: ") + where;
    message.caution = true;
    velk::Messages::show(message);
    return false;
}

bool runPrintDialog(QPrinter &printer, QWidget *parent)
{
    return velk::PrintDialogs::current().print(printer, parent);
}

} // namespace pairingprinter
