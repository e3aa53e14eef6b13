#pragma once

// An X server of a test's own (Xvfb on a free display number), for tests that
// run the shipped client as a user starts it, with the xcb platform.

#include <QFile>
#include <QProcess>
#include <QString>
#include <unistd.h>

// An X server on a free display number, stopped with the test.
class XvfbServer
{
public:
    XvfbServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({ QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        m_server.setChildProcessModifier([fds] { ::close(fds[0]); });
        m_server.start();
        ::close(fds[1]);
        QFile readEnd;
        if (m_server.waitForStarted(10'000) && readEnd.open(fds[0], QIODevice::ReadOnly, QFile::AutoCloseHandle))
            m_display = QStringLiteral(":") + QString::fromLatin1(readEnd.readLine().trimmed());
        else
            ::close(fds[0]);
    }
    ~XvfbServer()
    {
        m_server.terminate();
        m_server.waitForFinished(5'000);
    }
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":N" once the server is up, empty when it did not start.
    QString display() const { return m_display == QLatin1String(":") ? QString() : m_display; }

private:
    QProcess m_server;
    QString m_display;
};
