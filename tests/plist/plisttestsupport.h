#pragma once

#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "plist/plist.h"
#include "plist/plistdict.h"

namespace velktest {

// A document text: the standard header lines, the body lines, "</dict>" and
// "</plist>", with LF line ends.
inline QByteArray plistText(const QStringList &body)
{
    QStringList lines = velk::plist::standardHeaders();
    lines += body;
    lines << QStringLiteral("</dict>") << QStringLiteral("</plist>");
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// A settings document read from the given bytes, in a folder of its own for
// the life of the object.
class PlistFile
{
public:
    explicit PlistFile(const QByteArray &bytes)
        : m_path(m_dir.filePath(QStringLiteral("Velk.plist")))
    {
        writeFile(m_path, bytes);
        reload();
    }
    const QString &path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    velk::plist &doc() { return *m_doc; }
    velk::plistDict &root() { return m_doc->root(); }
    velk::plist &reload()
    {
        m_doc = std::make_unique<velk::plist>(m_path);
        return *m_doc;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<velk::plist> m_doc;
};

// Short text literals for the many keys the tests name.
inline QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// A test with an empty settings document read from a file.
class PlistTest : public ::testing::Test
{
protected:
    PlistFile file{plistText({})};
    velk::plist &doc = file.doc();
    velk::plistDict &root = file.root();
};

} // namespace velktest
