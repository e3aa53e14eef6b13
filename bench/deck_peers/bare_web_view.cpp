// The yardstick of the deck memory bench: the web engine's own bare
// QWebEngineView, set up as Qt's documentation sets one up and nothing of the
// client, loading the page whose address is the first argument in a window of
// the deck view's size. Once the load finishes it runs the probe the deck
// view runs too and prints "[BENCH] ready deck <probe>"; it stays up until
// stdin closes. A load that fails prints "[BENCH] failed <why>" and exits 1.
#include <QApplication>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kLoadTimeoutMs = 90'000;

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QByteArray &why)
{
    say("[BENCH] failed " + why);
    std::_Exit(1);
}

const QString kProbe
    = QStringLiteral("document.title + '|' + document.querySelectorAll('#slides .slide').length + '|' + "
                     "(document.querySelector('.slide-number-a') || {}).textContent");
} // namespace

int main(int argc, char *argv[])
{
    // What the web engine asks of an application that embeds it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (app.arguments().size() < 2)
        fail("no page address given");
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("deck"));
    view.resize(900, 620);
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (!ok)
            fail("the page did not load");
        if (loaded)
            return;
        loaded = true;
        view.page()->runJavaScript(kProbe, [](const QVariant &value) {
            if (!value.isValid())
                fail("the probe of the loaded page gave nothing");
            say("[BENCH] ready deck " + value.toString().toUtf8());
        });
    });
    QTimer::singleShot(kLoadTimeoutMs, &app, [&] {
        if (!loaded)
            fail("the page did not load in time");
    });
    view.load(QUrl(app.arguments().at(1)));
    view.show();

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
