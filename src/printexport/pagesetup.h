#pragma once

#include <optional>

#include <QPageLayout>
#include <QString>

class QPrinter;

// The page format the pilot chooses with Page Setup, kept as one settings
// text ("size=612x792;orientation=portrait;margins=18,18,18,18": paper and
// margins in points) and handed to the next page setup and to printing.
namespace pagesetup {

QString settingsOf(const QPageLayout &layout);
// The page format of a settings text; none for an empty or unreadable one.
std::optional<QPageLayout> layoutOf(const QString &settings);
// Gives the printer the page format of a settings text; an empty or
// unreadable text leaves the printer's own.
void apply(QPrinter &printer, const QString &settings);

// Shows the page setup dialog in place (velk::PrintDialogs) for the
// printer, attached to no window; answers whether the pilot confirmed it.
bool runPageSetupDialog(QPrinter &printer);

} // namespace pagesetup
