/*
 * Runs a camera page inside a tile whose loading and failure states live in m_loading and m_failed
 * and reach the screen through refresh(). The first show event sets m_started and builds the page
 * view in createView(); reload() raises m_reloadCount and builds it anew. The view's callbacks
 * carry the count they were made with, so late events from a replaced view are dropped. refresh()
 * ends in place(), which positions the children by hand because the tile itself has no layout.
 */
#include "theme/ui/camera/live_camera_tile.h"

#include "platform/ui/app_lifecycle.h"
#include "platform/ui/embedded_web_view.h"
#include "services/clipboard.h"
#include "services/external_url_opener.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

constexpr char32_t kRefresh = 0xE145;
constexpr char32_t kExpand = 0xE113;
constexpr char32_t kCollapse = 0xE11B;
constexpr char32_t kOpenOutside = 0xE0B9;
constexpr char32_t kCopy = 0xE09E;
constexpr char32_t kUnreachable = 0xE1A6;
// The row's 8 px margins above and below a 28 px button, 44 in all. place() reserves this strip
// for the caption.
constexpr int kBarHeight = 8 + 28 + 8;
const QColor kOrange = QColor::fromRgba(0xFFD97548);

// A 16 px white glyph in a 28 px target; disabled without an action.
class ControlButton : public KitButtonBase
{
public:
    ControlButton(const QString &label, char32_t glyph, std::function<void()> onTap, QWidget *parent)
        : KitButtonBase(parent)
        , m_glyph(glyph)
    {
        setObjectName(QStringLiteral("cameraControl"));
        setToolTip(label);
        setAccessibleName(label);
        setOnPressed(std::move(onTap));
        setFixedSize(28, 28);
    }
    void setGlyph(char32_t glyph, const QString &label)
    {
        m_glyph = glyph;
        setToolTip(label);
        setAccessibleName(label);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintOverlayGlyphButton(p, *this, m_glyph, { 16, 30, 60 });
    }

private:
    char32_t m_glyph;
};

// The caption strip: its shade lies over the page, so it paints it itself.
class CaptionBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 140));
        p.fillRect(rect(), shade);
    }
};

bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

LiveCameraTile::LiveCameraTile(LiveCameraTileOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("liveCameraTile"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_spinner = new CircularLoader(this, 28, 2.4, AppTheme::withOpacity(m_options.accentColor, 0.8));

    m_notice = new QWidget(this);
    m_notice->setObjectName(QStringLiteral("cameraUnreachable"));
    auto *notice = new QVBoxLayout(m_notice);
    notice->setSpacing(0);
    notice->addStretch(1);
    notice->addWidget(
        new GlyphView(
            kUnreachable, 40, [ink = AppTheme::withOpacity(m_options.accentColor, 0.7)] { return ink; }, 40, m_notice),
        0, Qt::AlignHCenter);
    notice->addSpacing(6);
    auto *text = new ElegantLabel(
        QStringLiteral("Feed unreachable"), TextStyle { 14, 300, 0.25, 1.4, {} },
        [] { return AppTheme::txtSecondary(); }, m_notice);
    text->setWordWrap(false);
    notice->addWidget(text, 0, Qt::AlignHCenter);
    notice->addSpacing(8);
    auto *again = new TextActionButton(
        QStringLiteral("Reload"), [this] { reload(); }, m_notice);
    again->setObjectName(QStringLiteral("cameraReload"));
    again->setTextStyleColor([] { return kOrange; });
    m_reloadNotice = again;
    notice->addWidget(again, 0, Qt::AlignHCenter);
    // On a fixed feed the button is only hidden, so reloadButton() still returns an object.
    again->setVisible(!m_options.fixedFeed);
    notice->addStretch(1);

    m_bar = new CaptionBar(this);
    auto *row = kit::rowLayout(m_bar, { 12, 8, 12, 8 }, 4);
    auto *title = new ElegantLabel(m_options.title, m_bar);
    title->setObjectName(QStringLiteral("cameraTitle"));
    title->setStyle(TextStyle { 13, 600, 0, 1.3, {} });
    title->setColorFunction([] { return QColor(Qt::white); });
    title->setMaxLines(1);
    row->addWidget(title, 1, Qt::AlignVCenter);
    // Appends to m_controls and to the row together, so a list index is also the place in the
    // caption: reload 0, expand 1, open 2, copy 3, or open 0 and copy 1 for a fixed feed.
    const auto add = [&](const QString &label, char32_t glyph, std::function<void()> action) {
        auto *button = new ControlButton(label, glyph, std::move(action), m_bar);
        m_controls.append(button);
        row->addWidget(button);
    };
    if (!m_options.fixedFeed) {
        add(QStringLiteral("Reload feed"), kRefresh, [this] { reload(); });
        // Stays empty when no callback was given. A lambda wrapped round an empty function would
        // itself count as an action, and the button would not be disabled.
        std::function<void()> toggle;
        if (m_options.onToggleExpanded)
            toggle = [this] {
                // The copy keeps the callback's own state alive if it deletes this tile, and
                // m_options with it, while it runs.
                auto action = m_options.onToggleExpanded;
                action();
            };
        add(m_options.expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"),
            m_options.expanded ? kCollapse : kExpand, std::move(toggle));
    }
    add(QStringLiteral("Open in browser"), kOpenOutside, [this] { openExternal(); });
    add(QStringLiteral("Copy embed URL"), kCopy, [this] { copyUrl(); });

    // Every return to the foreground reloads: a feed may have stalled while
    // the window was away.
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        // A tile that was never shown has no view to renew; its first page comes with showEvent().
        if (state == AppLifecycleState::resumed && m_started && !m_options.fixedFeed)
            reload();
    });
    // Gives the children their first state: m_loading starts true, so the spinner shows and the
    // notice is hidden.
    refresh();
}

