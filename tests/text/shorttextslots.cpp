// Prints the slots that this run of the program gives a few packed names in
// a table of 65,536 slots, one a line, for the tests that compare two runs.
#include <cstdio>
#include <optional>

#include <QString>

#include "text/textpool.h"

int main()
{
    for (const char16_t *name : {u"C303", u"ATL", u"A001", u"BW12", u"Z999", u"MSP"}) {
        const std::optional<quint64> key = velk::shortTextKey(QStringView(name));
        if (!key)
            return 1;
        std::printf("%zu\n", velk::shortTextSlot(*key, 0xffff, velk::programSlotKey()));
    }
    return 0;
}
