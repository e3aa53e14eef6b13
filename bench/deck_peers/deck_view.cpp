// Our side of the deck memory bench: the client's deck view, as the side
// panel shows it (the theme applied, the web engine plugin loaded from next
// to the executable as the editions load it), open on the deck page whose
// address is the first argument. Once the deck is shown and its counter
// read it runs the probe the bare web view runs too and prints
// "[BENCH] ready deck <probe>"; it stays up until stdin closes. A deck that
// does not show prints "[BENCH] failed <why>" and exits 1.
#include "app/client_application.h"
#include "deck_peer.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "widgets/web_docs/deck_artifact_view.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int kShowTimeoutMs = 90'000;
} // namespace

int main(int argc, char *argv[])
{
    ClientApplication app(argc, argv);
    if (app.arguments().size() < 2)
        deckpeer::fail("no deck address given");
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    controller.apply(false);

    QWidget window;
    window.setWindowTitle(QStringLiteral("deck"));
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *deck = new DeckArtifactView(app.arguments().at(1), &window);
    column->addWidget(deck);
    window.resize(900, 620);
    window.show();

    bool probed = false;
    const auto probe = [&] {
        if (probed || deck->state() != DeckArtifactView::State::Shown || !deck->totalSlides())
            return;
        probed = true;
        deck->webView()->runJavaScript(deckpeer::probe(),
            [](const QVariant &value) { deckpeer::sayReady(value, "the probe of the shown deck gave nothing"); });
    };
    QObject::connect(deck, &DeckArtifactView::counterChanged, &app, probe);
    QObject::connect(deck, &DeckArtifactView::stateChanged, &app, [&](DeckArtifactView::State state) {
        if (state == DeckArtifactView::State::Failed || state == DeckArtifactView::State::Expired)
            deckpeer::fail("the deck view failed: " + deck->messageText().toUtf8());
        probe();
    });
    QTimer::singleShot(kShowTimeoutMs, &app, [&] {
        if (!probed)
            deckpeer::fail("the deck did not show with its counter in time");
    });

    return deckpeer::execUntilStdinCloses(app);
}
