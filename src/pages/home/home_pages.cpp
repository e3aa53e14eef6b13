#include "pages/home/home_pages.h"

#include "config/brand_config.h"
#include "services/auth/auth_service.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/shell_look.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "view_models/team_context_view_model.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int kExpandedWidth = 840;

QLabel *plainLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QColor secondaryAt(double opacity)
{
    return ShellLook::withOpacity(ShellLook::txtSecondary(), opacity);
}

// A flat block of the loading placeholder.
class ShimmerBox : public QWidget
{
public:
    ShimmerBox(int width, int height, qreal radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_radius(radius)
    {
        if (width > 0)
            setFixedWidth(width);
        setFixedHeight(height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, secondaryAt(0.1));
    }

private:
    qreal m_radius;
};

// The compact home's input bar stand-in at the bottom of the placeholder.
class SkeletonBar : public QWidget
{
public:
    explicit SkeletonBar(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        row->addWidget(new ShimmerBox(32, 32, 8));
        row->addWidget(new ShimmerBox(0, 44, 12), 1);
        row->addWidget(new ShimmerBox(44, 44, 22));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r(rect());
        path.addRoundedRect(r.adjusted(0, 0, 0, 24), 24, 24);
        painter.setClipRect(rect());
        painter.fillPath(path, ShellLook::bgCard());
    }
};

QWidget *buildSkeletonHome()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("homeSkeleton"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 12);
    header->setSpacing(12);
    header->addWidget(new ShimmerBox(48, 48, 24));
    auto *bars = new QVBoxLayout;
    bars->setSpacing(8);
    bars->addWidget(new ShimmerBox(120, 16, 8));
    bars->addWidget(new ShimmerBox(80, 12, 6));
    header->addLayout(bars);
    header->addStretch(1);
    column->addLayout(header);
    auto *blocks = new QVBoxLayout;
    blocks->setContentsMargins(20, 8, 20, 8);
    blocks->setSpacing(12);
    blocks->addWidget(new ShimmerBox(0, 100, 18));
    blocks->addWidget(new ShimmerBox(0, 80, 18));
    blocks->addWidget(new ShimmerBox(0, 80, 18));
    blocks->addStretch(1);
    column->addLayout(blocks, 1);
    column->addWidget(new SkeletonBar);
    return page;
}

// What the compact home shows until its own content is part of the build:
// the brand mark and a line saying where to start.
QWidget *defaultCompactHome(const std::optional<QString> &, const std::optional<QString> &, bool)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("compactHome"));
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    QLabel *mark = new QLabel(page);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(ShellLook::svgIcon(
        BrandConfig::asset(QStringLiteral("monogram.svg")), 72, ShellLook::withOpacity(ShellLook::txtPrimary(), 0.5)));
    column->addWidget(mark);
    column->addSpacing(24);
    QLabel *line = plainLabel(QStringLiteral("Ask me anything to get started"), page);
    line->setAlignment(Qt::AlignCenter);
    line->setFont(ShellLook::textFont(16));
    setColor(line, ShellLook::txtSecondary());
    column->addWidget(line);
    column->addStretch(1);
    return page;
}
} // namespace

HomePageKind homePageFor(int windowWidth, const std::optional<QString> &conversationId)
{
    if (windowWidth < kExpandedWidth)
        return HomePageKind::Unified;
    return conversationId ? HomePageKind::ConversationDetail : HomePageKind::Desktop;
}

HomeContext HomeContext::from(const SessionContext &session, const TeamContextViewModel *teamContext)
{
    HomeContext context;
    context.hasOwnWorkspace = session.hasOwnWorkspace;
    context.hasTeamMemberships = session.teamMemberships && !session.teamMemberships->isEmpty();
    context.teamMemberships = session.teamMemberships;
    if (teamContext && teamContext->currentTeam()) {
        context.currentTeam = teamContext->currentTeam();
        context.permissions = teamContext->currentTeam()->permissions;
    }
    return context;
}

HomeContextBridgeView::HomeContextBridgeView(HomeContext context, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

// ---- UnifiedHomePage

UnifiedHomePage::UnifiedHomePage(AuthService &auth, std::optional<QString> conversationId, std::optional<QString> from,
    QPointer<TeamContextViewModel> teamContext, CompactHomeFactory content, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_conversationId(std::move(conversationId))
    , m_from(std::move(from))
    , m_teamContext(std::move(teamContext))
    , m_content(content ? std::move(content) : CompactHomeFactory(defaultCompactHome))
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome {}))
{
    setObjectName(QStringLiteral("unifiedHomePage"));
    m_stack = new QStackedLayout(this);
    showState(State::Loading);
    detachTask(loadContext(), this, "loading the home context");
}

