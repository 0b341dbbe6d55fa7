#include "printexport/calendarshape.h"

#include <algorithm>
#include <cctype>

#include <QByteArray>
#include <QList>

namespace calendarstore {

namespace {

bool isBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The component a BEGIN or END line names, upper-cased: the line must read
// exactly the keyword, a colon and a name of letters, digits and dashes,
// then nothing but blanks (which calendar readers drop, and other programs
// leave). Empty when it does not.
QByteArray componentName(QByteArrayView line, QByteArrayView keyword)
{
    while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    if (line.size() <= keyword.size() + 1 ||
        line.first(keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0 ||
        line.at(keyword.size()) != ':')
        return {};
    const QByteArrayView name = line.sliced(keyword.size() + 1);
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return {};
    }
    return name.toByteArray().toUpper();
}

// Follows the components that a text's content lines open and close.
class Nesting
{
public:
    // Takes one content line; false when the text is refused.
    bool take(QByteArrayView line)
    {
        if (isBlank(line))
            return true;
        // A line's name ends at its first colon or semicolon; a reader takes
        // BEGIN and END in any letter case and with blanks around them, so
        // any such line must be one of the exact forms written here.
        qsizetype end = line.size();
        for (const char separator : {':', ';'}) {
            const qsizetype at = line.indexOf(separator);
            if (at >= 0)
                end = std::min(end, at);
        }
        const QByteArray keyword = line.first(end).toByteArray().trimmed().toUpper();
        if (keyword == "BEGIN") {
            const QByteArray name = componentName(line, "BEGIN");
            if (name.isEmpty() || (m_open.isEmpty() && (name != "VCALENDAR" || ++m_calendars > 1)))
                return false;
            m_open.append(name);
            return m_open.size() <= kMaxCalendarNesting;
        }
        if (keyword == "END") {
            if (m_open.isEmpty() || componentName(line, "END") != m_open.last())
                return false;
            m_open.removeLast();
            return true;
        }
        // A property belongs to an open component.
        return !m_open.isEmpty();
    }
    bool whole() const { return m_open.isEmpty() && m_calendars == 1; }

private:
    QList<QByteArray> m_open; // outermost first
    int m_calendars = 0;
};

} // namespace

QByteArrayView withoutByteOrderMark(QByteArrayView text)
{
    constexpr QByteArrayView mark("\xEF\xBB\xBF");
    return text.startsWith(mark) ? text.sliced(mark.size()) : text;
}

bool calendarShapeFits(QByteArrayView text)
{
    text = withoutByteOrderMark(text);
    if (text.size() > kMaxCalendarBytes || text.contains('\0'))
        return false;
    // Content lines as a calendar reader sees them: split at LF (the CR of
    // a CRLF dropped), a line that begins with a blank or a tab continuing
    // the one before it. A bare CR, which readers split differently, is
    // refused.
    Nesting nesting;
    QByteArray line;
    bool started = false;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = text.indexOf('\n', from);
        if (to < 0)
            to = text.size();
        QByteArrayView physical = text.sliced(from, to - from);
        from = to + 1;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (physical.contains('\r'))
            return false;
        if (started && (physical.startsWith(' ') || physical.startsWith('\t'))) {
            line.append(physical.sliced(1));
            continue;
        }
        if (started && !nesting.take(line))
            return false;
        line = physical.toByteArray();
        started = true;
    }
    if (started && !nesting.take(line))
        return false;
    return nesting.whole();
}

} // namespace calendarstore
