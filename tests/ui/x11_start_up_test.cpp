// The real client on a real X server (Xvfb, the xcb platform), as a user
// starts it: the login screen must come up without the libraries it does not
// use. The OpenGL stack, on a machine without a GPU driver, is Mesa's
// software renderer with LLVM and its worker threads, some 40 MB of the
// process; only the web engine draws with OpenGL, and it is loaded on first
// use. Skipped where Xvfb is not installed.
#include "testing/client_app_path.h"
#include "xvfb_server.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Bounds only what hangs: a sanitizer build of the client on a loaded machine
// takes far longer than a plain one to say anything, and every wait here ends
// as soon as what it waits for comes.
constexpr int kStartUpHangMs = 120'000;

QStringList mappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList files;
    for (const QString &line : QString::fromLocal8Bit(maps.readAll()).split(u'\n')) {
        const qsizetype slash = line.indexOf(u'/');
        if (slash >= 0 && !files.contains(line.mid(slash)))
            files << line.mid(slash);
    }
    return files;
}

} // namespace

TEST(X11StartUp, TheLoginScreenMapsNoLibraryItDoesNotUse)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "no Xvfb on this machine";
    XvfbServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    // The probe reports the first frame and keeps the client up until its
    // stdin closes.
    env.insert(QStringLiteral("VELMORIN_STARTUP_PROBE"), QStringLiteral("1"));
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(QStringLiteral(CLIENT_APP_PATH), {});
    ASSERT_TRUE(client.waitForStarted(kStartUpHangMs));

    QByteArray output;
    // The probe says whether the start-up found a user and when the window's
    // first frame came.
    while (!(output.contains("first_frame_ns=") && output.contains("signed_in=")) && client.state() == QProcess::Running
        && client.waitForReadyRead(kStartUpHangMs))
        output += client.readAllStandardOutput();
    ASSERT_TRUE(output.contains("first_frame_ns=")) << "no first frame: " << output.toStdString();
    ASSERT_TRUE(output.contains("signed_in=false")) << output.toStdString();
    // The window maps once it holds its first page, so its first frame shows
    // the login screen: a start with no user kept builds the login before
    // the keyring is read and shows it while the account is restored. Shown
    // before its page was built, it painted an empty frame first.
    EXPECT_TRUE(output.contains("first_frame_page=true")) << output.toStdString();

    const QStringList files = mappedFiles(client.processId());
    client.closeWriteChannel();
    if (!client.waitForFinished(kStartUpHangMs))
        client.kill();

    const auto mapped = [&files](const QRegularExpression &pattern) {
        QStringList hits;
        for (const QString &file : files)
            if (pattern.match(file).hasMatch())
                hits << file;
        return hits;
    };
    ASSERT_FALSE(mapped(QRegularExpression(QStringLiteral("/platforms/libqxcb\\.so"))).isEmpty())
        << "the client did not run on the xcb platform";
    struct Case
    {
        const char *what;
        const char *pattern;
    };
    const Case cases[] = {
        // The xcb platform's OpenGL plugins, and the drivers they pull in.
        { "the OpenGL stack", "/xcbglintegrations/|/dri/|libGLX_mesa|libEGL_mesa|libgallium|libLLVM" },
        // Opened by the first update digest or TLS connection; a local
        // build's hosts are plain HTTP, so this login screen needs neither.
        { "libcrypto", "/libcrypto\\.so" },
    };
    for (const Case &c : cases) {
        const QStringList hits = mapped(QRegularExpression(QString::fromLatin1(c.pattern)));
        EXPECT_TRUE(hits.isEmpty()) << c.what << " mapped at the login screen: " << hits.join(u' ').toStdString();
    }
}