UnifiedHomePage::~UnifiedHomePage() = default;

QString UnifiedHomePage::errorText() const
{
    return m_error.value_or(QStringLiteral("Please try again"));
}

void UnifiedHomePage::retry()
{
    m_error.reset();
    showState(State::Loading);
    detachTask(loadContext(), this, "loading the home context");
}

QCoro::Task<void> UnifiedHomePage::loadContext()
{
    const QPointer<UnifiedHomePage> self(this);
    AuthService &auth = m_auth;
    std::optional<QString> failure;
    try {
        std::optional<SessionContext> session = auth.sessionContext();
        if (!session) {
            std::optional<SessionContext> fetched = co_await auth.fetchSessionContext();
            session = std::move(fetched);
        }
        if (!self)
            co_return;
        m_session = session;
        // The team remembered from the last run is selected before the
        // content reads the team context.
        if (session && session->teamMemberships && !session->teamMemberships->isEmpty() && m_teamContext
            && !m_teamContext->currentTeam()) {
            co_await m_teamContext->restoreFromStorage();
        }
    } catch (const std::exception &error) {
        // The raw text can carry addresses or server internals: it goes to
        // the log, the page shows the friendly sentence.
        qWarning().noquote() << "[UnifiedHomePage] Loading the home context failed: " + QString::fromUtf8(error.what());
        failure = friendlyErrorMessage(error);
    } catch (...) {
        failure = QStringLiteral("Please try again");
    }
    if (!self)
        co_return;
    m_error = failure;
    showState(m_error || !m_session ? State::Error : State::Content);
}

void UnifiedHomePage::showState(State state)
{
    m_state = state;
    if (m_current) {
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_bridge = nullptr;
    QWidget *page = nullptr;
    switch (state) {
    case State::Loading:
        page = buildSkeletonHome();
        break;
    case State::Content: {
        const HomeContext context = HomeContext::from(*m_session, m_teamContext.data());
        m_bridge = new HomeContextBridgeView(context, m_content(m_conversationId, m_from, context.hasTeamMemberships));
        page = m_bridge;
        break;
    }
    case State::Error: {
        page = new QWidget;
        page->setObjectName(QStringLiteral("homeError"));
        auto *column = new QVBoxLayout(page);
        column->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        QLabel *icon = plainLabel(QString(QChar(char16_t(0xE077))), page);
        icon->setFont(ShellLook::iconFont(64));
        icon->setAlignment(Qt::AlignCenter);
        setColor(icon, secondaryAt(0.5));
        column->addWidget(icon);
        column->addSpacing(16);
        QLabel *title = plainLabel(QStringLiteral("Unable to load home"), page);
        title->setFont(ShellLook::textFont(18, QFont::DemiBold));
        title->setAlignment(Qt::AlignCenter);
        setColor(title, ShellLook::txtPrimary());
        column->addWidget(title);
        column->addSpacing(8);
        QLabel *detail = plainLabel(errorText(), page);
        detail->setObjectName(QStringLiteral("homeErrorText"));
        detail->setWordWrap(true);
        detail->setAlignment(Qt::AlignCenter);
        detail->setFont(ShellLook::textFont(14));
        detail->setMaximumWidth(420);
        setColor(detail, ShellLook::txtSecondary());
        column->addWidget(detail, 0, Qt::AlignHCenter);
        column->addSpacing(24);
        auto *button = new PrimaryButton(
            QStringLiteral("Retry"), [this] { retry(); }, page);
        button->setObjectName(QStringLiteral("homeRetry"));
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addStretch(1);
        break;
    }
    }
    m_current = page;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void UnifiedHomePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

// ---- DesktopHomePage

namespace {
class PromptTile : public QWidget
{
public:
    PromptTile(QString text, std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("promptTile"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 8);
        m_label = plainLabel(text, this);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_label);
        m_hoverAnimation = new QVariantAnimation(this);
        QObject::connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setHoverAmount(value.toReal()); });
        restyle();
    }

    qreal hoverAmount() const { return m_hover; }
    void setHoverAmount(qreal value)
    {
        m_hover = value;
        if (m_shadow) {
            m_shadow->setOffset(0, 1 + 2 * value);
            m_shadow->setBlurRadius(6 + 10 * value);
        }
        update();
    }

    void restyle()
    {
        m_label->setFont(ShellLook::textFont(15));
        setColor(m_label, ShellLook::txtPrimary());
        if (!ShellLook::isDark()) {
            if (!m_shadow) {
                m_shadow = new QGraphicsDropShadowEffect(this);
                m_shadow->setColor(QColor(0, 0, 0, 20));
                setGraphicsEffect(m_shadow);
            }
            setHoverAmount(m_hover);
        } else if (m_shadow) {
            setGraphicsEffect(nullptr);
            m_shadow = nullptr;
        }
        update();
    }

    void tap()
    {
        if (m_onTap)
            m_onTap();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        painter.setPen(QPen(ShellLook::withOpacity(AppTheme::bdrNeutral(), 0.1 + 0.1 * m_hover), 0.5));
        painter.setBrush(ShellLook::bgCard());
        painter.drawRoundedRect(box, 16, 16);
    }
    void enterEvent(QEnterEvent *event) override
    {
        animateHover(1);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        animateHover(0);
        QWidget::leaveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    void animateHover(qreal to)
    {
        m_hoverAnimation->stop();
        m_hoverAnimation->setDuration(150);
        m_hoverAnimation->setStartValue(QVariant(m_hover));
        m_hoverAnimation->setEndValue(QVariant(to));
        m_hoverAnimation->start();
    }

    std::function<void()> m_onTap;
    QLabel *m_label = nullptr;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QVariantAnimation *m_hoverAnimation = nullptr;
    qreal m_hover = 0;
};
} // namespace

