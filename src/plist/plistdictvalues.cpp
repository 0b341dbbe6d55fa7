// The node's typed getters and setters, its array appends and its string
// lists.

#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "plist/plistdict.h"
#include "plist/plistentry.h"
#include "text/textvalue.h"

namespace velk {

using namespace plistentry;

// ---------------------------------------------------------------------------
// Typed values

void plistDict::storeScalar(const QString &key, const QString &type, const QString &value)
{
    // An entry's type, text and search mark are kept in three stores under one key, so they are
    // written together. A child node under the key is dropped first, or the new scalar would have
    // an old subtree beside it. The type is not checked here; a setter that must refuse a change
    // of type asks CheckType before it calls this.
    dropChildNode(key);
    m_types.setValue(key, type);
    m_values.setValue(key, value);
    m_searched.setValue(key, false);
}

// Pads a one-digit date or time field: 7 gives "07", while 12 stays "12".
QString plistDict::MakeTwo(int value)
{
    return value <= 9 ? u'0' + QString::number(value) : QString::number(value);
}

// Halves round away from zero, so 2.5 gives "3" and -2.5 gives "-3". Casting a double outside the
// qint64 range is undefined, so large values are cut to the ends of the range before the cast. NaN
// would pass both limit tests and reach the cast, so it is answered first.
QString plistDict::integerText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("0");
    const double rounded = std::round(value);
    // The limit lies a little below the largest qint64, about 9.223e18; a value from 9.2e18 up
    // becomes that largest number.
    if (rounded >= 9.2e18)
        return QString::number(std::numeric_limits<qint64>::max());
    if (rounded <= -9.2e18)
        return QString::number(std::numeric_limits<qint64>::min());
    return QString::number(static_cast<qint64>(rounded));
}

QString plistDict::realText(double value)
{
    // Gives the shortest text that reads back as the same double, so 0.1 is stored as "0.1".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString plistDict::dateText(const Date &value)
{
    // The fields are written as they stand, in the order GetDate splits them again. 5 March 2024,
    // 7:08:09 gives "2024-03-05T07:08:09Z".
    return QString::number(value.year()) + u'-' + MakeTwo(value.month()) + u'-' +
           MakeTwo(value.day()) + u'T' + MakeTwo(value.hour()) + u':' + MakeTwo(value.minute()) +
           u':' + MakeTwo(value.second()) + u'Z';
}

QString plistDict::GetString(const QString &key, const QString &defaultValue)
{
    return GetValue(key, defaultValue);
}

QString plistDict::GetData(const QString &key, const QString &defaultValue)
{
    return GetValue(key, defaultValue);
}

// The number of a scalar entry that exists: 0 for a child node, -1 for a
// date (both recorded), else its text read as a decimal number.
double plistDict::numberOf(const QString &key)
{
    if (!TypeOK(key))
        return 0;
    if (sameText(m_types.value(key), kDate)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
        return -1;
    }
    return val(GetValue(key));
}

int plistDict::GetInteger(const QString &key, int defaultValue)
{
    // A missing key is stored with the default and then read back, so a read can add an entry to
    // the tree. For an entry that exists the default plays no part, even when numberOf answers 0
    // or -1 for its type.
    if (!Exists(key))
        SetInteger(key, defaultValue);
    return toInt(numberOf(key));
}

double plistDict::GetDouble(const QString &key, double defaultValue)
{
    if (!Exists(key))
        SetDouble(key, defaultValue);
    // An integer entry reads as well as a real one, since numberOf goes by the text once child
    // nodes and dates are set apart.
    return numberOf(key);
}

double plistDict::GetReal(const QString &key, double defaultValue)
{
    if (!Exists(key))
        SetReal(key, defaultValue);
    return GetDouble(key, defaultValue);
}

bool plistDict::GetBoolean(const QString &key, bool defaultValue)
{
    if (!Exists(key))
        SetBoolean(key, defaultValue);
    const QString type = m_types.value(key);
    // An entry of another type is recorded as an error and reads as false, whatever the default
    // is.
    if (!sameText(type, kBoolean)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + type);
        return false;
    }
    return sameText(m_values.lookup(key), QStringLiteral("true"));
}

std::optional<Date> plistDict::GetDate(const QString &key)
{
    return GetDate(key, Date::now());
}

std::optional<Date> plistDict::GetDate(const QString &key, const Date &defaultValue)
{
    if (!Exists(key))
        SetDate(key, defaultValue);
    // This is the one case that answers no value; unreadable date text gives the default instead.
    if (!TypeOK(key))
        return std::nullopt;
    const QString text = GetValue(key);
    QString datePart = text;
    QString timePart;
    // Text without a "T" is taken as a date alone. "2024-03-05T07:08:09Z" splits into "2024-03-05"
    // and "07:08:09", with the closing "Z" dropped.
    const qsizetype t = text.indexOf(u'T', 0, Qt::CaseInsensitive);
    if (t >= 0) {
        datePart = text.left(t);
        timePart = text.mid(t + 1);
        if (timePart.endsWith(u'Z', Qt::CaseInsensitive))
            timePart.chop(1);
    }
    const QStringList fields = datePart.split(u'-');
    // At most nine digits keep each field within an int, and a sign or a letter fails the match.
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    // A missing field reads as empty text, so "2024-03" fails the digit test below instead of
    // indexing past the list.
    const auto field = [&fields](qsizetype i) {
        return i < fields.size() ? fields.at(i) : QString();
    };
    // Stays invalid unless all three fields are numbers; QDate also refuses impossible days such
    // as 30 February.
    QDate day;
    if (digits.match(field(0)).hasMatch() && digits.match(field(1)).hasMatch() &&
        digits.match(field(2)).hasMatch())
        day = QDate(toInt(val(field(0))), toInt(val(field(1))), toInt(val(field(2))));
    if (!day.isValid()) {
        SetError(true,
                 QStringLiteral("Could not create date object from ") + key + u'(' + text + u')');
        return defaultValue;
    }
    Date result(day);
    if (!timePart.isEmpty()) {
        const QStringList parts = timePart.split(u':');
        const auto part = [&parts](qsizetype i) {
            return i < parts.size() ? parts.at(i) : QString();
        };
        result.setHour(toInt(val(part(0))));
        result.setMinute(toInt(val(part(1))));
        result.setSecond(toInt(val(part(2))));
    }
    return result;
}

