/*
 * Shows a web presentation in an embedded page, with a loading page before it and a message in its
 * place when it fails. A load starts in createView() and ends in Shown, Failed or Expired, and
 * only Failed can be retried. Arrow keys and clicks in the outer thirds run a script that sends
 * the page a key press and returns its slide counter. That counter decides which chevrons are
 * painted and which zones react. Each retry raises m_generation, so late callbacks from an earlier
 * page are ignored.
 */
#include "widgets/web_docs/deck_artifact_view.h"

#include "config/env_config.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStackedLayout>

namespace {

constexpr char32_t kDeckGlyph = 0xE4AE;
constexpr char32_t kDeckRetryGlyph = 0xE145;
constexpr char32_t kChevronLeft = 0xE06E;
constexpr char32_t kChevronRight = 0xE06F;

// Reads the page's slide number: "3 / 12" comes back as "3/12", and a missing element or other
// text as null. The lines contain a return, so they work only inside a function body.
const QString kCounterLines
    = QStringLiteral("  var el = document.querySelector('.slide-number-a');\n"
                     "var m = el ? /(\\d+)\\s*\\/\\s*(\\d+)/.exec(el.textContent || '') : null;\n"
                     "return m ? (m[1] + '/' + m[2]) : null;\n");

} // namespace

// The two chevrons over the page. It only paints: the pointer goes to the
// page beneath, and the view watches the page's own events to step it.
class DeckNavOverlay : public QWidget
{
public:
    explicit DeckNavOverlay(DeckArtifactView *view)
        : QWidget(view)
        , m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        // Zones are numbered as in zoneAt(): -1 is left and 1 is right. A direction that can't be
        // taken has no chevron at all, and the one under the pointer is painted stronger.
        const auto paintZone = [&](int zone, bool enabled, char32_t glyph) {
            if (!enabled)
                return;
            const qreal opacity = m_view->m_hoverZone == zone ? 0.92 : 0.5;
            const qreal diameter = 36;
            // Both circles keep 16 px from the edge: in an 800 px wide view the right one starts
            // at 748.
            const qreal x = zone < 0 ? 16 : width() - 16 - diameter;
            const QRectF circle(x, (height() - diameter) / 2, diameter, diameter);
            painter.setOpacity(opacity);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 115));
            painter.drawEllipse(circle);
            Icon::paintGlyph(painter, glyph, Qt::white, circle, 20);
        };
        paintZone(-1, m_view->canGoBack(), kChevronLeft);
        paintZone(1, m_view->canGoForward(), kChevronRight);
    }

private:
    DeckArtifactView *m_view;
};

DeckArtifactView::DeckArtifactView(QString url, QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(url))
{
    setObjectName(QStringLiteral("deckArtifactView"));
    // Arrow keys work as soon as the deck shows.
    setFocusPolicy(Qt::StrongFocus);
    m_stack = new QStackedLayout(this);
    m_stack->setStackingMode(QStackedLayout::StackOne);
    m_loading = new QWidget(this);
    ViewerSupport::addLoadingColumn(m_loading, QStringLiteral("Loading presentation…"));
    m_stack->addWidget(m_loading);
    // The overlay is kept out of the stack, which shows one widget at a time. resizeEvent() sizes
    // it and setState() shows and raises it.
    m_overlay = new DeckNavOverlay(this);
    m_overlay->hide();
    // This comes last because it uses the stack, the loading page and, when no view can be made,
    // the overlay through setState().
    createView();
}

DeckArtifactView::~DeckArtifactView()
{
    // Runs while the stack and the page's widget still exist, before Qt deletes the children.
    dropView();
}

// A URL that already has a fragment keeps it, since a second one can't be added.
QString DeckArtifactView::presentUrl(const QString &url)
{
    return url.contains(QLatin1Char('#')) ? url : url + QStringLiteral("#present");
}

QUrl DeckArtifactView::pageUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    // A service path: the page is on the API host.
    if (trimmed.startsWith(QLatin1Char('/')) && !trimmed.startsWith(QLatin1String("//"))) {
        // The base may end in a slash and the path starts with one, so one is dropped to avoid a
        // double slash. An address starting with "//" names its own host and isn't joined to the
        // base.
        QString base = EnvConfig::apiBaseUrl();
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        return QUrl(base + trimmed);
    }
    return QUrl(trimmed);
}

// The key event is dispatched and the counter read in the same run, so one call both steps the
// deck and reports where it is. The placeholders are filled before the counter lines are appended,
// so those lines are never searched for them.
QString DeckArtifactView::navigateScript(bool forward)
{
    const QString key = forward ? QStringLiteral("ArrowRight") : QStringLiteral("ArrowLeft");
    const QString code = forward ? QStringLiteral("39") : QStringLiteral("37");
    return QStringLiteral("(function(){\n"
                          "  document.dispatchEvent(new KeyboardEvent('keydown', {\n"
                          "    key: '%1', code: '%1', keyCode: %2, which: %2,\n"
                          "    bubbles: true, cancelable: true\n"
                          "  }));\n")
               .arg(key, code)
        + kCounterLines + QStringLiteral("\n})();\n");
}

