#include "text/cidict.h"

#include <QVarLengthArray>

#include "text/textpool.h"

namespace velk::detail {

namespace {

bool isAscii(QStringView text)
{
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

char16_t asciiFolded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
}

} // namespace

// Keys are equal when their case-folded texts are. Folding an ASCII text
// only lowers its capitals; anything else is folded by Qt, which may map a
// non-ASCII character onto an ASCII one (the Kelvin sign is a "k").
bool operator==(const CaseKey &a, const CaseKey &b)
{
    return keysMatch(a.text, b.text);
}

bool keysMatch(const QString &a, const QString &b)
{
    // Shared texts (the names a month's files repeat are handed out once)
    // match without a look at their characters.
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (asciiFolded(a[i]) != asciiFolded(b[i]))
                return false;
        }
        return true;
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

// The hash of the folded text either way, so that equal keys hash alike.
size_t qHash(const CaseKey &key, size_t seed) noexcept
{
    if (isAscii(key.text)) {
        QVarLengthArray<char16_t, 64> folded(key.text.size());
        for (qsizetype i = 0; i < key.text.size(); ++i)
            folded[i] = asciiFolded(key.text[i]);
        return textHash(QStringView(folded.constData(), folded.size()), seed);
    }
    return textHash(key.text.toCaseFolded(), seed);
}

} // namespace velk::detail