void plistDict::SetString(const QString &key, const QString &value)
{
    // A zero from CheckType leaves the entry untouched. SetInteger, SetDouble, SetBoolean and
    // SetDate keep the same rule.
    if (CheckType(key, kString) != 0)
        storeScalar(key, kString, value);
}

// Takes a double, so whole numbers beyond the range of an int can be stored.
void plistDict::SetInteger(const QString &key, double value)
{
    if (CheckType(key, kInteger) != 0)
        storeScalar(key, kInteger, integerText(value));
}

void plistDict::SetDouble(const QString &key, double value)
{
    if (CheckType(key, kReal) != 0)
        storeScalar(key, kReal, realText(value));
}

void plistDict::SetReal(const QString &key, double value)
{
    SetDouble(key, value);
}

void plistDict::SetBoolean(const QString &key, bool value)
{
    if (CheckType(key, kBoolean) != 0)
        storeScalar(key, kBoolean, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void plistDict::SetDate(const QString &key, const Date &value)
{
    if (CheckType(key, kDate) != 0)
        storeScalar(key, kDate, dateText(value));
}

void plistDict::SetData(const QString &key, const QString &value)
{
    // There is no CheckType call here, so data also replaces an entry of another type.
    storeScalar(key, kData, value);
}

// ---------------------------------------------------------------------------
// Arrays and string lists

bool plistDict::AddArray(const QString &key)
{
    // An earlier error is cleared first, so an error found after this call belongs to it.
    SetError(false, QString());
    if (Exists(key)) {
        SetError(true, QStringLiteral("Array exists: ") + key + QStringLiteral(" already exists"));
        return false;
    }
    addChildNode(key, true);
    return true;
}

bool plistDict::appendScalar(const QString &type, const QString &value)
{
    if (!CheckArray())
        return false;
    // The count is the next free index, as keys run "0", "1", "2": with three elements the new key
    // is "3".
    indexOf = count();
    const QString key = QString::number(indexOf);
    dropChildNode(key);
    m_types.setValue(key, type);
    m_values.setValue(key, value);
    return true;
}

plistDict *plistDict::appendContainer(bool array)
{
    // A node that is no array answers null, so a caller that fills the new container tests the
    // pointer first.
    if (!CheckArray())
        return nullptr;
    indexOf = count();
    // Appends leave the search marks alone.
    return &addChildNode(QString::number(indexOf), array, true);
}

void plistDict::AppendString(const QString &value)
{
    appendScalar(kString, value);
}

void plistDict::AppendInteger(int value)
{
    appendScalar(kInteger, QString::number(value));
}

void plistDict::AppendDouble(double value)
{
    appendScalar(kReal, realText(value));
}

void plistDict::AppendBoolean(bool value)
{
    appendScalar(kBoolean, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void plistDict::AppendData(const QString &value)
{
    appendScalar(kData, value);
}

void plistDict::AppendDate(const Date &value)
{
    appendScalar(kDate, dateText(value));
}

void plistDict::AppendDict()
{
    appendContainer(false);
}

void plistDict::AppendArray()
{
    appendContainer(true);
}

void plistDict::SetList(const QString &key, const QStringList &list, int first, int last)
{
    // The old entry has to go first, because AddArray refuses a key that exists.
    if (Exists(key))
        removeByKey(key);
    const int lastIndex = static_cast<int>(list.size()) - 1;
    // A start past the end falls back to the first item, and the end is cut to the last one: first
    // 5 and last 9 over three items store items 0 to 2. An empty list makes lastIndex -1, so the
    // loop does not run and an empty array is left.
    if (first > lastIndex)
        first = 0;
    if (last > lastIndex)
        last = lastIndex;
    if (!AddArray(key))
        return;
    plistDict &array = child(key);
    for (int i = qMax(first, 0); i <= last; ++i)
        array.AppendString(list.at(i));
}

void plistDict::GetList(const QString &key, QStringList &list, int firstIndex)
{
    QStringList result;
    // Any nonzero firstIndex puts one empty item in front, however large it is. With 1, element
    // "0" lands at index 1 of the list.
    if (firstIndex != 0)
        result.append(QString());
    plistDict &node = child(key);
    // The count is taken once and missing elements read as empty text, so
    // reading never adds keys and always ends.
    const int n = node.count();
    for (int i = 0; i < n; ++i) {
        const QString element = QString::number(i);
        result.append(node.Exists(element) ? node.GetValue(element) : QString());
    }
    list = result;
}

void plistDict::AppendList(const QStringList &list, int first, int last)
{
    if (!CheckArray())
        return;
    const int lastIndex = static_cast<int>(list.size()) - 1;
    if (first > lastIndex)
        first = 0;
    if (last > lastIndex)
        last = lastIndex;
    // The strings go into one nested array, which counts as a single new element of this node.
    plistDict *array = appendContainer(true);
    if (!array)
        return;
    for (int i = qMax(first, 0); i <= last; ++i)
        array->AppendString(list.at(i));
}

} // namespace velk
