#pragma once

// What both sides of the deck memory bench say to it and how they stay up:
// "[BENCH] ready deck <probe>" once the deck is shown, "[BENCH] failed <why>"
// with exit code 1, and running until the bench closes stdin.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QThread>
#include <QVariant>
#include <cstdio>
#include <cstdlib>

namespace deckpeer {

inline void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] inline void fail(const QByteArray &why)
{
    say("[BENCH] failed " + why);
    std::_Exit(1);
}

// Run by both sides once the deck shows: the page's title, its slide count
// and the counter the page shows.
inline QString probe()
{
    return QStringLiteral("document.title + '|' + document.querySelectorAll('#slides .slide').length + '|' + "
                          "(document.querySelector('.slide-number-a') || {}).textContent");
}

inline void sayReady(const QVariant &probed, const QByteArray &whatGaveNothing)
{
    if (!probed.isValid())
        fail(whatGaveNothing);
    say("[BENCH] ready deck " + probed.toString().toUtf8());
}

// The application's event loop until the bench closes stdin.
inline int execUntilStdinCloses(QCoreApplication &app)
{
    QThread *reader = QThread::create([&app] {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly))
            while (!input.readLine().isEmpty()) { }
        QMetaObject::invokeMethod(
            &app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    reader->start();
    const int code = app.exec();
    reader->wait();
    delete reader;
    return code;
}

} // namespace deckpeer
