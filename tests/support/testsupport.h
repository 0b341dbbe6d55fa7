#pragma once

#include <ostream>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Readable texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}

namespace velktest {

// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at a temporary folder for
// the life of the test program.
class TestProfile
{
public:
    TestProfile();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The folder of a named fixture case under tests/fixtures.
QString fixturePath(const QString &relative);

// Writes bytes to a file, creating its folder; fails the test on error.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace velktest
