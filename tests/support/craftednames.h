#pragma once

#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

namespace velktest {

// The slot that the tables of packed short texts once gave a name of four
// Latin-1 characters in a table of 65,536 slots, written out from that
// formula: the name packed into one number (its size in the low byte, then
// a byte a character), times 0x9e3779b97f4a7c15, bits 32 to 47. A smaller
// table took the low bits of the same number.
inline quint32 goldenSlot(const char name[4])
{
    quint64 key = 4;
    for (int i = 0; i < 4; ++i)
        key |= static_cast<quint64>(static_cast<unsigned char>(name[i])) << (8 * i + 8);
    return static_cast<quint32>((key * 0x9e3779b97f4a7c15ULL) >> 32) & 0xffff;
}

// count names of four capitals and digits (the second one of them from
// second, when given) whose golden slots are the lowest: in a table of any
// size they fell within a few slots of one another, so that each name added
// was compared with nearly all before it. In the order of their characters.
inline QStringList namesCrowdedOnOneSlot(qsizetype count, const QString &second = {})
{
    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QByteArray latin1 = second.toLatin1();
    const std::string_view seconds =
        second.isEmpty() ? kAlphabet : std::string_view(latin1.constData(), latin1.size());
    const auto forEachName = [seconds](auto &&visit) {
        char name[4];
        for (const char a : kAlphabet) {
            name[0] = a;
            for (const char b : seconds) {
                name[1] = b;
                for (const char c : kAlphabet) {
                    name[2] = c;
                    for (const char d : kAlphabet) {
                        name[3] = d;
                        visit(name);
                    }
                }
            }
        }
    };
    // The lowest slot that, with all below it, holds count names.
    std::vector<qsizetype> perSlot(0x10000);
    forEachName([&perSlot](const char *name) { ++perSlot[goldenSlot(name)]; });
    quint32 highest = 0;
    for (qsizetype below = 0; highest < 0xffff && below + perSlot[highest] < count; ++highest)
        below += perSlot[highest];
    QStringList names;
    forEachName([&](const char *name) {
        if (names.size() < count && goldenSlot(name) <= highest)
            names.append(QString::fromLatin1(name, 4));
    });
    return names;
}

} // namespace velktest
