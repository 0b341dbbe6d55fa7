#pragma once

#include <QByteArray>
#include <QString>

namespace velktest {

// While it lives, the data home (and with it the data root "Velk" and the
// Trash) is the folder given, such as a test's FUSE disk.
class DataHomeAt
{
public:
    explicit DataHomeAt(const QString &folder) : m_before(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder.toLocal8Bit());
    }
    ~DataHomeAt() { qputenv("XDG_DATA_HOME", m_before); }
    DataHomeAt(const DataHomeAt &) = delete;
    DataHomeAt &operator=(const DataHomeAt &) = delete;

private:
    QByteArray m_before;
};

} // namespace velktest