QString DeckArtifactView::counterScript()
{
    return QStringLiteral("(function(){var el = document.querySelector('.slide-number-a');\n"
                          "var m = el ? /(\\d+)\\s*\\/\\s*(\\d+)/.exec(el.textContent || '') : null;\n"
                          "return m ? (m[1] + '/' + m[2]) : null;\n"
                          "})();");
}

// "3/12" gives 3 and 12. Null or other text gives no counter, while digits too large for an int
// give a counter with that number left empty, which the checks below treat as unknown.
std::optional<DeckArtifactView::Counter> DeckArtifactView::parseCounter(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [](const QString &digits) -> std::optional<int> {
        bool ok = false;
        const int parsed = digits.toInt(&ok);
        return ok ? std::optional<int>(parsed) : std::nullopt;
    };
    return Counter { number(match.captured(1)), number(match.captured(2)) };
}

// An unknown position allows both directions, so a deck without a readable counter can still be
// stepped. At slide 1 this turns false.
bool DeckArtifactView::canGoBack() const
{
    return !m_counter.current || *m_counter.current > 1;
}

// At 12 of 12 this is false; with the total unknown it stays true.
bool DeckArtifactView::canGoForward() const
{
    return !m_counter.current || !m_counter.total || *m_counter.current < *m_counter.total;
}

QString DeckArtifactView::viewKey() const
{
    return QStringLiteral("deck-") + m_url + QLatin1Char('-') + QString::number(m_generation);
}

QString DeckArtifactView::messageText() const
{
    return m_message ? m_message->text() : QString();
}

void DeckArtifactView::createView()
{
    m_view = EmbeddedWebViews::create(this);
    if (!m_view) {
        showMessage(QStringLiteral("Couldn't load this presentation. Ask for it again in chat."), true);
        setState(State::Failed);
        return;
    }
    QWidget *page = m_view->widget();
    page->setObjectName(QStringLiteral("deckWebView"));
    m_stack->addWidget(page);
    // The page is already in the stack, but the loading page stays in front until onFinished swaps
    // them.
    m_stack->setCurrentWidget(m_loading);
    watchPointer(page);
    const QUrl address = pageUrl(presentUrl(m_url));
    // The deck stays on its own origin; its links open in the browser.
    WebNavigationPolicy({ address }).install(m_view.get());
    // The scripts and the navigation policy are set before load(), so that they are in place for
    // the first page.
    m_view->setUserScripts(ZidazChromeCss::userScripts(ZidazChromeCss::splashCss + ZidazChromeCss::presenterCss));
    // Copied into both callbacks: once retry() has raised m_generation, a late result from this
    // page no longer matches and is dropped.
    const int generation = m_generation;
    QPointer<DeckArtifactView> self(this);
    m_view->onFinished = [self, generation] {
        // Only a finish during Loading counts; once the deck is shown, further ones change
        // nothing.
        if (!self || generation != self->m_generation || self->m_state != State::Loading)
            return;
        // The page becomes current first, because setState() then raises the overlay above it.
        self->m_stack->setCurrentWidget(self->m_view->widget());
        self->setState(State::Shown);
        self->refreshCounter();
    };
    // Unlike onFinished, this doesn't ask for the Loading state, so a failure reported after the
    // deck was shown also replaces it with a message.
    m_view->onFailed = [self, generation](const QString &reason) {
        if (!self || generation != self->m_generation)
            return;
        qDebug().noquote() << "[Deck] the page did not load:" << reason;
        const bool expired = ViewerSupport::isExpiredLinkError(reason);
        // Removed while failed: a retry builds a new one.
        self->dropView();
        // An expired link gets no retry button, and retry() refuses that state as well.
        if (expired) {
            self->showMessage(QStringLiteral("This link has expired. Ask for the presentation again in chat."), false);
            self->setState(State::Expired);
        } else {
            self->showMessage(QStringLiteral("Couldn't load this presentation. Ask for it again in chat."), true);
            self->setState(State::Failed);
        }
    };
    m_view->load(address);
}

// Does nothing without a view, so the destructor may call it after a failure has already dropped
// the page.
void DeckArtifactView::dropView()
{
    if (!m_view)
        return;
    m_stack->removeWidget(m_view->widget());
    // Its callbacks still check the generation and find no view.
    EmbeddedWebViews::retire(std::move(m_view));
}

void DeckArtifactView::setState(State state)
{
    m_state = state;
    m_overlay->setVisible(state == State::Shown);
    if (state == State::Shown)
        m_overlay->raise();
    // Emitted last, so listeners find the state and the overlay already changed.
    emit stateChanged(state);
}

