#include "textvalue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <QVarLengthArray>

namespace velk {

namespace {

// The start of a number in a text: leading blanks, a sign, whole digits.
struct WholeStart
{
    qsizetype start = 0; // the sign or first digit
    qsizetype end = 0;   // after the digits
    qsizetype digits = 0;
    qint64 whole = 0; // of the first 18 digits
    bool negative = false;
    // Package fields are short whole numbers: up to 15 digits with no
    // fraction or exponent after them, exact in a double, and read without
    // a text-to-double conversion, which would dominate reading a package.
    bool shortWhole = false;
};

// The usual field of a package: blanks, then up to nine digits to its end.
inline bool plainDigits(QStringView text, qint64 &value)
{
    const QChar *at = text.data();
    const QChar *end = at + text.size();
    while (at != end && *at == u' ')
        ++at;
    if (at == end || end - at > 9)
        return false;
    qint64 v = 0;
    for (; at != end; ++at) {
        const char16_t c = at->unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = v;
    return true;
}

WholeStart scanWhole(QStringView text)
{
    WholeStart s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    s.start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        s.negative = text[i] == u'-';
        ++i;
    }
    while (i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
        if (s.digits < 18)
            s.whole = s.whole * 10 + (text[i].unicode() - u'0');
        ++i;
        ++s.digits;
    }
    s.end = i;
    s.shortWhole = s.digits > 0 && s.digits <= 15 &&
                   !(i < n && (text[i] == u'.' || text[i] == u'e' || text[i] == u'E'));
    return s;
}

} // namespace

double val(QStringView text)
{
    qint64 plain = 0;
    if (plainDigits(text, plain))
        return static_cast<double>(plain);
    const WholeStart s = scanWhole(text);
    if (s.shortWhole) {
        const double v = static_cast<double>(s.whole);
        return s.negative ? -v : v;
    }
    const qsizetype n = text.size();
    const qsizetype start = s.start;
    qsizetype i = s.end;
    qsizetype digits = s.digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expStart)
            i = j;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toString().toDouble(&ok);
    return ok ? v : 0.0;
}

qint32 valInt(QStringView text)
{
    qint64 plain = 0;
    if (plainDigits(text, plain))
        return static_cast<qint32>(plain);
    const WholeStart s = scanWhole(text);
    if (s.shortWhole)
        return toInt32(s.negative ? -s.whole : s.whole);
    return truncToInt32(val(text));
}

qint32 truncToInt32(double value)
{
    const double v = std::trunc(value);
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (v >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(v);
}

namespace {

// Masks are short and their numbers small: the text is put together in a
// buffer on the stack and copied into one string at the end.
using FormatBuffer = QVarLengthArray<char16_t, 48>;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

void appendDigits(FormatBuffer &out, quint64 number, qsizetype width)
{
    char16_t digits[24];
    qsizetype n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + number % 10);
        number /= 10;
    } while (number != 0);
    for (qsizetype pad = n; pad < width; ++pad)
        out.append(u'0');
    while (n > 0)
        out.append(digits[--n]);
}

void appendText(FormatBuffer &out, const QString &text)
{
    out.append(reinterpret_cast<const char16_t *>(text.constData()), text.size());
}

// Whole part under a mask part such as "#", "##", "0#", "00", "000".
void appendWhole(FormatBuffer &out, qint64 whole, QStringView mask)
{
    // Digits from the first "0" of the mask on are always printed.
    const qsizetype firstZero = mask.indexOf(u'0');
    const qsizetype zeros = firstZero < 0 ? 0 : mask.size() - firstZero;
    if (whole == 0 && zeros == 0)
        return;
    if (whole >= 0) {
        appendDigits(out, static_cast<quint64>(whole), zeros);
        return;
    }
    // Only a value beyond the range of a rounding gets here; it keeps its
    // sign in front of the padding.
    QString digits = QString::number(whole);
    while (digits.size() < zeros)
        digits.prepend(u'0');
    appendText(out, digits);
}

} // namespace

QString format(double value, QStringView mask)
{
    QStringView body = mask;
    if (body.startsWith(u'-'))
        body = body.mid(1);
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);

    const qsizetype point = body.indexOf(u'.');
    FormatBuffer text;
    if (point < 0) {
        const auto whole = static_cast<qint64>(std::llround(magnitude));
        appendWhole(text, whole, body);
    } else {
        const qsizetype decimals = body.size() - point - 1;
        const double scale = decimals < qsizetype{std::size(kPowersOfTen)}
                                 ? kPowersOfTen[decimals]
                                 : std::pow(10.0, static_cast<double>(decimals));
        const auto scaled = static_cast<qint64>(std::llround(magnitude * scale));
        const auto divisor = static_cast<qint64>(scale);
        const qint64 whole = scaled / divisor;
        const qint64 fraction = scaled % divisor;
        appendWhole(text, whole, body.left(point));
        text.append(u'.');
        if (decimals > 0 && fraction >= 0)
            appendDigits(text, static_cast<quint64>(fraction), decimals);
        else if (decimals > 0)
            appendText(text, QStringLiteral("%1").arg(fraction, static_cast<int>(decimals), 10,
                                                      QChar(u'0')));
    }
    // A negative value keeps its sign (with or without "-" in the mask)
    // unless it rounds to zero.
    const bool nonZero =
        std::any_of(text.cbegin(), text.cend(), [](char16_t c) { return c >= u'1' && c <= u'9'; });
    if (negative && nonZero)
        text.insert(text.cbegin(), u'-');
    if (text.isEmpty())
        return {};
    return QString(reinterpret_cast<const QChar *>(text.constData()), text.size());
}

QString mid(const QString &text, qsizetype start, qsizetype length)
{
    if (start < 1 || length <= 0 || start > text.size())
        return {};
    return text.mid(start - 1, length);
}

QString mid(const QString &text, qsizetype start)
{
    if (start < 1 || start > text.size())
        return {};
    return text.mid(start - 1);
}

bool sameText(QStringView a, QStringView b)
{
    // Most texts compared are short and plain ASCII: those are compared here;
    // anything else by Qt's case folding (a non-ASCII letter may fold to an
    // ASCII one).
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 128 || y >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
        };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

} // namespace velk
