/*
 * Turns a printer's page layout into one line of text and back, so a chosen format can be kept as
 * a setting. settingsOf writes the text, layoutOf parses it and gives a layout only when size,
 * orientation and margins were all understood, and apply puts such a layout on a printer. The
 * setup dialog itself is left to velk::PrintDialogs.
 */
#include "printexport/pagesetup.h"

#include <QPrinter>
#include <QStringList>

#include "widgets/printdialogs.h"

namespace pagesetup {

namespace {

// Refuses text that is not a number, and values below 0 or above 100000.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || value < 0 || value > 100000)
        return std::nullopt;
    return value;
}

} // namespace

QString settingsOf(const QPageLayout &layout)
{
    // QPageSize is kept unrotated: landscape Letter still gives 612x792, and the orientation field
    // alone tells that it is turned.
    const QSizeF paper = layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const auto n = [](double v) { return QString::number(v, 'g', 10); };
    return QStringLiteral("size=%1x%2;orientation=%3;margins=%4,%5,%6,%7")
        .arg(n(paper.width()), n(paper.height()),
             layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                            : QStringLiteral("portrait"),
             n(margins.left()), n(margins.top()), n(margins.right()), n(margins.bottom()));
}

std::optional<QPageLayout> layoutOf(const QString &settings)
{
    std::optional<QSizeF> paper;
    std::optional<QPageLayout::Orientation> orientation;
    std::optional<QMarginsF> margins;
    // Fields may come in any order and unknown keys are skipped; a malformed one sets nothing,
    // leaving its optional as it was.
    for (const QString &field : settings.split(u';', Qt::SkipEmptyParts)) {
        const QString key = field.section(u'=', 0, 0).trimmed();
        const QString value = field.section(u'=', 1);
        if (key == u"size") {
            const QStringList wh = value.split(u'x');
            // value() gives an empty string when there is no second part, which number() refuses,
            // so "612" alone is no paper.
            const auto w = number(wh.value(0));
            const auto h = number(wh.value(1));
            if (wh.size() == 2 && w && h && *w > 0 && *h > 0)
                paper = QSizeF(*w, *h);
        } else if (key == u"orientation") {
            if (value == u"portrait")
                orientation = QPageLayout::Portrait;
            else if (value == u"landscape")
                orientation = QPageLayout::Landscape;
        } else if (key == u"margins") {
            const QStringList m = value.split(u',');
            if (m.size() == 4) {
                const auto l = number(m[0]), t = number(m[1]), r = number(m[2]), b = number(m[3]);
                if (l && t && r && b)
                    margins = QMarginsF(*l, *t, *r, *b);
            }
        }
    }
    if (!paper || !orientation || !margins)
        return std::nullopt;
    // A standard paper is known by its size.
    const QPageSize size(*paper, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    QPageLayout layout(size, *orientation, *margins, QPageLayout::Point);
    if (!layout.isValid())
        return std::nullopt;
    return layout;
}

void apply(QPrinter &printer, const QString &settings)
{
    if (const auto layout = layoutOf(settings))
        printer.setPageLayout(*layout);
}

bool runPageSetupDialog(QPrinter &printer)
{
    return velk::PrintDialogs::current().pageSetup(printer);
}

} // namespace pagesetup
