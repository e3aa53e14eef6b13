// The yardstick of the deck memory bench: the web engine's own bare
// QWebEngineView, set up as Qt's documentation sets one up and nothing of the
// client, loading the page whose address is the first argument in a window of
// the deck view's size. Once the load finishes it runs the probe the deck
// view runs too and prints "[BENCH] ready deck <probe>"; it stays up until
// stdin closes. A load that fails prints "[BENCH] failed <why>" and exits 1.
#include "deck_peer.h"

#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
constexpr int kLoadTimeoutMs = 90'000;
} // namespace

int main(int argc, char *argv[])
{
    // What the web engine asks of an application that embeds it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (app.arguments().size() < 2)
        deckpeer::fail("no page address given");
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("deck"));
    view.resize(900, 620);
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (!ok)
            deckpeer::fail("the page did not load");
        if (loaded)
            return;
        loaded = true;
        view.page()->runJavaScript(deckpeer::probe(),
            [](const QVariant &value) { deckpeer::sayReady(value, "the probe of the loaded page gave nothing"); });
    });
    QTimer::singleShot(kLoadTimeoutMs, &app, [&] {
        if (!loaded)
            deckpeer::fail("the page did not load in time");
    });
    view.load(QUrl(app.arguments().at(1)));
    view.show();

    return deckpeer::execUntilStdinCloses(app);
}
