/*
 * Builds a PDF 1.4 document as bytes in memory. pdfOf() splits the lines over pages, lets
 * pageContent() write each page's text operators, and joins the numbered objects, the
 * cross-reference table and the trailer. Objects refer to each other by numbers worked out from
 * the page index, so the order of appending must match them.
 */
#include "textpdf.h"

#include <algorithm>

#include <QList>

namespace TextPdf {

namespace {

constexpr int kPageWidth = 612; // Letter, in points
constexpr int kPageHeight = 792;
constexpr int kMargin = 72;
constexpr int kFontSize = 11;
constexpr int kLeading = 14;
// The 648 points between the margins hold 46 leadings of 14; two go to the title, which leaves 44
// lines.
constexpr int kLinesPerPage = (kPageHeight - 2 * kMargin) / kLeading - 2; // below the title

// A PDF string: Latin-1, its parentheses and backslashes escaped, anything
// else outside printable ASCII as a question mark.
QByteArray pdfString(const QString &text)
{
    QByteArray out = "(";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Unescaped, these could end or unbalance the string, so a(b is written as (a\(b).
        if (u == u'(' || u == u')' || u == u'\\')
            out += '\\';
        out += u >= 0x20 && u < 0x7f ? static_cast<char>(u) : '?';
    }
    return out + ")";
}

QByteArray pageContent(const QString &title, const QStringList &lines, int page, int pages)
{
    QByteArray text =
        "BT /F1 " + QByteArray::number(kFontSize + 3) + " Tf " + QByteArray::number(kMargin) + ' ' +
        QByteArray::number(kPageHeight - kMargin) + " Td " + QByteArray::number(kLeading) + " TL ";
    QString heading = title;
    if (pages > 1)
        heading += QStringLiteral(" (page %1 of %2)").arg(page + 1).arg(pages);
    // The two T* steps put the first line two leadings below the heading, the two that
    // kLinesPerPage sets aside.
    text += pdfString(heading) + " Tj T* /F1 " + QByteArray::number(kFontSize) + " Tf T* ";
    for (const QString &line : lines)
        text += pdfString(line) + " Tj T* ";
    return text + "ET";
}

} // namespace

// The page count is rounded up: 44 lines take one page, 45 take two, and an empty list still gives
// one page with the title.
QByteArray pdfOf(const QString &title, const QStringList &lines)
{
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content
    // for each page.
    const int pages = std::max<int>(1, (lines.size() + kLinesPerPage - 1) / kLinesPerPage);
    QList<QByteArray> objects;
    QByteArray kids;
    for (int p = 0; p < pages; ++p)
        kids += QByteArray::number(4 + 2 * p) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                   QByteArray::number(pages) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                   "/Encoding /WinAnsiEncoding >>");
    for (int p = 0; p < pages; ++p) {
        const QByteArray content =
            pageContent(title, lines.mid(p * kLinesPerPage, kLinesPerPage), p, pages);
        // Page p is object 4 + 2p and its content 5 + 2p, so the second page is 6 and 7.
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                       QByteArray::number(kPageWidth) + ' ' + QByteArray::number(kPageHeight) +
                       "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(5 + 2 * p) + " 0 R >>");
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" +
                       content + "\nendstream");
    }

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The table needs the byte at which each object begins, so the size is taken before
        // appending.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // An entry must be exactly 20 bytes, hence the ten padded digits and the space before the
    // newline.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace TextPdf
