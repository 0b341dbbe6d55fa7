// The month's hotel file (".dat"), read as the main window reads it; then
// every pairing start's nights looked up in the hotel list and every hotel
// text split as the pairing view, the calendar and the printout split it.
#include "fuzzsupport.h"
#include "model/hotelfile.h"
#include "pairingview/hoteltext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = velkfuzz::writeInput(QStringLiteral("PATL03.dat"), data, size);
    const std::optional<HotelFile::Dictionaries> hotels = HotelFile::readHotelDrev(path);
    if (!hotels)
        velkfuzz::fail("a readable hotel file was refused");

    const auto split = [](const QString &text) {
        const hoteltext::GridLines grid = hoteltext::gridLines(text);
        if (grid.hotel.size() > text.size() || grid.transport.size() > text.size())
            velkfuzz::fail("a part of a hotel text is longer than the text");
        hoteltext::hotelPart(text);
        const QStringList printed = hoteltext::printedLines(text);
        if (printed.join(QString()) != text)
            velkfuzz::fail("the printed lines lose or add characters");
    };
    for (qsizetype i = 0; i < hotels->hotelList.count(); ++i)
        split(hotels->hotelList.valueAt(i));
    for (qsizetype i = 0; i < hotels->hotelData.count(); ++i) {
        const QString &nights = hotels->hotelData.valueAt(i);
        // At most one field more than the entry's commas: beyond it, empty.
        const qsizetype fields = nights.count(u',') + 1;
        for (qsizetype n = 1; n <= fields + 1 && n <= 64; ++n) {
            const QString index = hoteltext::findHotelIndex(nights, n);
            if (n > fields && !index.isEmpty())
                velkfuzz::fail("a field beyond the entry's last");
            split(hotels->hotelList.lookup(index));
        }
    }
    return 0;
}