// Defined here because the header only forward-declares EmbeddedWebView, and the unique_ptr needs
// the complete type to delete it.
LiveCameraTile::~LiveCameraTile() = default;

QString LiveCameraTile::viewKey() const
{
    return QStringLiteral("camera-%1-%2").arg(m_options.embedUrl).arg(m_reloadCount);
}

// Matches the accessible name, which setGlyph() changes with the icon, so the same button is found
// as "Expand" or as "Collapse" depending on the state. An unknown label gives null, as does
// "Reload feed" on a fixed feed.
KitButtonBase *LiveCameraTile::control(const QString &label) const
{
    for (KitButtonBase *button : m_controls)
        if (button->accessibleName() == label)
            return button;
    return nullptr;
}

int LiveCameraTile::heightForWidth(int width) const
{
    // At 16:9 a width of 480 gives 270. A ratio of zero or less cannot be divided by, so the tile
    // becomes a square.
    return m_options.aspectRatio > 0 ? int(std::lround(width / m_options.aspectRatio)) : width;
}

QSize LiveCameraTile::sizeHint() const
{
    return { 480, heightForWidth(480) };
}

void LiveCameraTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows keep the view that exists, so hiding and showing the tile does not restart the
    // page.
    if (m_started)
        return;
    // The web engine is costly: the view exists only once the tile shows.
    m_started = true;
    createView();
}

// Replaces the view for the current m_reloadCount. An address that is not http(s), or a platform
// that gives no view, ends in the failed state at once, without a callback.
void LiveCameraTile::createView()
{
    // The old view and its page go first; the next one has a key of its own.
    m_view.reset();
    if (!isWebAddress(m_options.embedUrl)) {
        m_loading = false;
        m_failed = true;
        refresh();
        return;
    }
    m_view = EmbeddedWebViews::create(this);
    if (!m_view) {
        m_loading = false;
        m_failed = true;
        refresh();
        return;
    }
    // Captured by value and compared when an event arrives. If a view is made at count 2 and
    // reload() raises the count to 3, a late finish from the old view still carries 2 and leaves
    // the new page's spinner alone.
    const int generation = m_reloadCount;
    QPointer<LiveCameraTile> self(this);
    // Events of a view that has been replaced change nothing.
    m_view->onFinished = [self, generation] {
        if (!self || generation != self->m_reloadCount)
            return;
        // m_failed is left as it is, so a finish reported after a failure does not take the notice
        // away.
        self->m_loading = false;
        self->refresh();
    };
    m_view->onFailed = [self, generation](const QString &) {
        if (!self || generation != self->m_reloadCount)
            return;
        self->m_loading = false;
        self->m_failed = true;
        self->refresh();
        // Released on the next turn: this call runs inside the view.
        QTimer::singleShot(0, self, [self, generation] {
            // Checked again on the later turn: a reload in between has already put a new view in
            // m_view, and a reset would destroy that one.
            if (self && self->m_failed && generation == self->m_reloadCount)
                self->m_view.reset();
        });
    };
    // Comes after both callbacks are set, so a load that fails at once is still noticed.
    m_view->load(QUrl(m_options.embedUrl));
    refresh();
}