// An earlier message is replaced, so the stack holds one at a time.
void DeckArtifactView::showMessage(const QString &text, bool withRetry)
{
    if (m_message) {
        m_stack->removeWidget(m_message);
        m_message->hide();
        m_message->deleteLater();
    }
    m_message = new ViewerMessage(
        kDeckGlyph, text, [] { return AppTheme::txtSecondary(); }, this);
    if (withRetry)
        m_message->addAction(kDeckRetryGlyph, QStringLiteral("Try again"), [this] { retry(); });
    m_stack->addWidget(m_message);
    m_stack->setCurrentWidget(m_message);
}

void DeckArtifactView::navigate(bool forward)
{
    if (!m_view)
        return;
    // The script's answer may arrive after this widget is gone, so the callback holds a guarded
    // pointer.
    QPointer<DeckArtifactView> self(this);
    m_view->runJavaScript(navigateScript(forward), [self](const QVariant &value) {
        if (self)
            self->applyCounter(value);
    });
}

void DeckArtifactView::refreshCounter()
{
    if (!m_view)
        return;
    QPointer<DeckArtifactView> self(this);
    m_view->runJavaScript(counterScript(), [self](const QVariant &value) {
        if (self)
            self->applyCounter(value);
    });
}

void DeckArtifactView::applyCounter(const QVariant &value)
{
    const std::optional<Counter> counter = parseCounter(value);
    // An unreadable answer keeps the last known counter, so the chevrons don't change.
    if (!counter)
        return;
    m_counter = *counter;
    m_overlay->update();
    emit counterChanged();
}

void DeckArtifactView::retry()
{
    if (m_state != State::Failed)
        return;
    // Raised before createView(), which copies the number into the new callbacks.
    ++m_generation;
    m_counter = {};
    if (m_message) {
        m_stack->removeWidget(m_message);
        m_message->hide();
        // Deleted later and not at once, because the click that led here comes from the button
        // inside this message.
        m_message->deleteLater();
        m_message = nullptr;
    }
    // Loading has to be set before createView(): that call may set Failed straight away, and
    // onFinished accepts a page only while Loading.
    setState(State::Loading);
    m_stack->setCurrentWidget(m_loading);
    createView();
    emit counterChanged();
}

void DeckArtifactView::keyPressEvent(QKeyEvent *event)
{
    // Holding a key down steps once; the repeats are ignored here.
    if (!event->isAutoRepeat()) {
        if (event->key() == Qt::Key_Right)
            navigate(true);
        else if (event->key() == Qt::Key_Left)
            navigate(false);
    }
    // Never taken: the keys go on to whoever else listens.
    QWidget::keyPressEvent(event);
}

// Covers the page's widget and its widget children at every depth, since pointer events go to the
// innermost one. Mouse tracking is needed to get moves with no button held. Watching an object
// twice does no harm, as Qt keeps a filter only once per object.
void DeckArtifactView::watchPointer(QObject *object)
{
    object->installEventFilter(this);
    if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setMouseTracking(true);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watchPointer(child);
}

// Splits the view into thirds over its full height: at 900 px, x below 300 is left, 600 and above
// is right, and the middle is 0. A side that can't be taken also gives 0, so it neither lights up
// nor reacts to a click.
int DeckArtifactView::zoneAt(const QPoint &inView) const
{
    if (width() <= 0)
        return 0;
    if (inView.x() < width() / 3)
        return canGoBack() ? -1 : 0;
    if (inView.x() >= width() - width() / 3)
        return canGoForward() ? 1 : 0;
    return 0;
}

bool DeckArtifactView::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || m_state != State::Shown)
        return false;
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // The engine adds its drawing surface once the page starts.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchPointer(child);
        break;
    }
    case QEvent::MouseMove: {
        // Positions arrive in the coordinates of the watched widget and are mapped to the view, as
        // the thirds are measured there.
        const int zone = zoneAt(widget->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
        // Moves within one zone cost no repaint.
        if (zone != m_hoverZone) {
            m_hoverZone = zone;
            widget->setCursor(zone ? Qt::PointingHandCursor : Qt::ArrowCursor);
            m_overlay->update();
        }
        break;
    }
    case QEvent::Leave:
        if (m_hoverZone) {
            m_hoverZone = 0;
            m_overlay->update();
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The zone is worked out again where the button was let go, so a click doesn't depend on
        // an earlier move having set m_hoverZone.
        const int zone = zoneAt(widget->mapTo(this, mouse->position().toPoint()));
        if (zone)
            navigate(zone > 0);
        break;
    }
    default:
        break;
    }
    // Seen, not taken: the page gets the click too.
    return false;
}

void DeckArtifactView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::documentCanvas());
}

void DeckArtifactView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the overlay, so it is stretched over the whole view by hand; its chevrons
    // are placed from its width and height.
    m_overlay->setGeometry(rect());
}