const QList<DesktopHomePage::Preset> &DesktopHomePage::presets()
{
    static const QList<Preset> list {
        { QStringLiteral("social_media"), QStringLiteral("What is happening on Social Media?") },
        { QStringLiteral("team_review"), QStringLiteral("What's my team doing?") },
        { QStringLiteral("analytics_overview"), QStringLiteral("Get me analytics from last week") },
        { QStringLiteral("supporters_overview"), QStringLiteral("How is our supporter base doing?") },
    };
    return list;
}

DesktopHomePage::DesktopHomePage(QPointer<FloatingComposerSession> composer, QWidget *parent)
    : QWidget(parent)
    , m_composer(std::move(composer))
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome {}))
{
    setObjectName(QStringLiteral("desktopHomePage"));
    m_monogram = new QLabel(this);
    m_monogram->setFixedSize(96, 96);
    m_grid = new QWidget(this);
    for (const Preset &preset : presets()) {
        auto *tile = new PromptTile(
            preset.prompt, [this, preset] { onPromptTap(preset); }, m_grid);
        m_tiles.append(tile);
    }
    restyle();
}

DesktopHomePage::~DesktopHomePage() = default;

void DesktopHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // "New chat" lands here: what the user types next is their first
    // message, so it goes into the composer without a click. After this
    // turn of the loop, once the button that was clicked let go of it.
    QTimer::singleShot(0, this, [composer = m_composer] {
        if (composer)
            composer->focus();
    });
}

void DesktopHomePage::onPromptTap(const Preset &preset)
{
    // Only the draft: the user edits or sends it from the composer.
    if (m_composer)
        m_composer->setDraft(preset.prompt);
}

void DesktopHomePage::restyle()
{
    m_monogram->setPixmap(ShellLook::svgIcon(BrandConfig::asset(QStringLiteral("monogram.svg")), 96,
        ShellLook::withOpacity(ShellLook::txtPrimary(), 0.5), devicePixelRatioF()));
    for (QWidget *tile : m_tiles)
        static_cast<PromptTile *>(tile)->restyle();
    update();
}

void DesktopHomePage::layoutTiles()
{
    // Column at most 920 wide with 32 side margins; the grid at most 680.
    const int column = qMin(width() - 64, 920);
    const int gridWidth = qMax(0, qMin(column, 680));
    const int tileWidth = (gridWidth - 16) / 2;
    const int tileHeight = qRound(tileWidth / 3.8);
    const int gridHeight = tileHeight * 2 + 14;
    const int content = 96 + 56 + gridHeight;
    // Free space split 3 : 2 above and below.
    const int free = qMax(0, height() - content);
    const int top = free * 3 / 5;
    m_monogram->move((width() - 96) / 2, top);
    m_grid->setGeometry((width() - gridWidth) / 2, top + 96 + 56, gridWidth, gridHeight);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / 2;
        const int col = i % 2;
        m_tiles[i]->setGeometry(col * (tileWidth + 16), row * (tileHeight + 14), tileWidth, tileHeight);
    }
}

void DesktopHomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

void DesktopHomePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

void DesktopHomePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