void LiveCameraTile::reload()
{
    // The flags and the count must change before createView(), which captures the count for its
    // callbacks and may set the failed state itself.
    m_loading = true;
    m_failed = false;
    ++m_reloadCount;
    if (m_started)
        createView();
    else
        refresh();
}

void LiveCameraTile::setExpanded(bool expanded)
{
    m_options.expanded = expanded;
    if (m_options.fixedFeed)
        return;
    // Index 1 is the expand button because the constructor adds it second, and a fixed feed, which
    // has none, has returned above. The cast holds since the constructor puts only ControlButton
    // objects in the list.
    if (auto *button = static_cast<ControlButton *>(m_controls.value(1)))
        button->setGlyph(
            expanded ? kCollapse : kExpand, expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
}

void LiveCameraTile::openExternal()
{
    // Only a web address leaves the client, through the one http(s) opener.
    if (!isWebAddress(m_options.embedUrl))
        return;
    ExternalUrlOpener::open(QUrl(m_options.embedUrl));
}

void LiveCameraTile::copyUrl()
{
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(m_options.embedUrl);
    showSuccess(this, QStringLiteral("Camera embed URL copied"));
}

// Turns the two flags into what is seen, so a change to either must be followed by this call.
// Failure outranks loading, and a failed view is hidden here at once although it is deleted a turn
// later.
void LiveCameraTile::refresh()
{
    if (m_view && m_view->widget())
        m_view->widget()->setVisible(!m_failed);
    m_spinner->setVisible(m_loading && !m_failed);
    m_notice->setVisible(m_failed);
    place();
    update();
}

void LiveCameraTile::place()
{
    if (m_view && m_view->widget()) {
        m_view->widget()->setGeometry(rect());
        // Lowered on each pass, so a newly created view does not cover the spinner, the notice or
        // the caption.
        m_view->widget()->lower();
    }
    m_spinner->move((width() - 28) / 2, (height() - 28) / 2);
    // In a 480 by 270 tile the notice gets 480 by 226 and the spinner stands at 226, 121. The
    // lower bound matters when the tile is shorter than the caption.
    m_notice->setGeometry(0, 0, width(), std::max(0, height() - kBarHeight));
    m_bar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    m_spinner->raise();
    m_bar->raise();
}

void LiveCameraTile::resizeEvent(QResizeEvent *)
{
    place();
}

void LiveCameraTile::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // The clip rounds only the tint; child widgets paint themselves and are not cut by it.
    p.setClipPath(roundedRectPath(QRectF(rect()), 6));
    QLinearGradient background(rect().topLeft(), rect().bottomRight());
    background.setColorAt(0, AppTheme::withOpacity(m_options.accentColor, 0.18));
    background.setColorAt(1, AppTheme::withOpacity(m_options.accentColor, 0.06));
    p.fillRect(rect(), background);
}

void LiveCameraTile::setTitle(const QString &title)
{
    m_options.title = title;
    // Found by the object name given in the constructor, so the two strings must stay equal.
    if (auto *label = findChild<ElegantLabel *>(QStringLiteral("cameraTitle")))
        label->setText(title);
}

void LiveCameraTile::setAccentColor(const QColor &color)
{
    m_options.accentColor = color;
    update();
}
