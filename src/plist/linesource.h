#pragma once

#include <QString>
#include <QStringList>

namespace velk {

// The lines of a property-list text, read one at a time by the reader. It
// also carries the reader's nesting depth and its stop flag, so that a file
// nested too deep ends the whole read, not just one level, and whether the
// text ended inside a container that was never closed.
class LineSource final
{
public:
    explicit LineSource(QStringList lines) : m_lines(std::move(lines)) {}

    bool atEnd() const { return m_stopped || m_next >= m_lines.size(); }
    QString readLine() { return atEnd() ? QString() : m_lines.at(m_next++); }
    qsizetype position() const { return m_next; }

    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }
    int depth = 0;
    // A dict, an array or a value was still open when the lines ran out.
    bool cutOff = false;

private:
    QStringList m_lines;
    qsizetype m_next = 0;
    bool m_stopped = false;
};

} // namespace velk
