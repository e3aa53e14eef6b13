// The shipped client left the ways a user leaves it: signed in against the
// stand-in service on an X server of its own, then quit from the window's
// close button, from Ctrl+Q, and after signing out. Every way ends the
// process with status 0: nothing made for the running client (the dashboard's
// data layer and its cache database among them) may outlive the application
// object and be torn down after Qt's own statics. Skipped where Xvfb or
// xdotool (which types and clicks through the X server's test extension, as
// a keyboard and a mouse do) is not installed.
#include "async_wait.h"
#include "testing/client_app_path.h"
#include "xvfb_server.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Bounds only what hangs: every step ends far sooner, even under a sanitizer.
constexpr int kHangMs = 120'000;

// Reads `process` until what it said holds `needle`; false when it ended or
// hung first. The event loop runs meanwhile, so every child's output is
// taken in as it comes and none of them blocks on a full pipe.
bool readUntil(QProcess &process, QByteArray &said, const QByteArray &needle)
{
    testsupport::waitUntil(
        [&] {
            said += process.readAll();
            return said.contains(needle) || process.state() == QProcess::NotRunning;
        },
        std::chrono::milliseconds(kHangMs));
    said += process.readAll();
    return said.contains(needle);
}

// xdotool on the test's X server; its output, trimmed.
QString xdo(const QString &display, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(kHangMs);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// One run of the client in a throwaway home, with a private D-Bus session and
// an unlocked throwaway keyring, as a signed-in desktop has.
class ClientRun
{
public:
    explicit ClientRun(const QString &display)
        : m_display(display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/.cache"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        m_client.setProcessEnvironment(env);
        m_client.setProcessChannelMode(QProcess::MergedChannels);
        // The daemon's first process may return before the one it forks owns
        // the secret service's name; the client's first secret then has the
        // bus start a second daemon over the keyring the first is writing,
        // which finds it unreadable and waits on a password prompt nobody
        // answers. So the client starts once the name has its owner.
        m_client.start(QStringLiteral("dbus-run-session"),
            { QStringLiteral("--"), QStringLiteral("bash"), QStringLiteral("-c"),
                QStringLiteral(
                    "echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
                    "for i in $(seq 400); do dbus-send --session --print-reply "
                    "--dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
                    "string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break; "
                    "sleep 0.05; done; exec \"$0\""),
                QStringLiteral(CLIENT_APP_PATH) });
    }
    ~ClientRun()
    {
        if (m_client.state() != QProcess::NotRunning) {
            m_client.kill();
            m_client.waitForFinished(kHangMs);
        }
    }
    ClientRun(const ClientRun &) = delete;
    ClientRun &operator=(const ClientRun &) = delete;

    bool waitFor(const QByteArray &line) { return readUntil(m_client, m_said, line); }
    QString said() const { return QString::fromUtf8(m_said); }

    // The main window, once it is on screen.
    QString window()
    {
        if (m_window.isEmpty())
            m_window = xdo(m_display,
                { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(clientPid()) })
                           .section(u'\n', 0, 0);
        return m_window;
    }
    QSize windowSize()
    {
        const QString shell
            = xdo(m_display, { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window() });
        const auto value = [&shell](const char *name) {
            return QRegularExpression(QLatin1String(name) + QStringLiteral("=(\\d+)")).match(shell).captured(1).toInt();
        };
        return { value("WIDTH"), value("HEIGHT") };
    }
    void click(int x, int y)
    {
        xdo(m_display,
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window(),
                QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1") });
    }
    void type(const QString &text)
    {
        xdo(m_display, { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
    }
    void key(const QString &keys) { xdo(m_display, { QStringLiteral("key"), keys }); }

    // The exit status, or -1 for a crash or a hang.
    int finish()
    {
        testsupport::waitUntil(
            [&] {
                m_said += m_client.readAll();
                return m_client.state() == QProcess::NotRunning;
            },
            std::chrono::milliseconds(kHangMs));
        m_said += m_client.readAll();
        if (m_client.state() != QProcess::NotRunning)
            return -1;
        return m_client.exitStatus() == QProcess::NormalExit ? m_client.exitCode() : -1;
    }

private:
    // Of dbus-run-session's children (its bus and the shell that became the
    // client), the client.
    qint64 clientPid()
    {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"),
            { QStringLiteral("-x"), QStringLiteral("-P"), QString::number(m_client.processId()),
                QFileInfo(QStringLiteral(CLIENT_APP_PATH)).fileName() });
        pgrep.waitForFinished(kHangMs);
        return QString::fromUtf8(pgrep.readAllStandardOutput()).section(u'\n', 0, 0).toLongLong();
    }

    QString m_display;
    QTemporaryDir m_home;
    QProcess m_client;
    QByteArray m_said;
    QString m_window;
};

} // namespace

TEST(ClientQuit, EveryWayOfQuittingEndsTheProcessCleanly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no Xvfb or xdotool on this machine";
    XvfbServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";

    // The stand-in on the local build's fixed ports, which the shipped client
    // talks to; it logs each request it answers.
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral(FAKE_SERVICE_SERVER_PATH), { QStringLiteral("--log-requests") });
    QByteArray served;
    ASSERT_TRUE(readUntil(service, served, "fake_service: listening"))
        << "the stand-in could not start (is another one, scripts/demo's, on its ports?): " << served.toStdString();

    struct Case
    {
        const char *name;
        std::function<void(ClientRun &)> quit;
    };
    const Case cases[] = {
        { "the window's close button",
            [](ClientRun &run) {
                // The caption's last button, in the window's top right corner.
                run.click(run.windowSize().width() - 23, 26);
            } },
        { "Ctrl+Q", [](ClientRun &run) { run.key(QStringLiteral("ctrl+q")); } },
        { "Ctrl+Q after signing out",
            [&](ClientRun &run) {
                const int height = run.windowSize().height();
                // The rail's avatar at the window's bottom left, then the
                // "Sign out" row of the card it opens beside it.
                run.click(34, height - 32);
                run.click(150, height - 48);
                ASSERT_TRUE(readUntil(service, served, "request POST /auth/logout")) << served.toStdString();
                ASSERT_TRUE(run.waitFor("Cleared all cached modules")) << run.said().toStdString();
                run.key(QStringLiteral("ctrl+q"));
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientRun run(server.display());
        ASSERT_TRUE(run.waitFor("initial route: /login")) << run.said().toStdString();
        ASSERT_FALSE(run.window().isEmpty()) << "no window came up";
        // The address field has the focus; the password is the next field.
        run.type(QStringLiteral("owner@example.com"));
        run.key(QStringLiteral("Tab"));
        run.type(QStringLiteral("demo-password"));
        run.key(QStringLiteral("Return"));
        // Signed in, with the dashboard's data layer and its cache open.
        ASSERT_TRUE(run.waitFor("AppModules initialized (deferred)")) << run.said().toStdString();
        c.quit(run);
        EXPECT_EQ(run.finish(), 0) << run.said().toStdString();
    }
    service.kill();
    service.waitForFinished(kHangMs);
}
