// The "Sort Order" file: read onto a few lines, then written again. A file
// that decodes encodes back to what decodes the same.
#include "fuzzsupport.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/sortorderfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto contents = velk::decodeSortOrder(bytes)) {
        const auto again = velk::encodeSortOrder(*contents);
        if (!again)
            velkfuzz::fail("a decoded file does not encode");
        const auto back = velk::decodeSortOrder(*again);
        if (!back || *back != *contents)
            velkfuzz::fail("a decoded file does not come back the same");
    }

    velkfuzz::writeInput(QStringLiteral("Sort Order"), data, size);
    BidMonth month;
    month.sortOrderFolder = velkfuzz::scratchFolder();
    for (int n = 1; n <= 4; ++n) {
        const QString record = QStringLiteral("%1H").arg(n % 3 + 1, 6) + QString(73, u' ');
        month.AllLines.append(std::make_shared<Lines>(record));
    }
    if (month.getSortOrder()) {
        // A stored order is taken only when it names every line once.
        if (!month.sortOrder.isEmpty() && month.sortOrder.size() != month.AllLines.size())
            velkfuzz::fail("an order that does not fit the lines was taken");
        month.saveSortOrder();
    }
    return 0;
}
