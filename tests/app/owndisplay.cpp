/*
 * Runs a private Xvfb server and sends key events to a program's window on it through Xlib. The
 * constructor writes a random cookie to a file, starts the server with it and ends with either a
 * display name or a reason why there is none. Pressing keys needs that name; each call opens its
 * own connection with the cookie kept in memory. It also changes Xlib's authorization and error
 * handler, which belong to the whole process, so calls must not overlap with other Xlib use.
 */
#include "owndisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

// After Qt's headers: the X library's own define names that Qt uses.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

namespace velktest {

namespace {

// A bound on each wait, never reached when the display and Velk work.
constexpr int kBound = 60000;

constexpr char kCookieKind[] = "MIT-MAGIC-COOKIE-1";

// One entry of a cookie file: a length of two bytes, high byte first, then
// the bytes.
QByteArray counted(const QByteArray &bytes)
{
    QByteArray entry(2, '\0');
    // The length must fit 16 bits. The 16-byte cookie gets the prefix 00 10, an empty field is
    // just 00 00.
    qToBigEndian(quint16(bytes.size()), entry.data());
    return entry + bytes;
}

// The cookie file's one entry: for any address and display number (the
// family "wild", no number), so that the server's number need not be known
// before it starts.
QByteArray cookieFileBytes(const QByteArray &cookie)
{
    // The order is fixed by the format: family, address, display number, kind, cookie.
    return QByteArray("\xff\xff", 2) + counted({}) + counted({}) + counted(kCookieKind) +
           counted(cookie);
}

// The window the process `pid` shows on `display` whose title holds `title`.
Window shownWindowOf(Display *display, qint64 pid, const QByteArray &title)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // Looks only at the root's direct children, where top-level windows are as long as no window
    // manager puts frames around them.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    const auto freeChildren = qScopeGuard([children] {
        if (children)
            XFree(children);
    });
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char *value = nullptr;
        // A window without the property still yields Success, but with a null value.
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &left, &value) != Success ||
            !value)
            continue;
        // Xlib hands over items of format 32 as long, even where long has 64 bits. The -1 matches
        // no process.
        const long shownBy = items == 1 && format == 32 ? *reinterpret_cast<long *>(value) : -1;
        XFree(value);
        char *name = nullptr;
        const bool named =
            XFetchName(display, children[i], &name) && name && QByteArray(name).contains(title);
        if (name)
            XFree(name);
        // Both must match, since one process may show several windows.
        if (shownBy == pid && named)
            return children[i];
    }
    return 0;
}

} // namespace

OwnDisplay::OwnDisplay(const QString &folder)
    : m_cookieFile(QDir(folder).filePath(QStringLiteral("cookie"))), m_cookie(16, '\0')
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        m_whyNone = QStringLiteral("no Xvfb");
        return;
    }
    QRandomGenerator::system()->generate(m_cookie.begin(), m_cookie.end());
    QFile file(m_cookieFile);
    // The permissions are narrowed before the cookie is written, so its bytes are never in a file
    // that others may read. The flush brings a write error to light here.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(cookieFileBytes(m_cookie)) < 0 || !file.flush()) {
        m_whyNone = QStringLiteral("the cookie file could not be written: ") + file.errorString();
        return;
    }
    file.close();
    // The server takes a free display number and writes it down.
    m_server.start(server,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-auth"), m_cookieFile});
    const QDeadlineTimer bound(kBound);
    // Ends with a whole line, the server's exit or the bound, whichever comes first.
    while (!m_server.canReadLine() && m_server.state() != QProcess::NotRunning &&
           !bound.hasExpired())
        m_server.waitForReadyRead(20);
    // With "7" and a newline on the server's standard output, the name becomes ":7".
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty())
        m_whyNone = QStringLiteral("Xvfb did not start: ") +
                    QString::fromLocal8Bit(m_server.readAllStandardError());
    else
        m_name = u':' + number;
}

OwnDisplay::~OwnDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // A polite end lets the server remove its socket and lock; killing it is the last resort.
    m_server.terminate();
    if (!m_server.waitForFinished(kBound)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

bool OwnDisplay::pressKeys(qint64 pid, const QString &title, const QStringList &keys) const
{
    if (m_name.isEmpty())
        return false;
    QByteArray kind(kCookieKind);
    QByteArray cookie = m_cookie;
    XSetAuthorization(kind.data(), int(kind.size()), cookie.data(), int(cookie.size()));
    Display *display = XOpenDisplay(m_name.toLatin1().constData());
    // Resets the authorization, so that later connections of this process look up their own.
    XSetAuthorization(nullptr, 0, nullptr, 0);
    if (!display)
        return false;
    // A window may go between the look at the list and the look at it.
    const XErrorHandler before = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    // Closing comes first: it can still deliver errors for earlier requests, which the quiet
    // handler must catch.
    const auto close = qScopeGuard([display, before] {
        XCloseDisplay(display);
        XSetErrorHandler(before);
    });
    Window window = 0;
    const QDeadlineTimer bound(kBound);
    // The program may still be starting, so the search is repeated every 20 ms.
    while (!(window = shownWindowOf(display, pid, title.toLatin1()))) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(20);
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    for (const QString &key : keys) {
        const bool alt = key.startsWith(QLatin1String("Alt+"));
        // "Alt+v" is looked up as "v", "Down" as it stands.
        const KeySym symbol = XStringToKeysym(key.mid(alt ? 4 : 0).toLatin1().constData());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        // An unknown key ends the call; the keys before it have already been sent.
        if (!code)
            return false;
        for (const int type : {KeyPress, KeyRelease}) {
            XKeyEvent event{};
            event.type = type;
            event.display = display;
            event.window = window;
            event.root = DefaultRootWindow(display);
            event.time = CurrentTime;
            event.same_screen = True;
            event.keycode = code;
            // Alt is only marked as held in the event; no press of the Alt key itself is sent.
            event.state = alt ? Mod1Mask : 0;
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent *>(&event));
        }
    }
    // Waits until the server has processed the requests, not until the program has acted on the
    // keys.
    XSync(display, False);
    return true;
}

QString displayThatDoesNotExist()
{
    for (int number = 4000;; ++number) {
        // Either trace, socket or lock file, rules a number out.
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

} // namespace velktest
