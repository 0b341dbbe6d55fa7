#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velktest {

// An X display of the test's own (Xvfb): reached through its socket alone,
// it lets in only a program that reads its cookie file, root's and for root
// alone, in `folder`. Ended as it ends itself, its socket and lock gone.
class OwnDisplay
{
public:
    explicit OwnDisplay(const QString &folder);
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    // Why there is no display (no Xvfb, it did not start); empty when it runs.
    QString whyNone() const { return m_whyNone; }
    // Its name, as DISPLAY names it (":N").
    QString name() const { return m_name; }
    // The cookie file, as XAUTHORITY names it.
    QString cookieFile() const { return m_cookieFile; }

    // Once the process `pid` shows a window whose title holds `title` on
    // the display (within a bound), gives that window the keyboard, as a
    // click on it would, and presses `keys` there in turn: a key's name
    // ("v", "Down", "Return"), "Alt+" before it while Alt is held. Answers
    // whether it could.
    bool pressKeys(qint64 pid, const QString &title, const QStringList &keys) const;

private:
    QProcess m_server;
    QString m_name;
    QString m_cookieFile;
    QByteArray m_cookie;
    QString m_whyNone;
};

// A display name (":N") that no display on this machine has.
QString displayThatDoesNotExist();

} // namespace velktest
