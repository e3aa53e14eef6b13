#include "pages/dashboard/mobile_widget_carousel.h"

#include "config/brand_config.h"
#include "models/dashboard/home_widget_preview.h"
#include "pages/dashboard/dashboard_rules.h"
#include "pages/dashboard/dashboard_view_parts.h"
#include "theme/app_theme.h"
#include "theme/ui/tinted_svg.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

QWidget *carouselSkeleton(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("carouselSkeleton"));
    card->setStyleSheet(
        QStringLiteral("QFrame#carouselSkeleton { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(dashparts::rgba(AppTheme::bgCard()), dashparts::rgba(AppTheme::bdrLight())));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    const auto bar = [&](int width, int height, const QColor &color) {
        auto *shape = new QFrame(card);
        shape->setFixedHeight(height);
        if (width > 0)
            shape->setFixedWidth(width);
        shape->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px; border: none;").arg(dashparts::rgba(color)));
        column->addWidget(shape, 0, width > 0 ? Qt::AlignLeft : Qt::Alignment());
    };
    const QColor faint = AppTheme::subtleOverlay(0.08);
    bar(140, 18, faint);
    bar(60, 4, AppTheme::withOpacity(QColor::fromRgba(0xFFD97548), 0.25));
    for (int i = 0; i < 3; ++i)
        bar(0, 44, faint);
    bar(90, 4, AppTheme::withOpacity(QColor::fromRgba(0xFFD97548), 0.25));
    column->addStretch(1);
    bar(0, 36, AppTheme::withOpacity(QColor::fromRgba(0xFF3D4A94), 0.12));
    return card;
}

QToolButton *carouselChevron(const QString &glyph, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; font-size: 20px; padding: 2px 6px; }")
                              .arg(dashparts::rgba(AppTheme::withOpacity(AppTheme::txtPrimary(), 0.55))));
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

MobileWidgetCarousel::MobileWidgetCarousel(WidgetTileServices services, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
{
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_prev = carouselChevron(QStringLiteral("\u2039"), QStringLiteral("Previous insight"), this);
    m_next = carouselChevron(QStringLiteral("\u203A"), QStringLiteral("Next insight"), this);
    connect(m_prev, &QToolButton::clicked, this, &MobileWidgetCarousel::goPrevious);
    connect(m_next, &QToolButton::clicked, this, &MobileWidgetCarousel::goNext);
    m_monogram = new QLabel(this);
    m_monogram->setFixedSize(32, 32);
    m_breathEffect = new QGraphicsOpacityEffect(m_monogram);
    m_breathEffect->setOpacity(1.0);
    m_monogram->setGraphicsEffect(m_breathEffect);
    m_header = dashparts::textLabel(QString(), 12, 500, AppTheme::txtSecondary(), this);
    m_header->setObjectName(QStringLiteral("carouselHeader"));
    m_header->setWordWrap(false);
    QFont font = m_header->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    m_header->setFont(font);
    header->addStretch(1);
    header->addWidget(m_prev);
    header->addWidget(m_monogram);
    header->addWidget(m_header);
    header->addWidget(m_next);
    header->addStretch(1);
    column->addLayout(header);

    m_body = new QStackedWidget(this);
    m_skeleton = carouselSkeleton(m_body);
    m_pages = new QStackedWidget(m_body);
    m_body->addWidget(m_skeleton);
    m_body->addWidget(m_pages);
    column->addWidget(m_body, 1);

    m_breath = new QVariantAnimation(this);
    m_breath->setDuration(2000);
    m_breath->setStartValue(0.3);
    m_breath->setEndValue(1.0);
    m_breath->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_breath, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_breathEffect->setOpacity(value.toDouble()); });
    // Forth and back: each leg flips the direction of the next.
    connect(m_breath, &QVariantAnimation::finished, this, [this] {
        if (!(m_loading || m_streaming))
            return;
        m_breath->setDirection(m_breath->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                    : QAbstractAnimation::Forward);
        m_breath->start();
    });

    m_tiles = std::make_unique<WidgetTileSet>(
        services, m_pages, [this](const HomeWidget &widget) { return optionsFor(widget); });
    refresh();
}

MobileWidgetCarousel::~MobileWidgetCarousel() = default;

void MobileWidgetCarousel::setInputs(
    const QList<HomeWidget> &widgets, const QSet<QString> &dismissingIds, bool isLoading, bool isStreaming)
{
    m_widgets = widgets;
    m_dismissing = dismissingIds;
    m_loading = isLoading;
    m_streaming = isStreaming;
    if (!m_widgets.isEmpty() && m_page >= m_widgets.size())
        m_page = int(m_widgets.size()) - 1;
    refresh();
}

WidgetTileOptions MobileWidgetCarousel::optionsFor(const HomeWidget &widget) const
{
    WidgetTileOptions options;
    options.size = WidgetTileSize::large;
    options.dimmed = m_dismissing.contains(widget.id);
    options.fillHeight = true;
    options.sectioned = true;
    const QString id = widget.id;
    // Read the page's card when called, not when the page was drawn.
    const auto current = [this, id]() -> std::optional<HomeWidget> {
        for (const HomeWidget &w : m_widgets) {
            if (w.id == id)
                return w;
        }
        return std::nullopt;
    };
    options.onTap = [this, current] {
        if (const std::optional<HomeWidget> w = current(); w && m_callbacks.onWidgetTap)
            m_callbacks.onWidgetTap(*w);
    };
    options.onDismiss = [this, id](bool persistent) {
        if (m_callbacks.onDismiss)
            m_callbacks.onDismiss(id, persistent);
    };
    options.onReorder = [this] {
        if (m_callbacks.onReorder)
            m_callbacks.onReorder();
    };
    options.onItemTap = [this](const HomeWidgetPreviewItem &item) {
        if (item.route && !item.route->isEmpty() && m_callbacks.onOpenRoute)
            m_callbacks.onOpenRoute(*item.route);
    };
    options.onOpenRoute = [this](const QString &route) {
        if (m_callbacks.onOpenRoute)
            m_callbacks.onOpenRoute(route);
    };
    const int height = m_pages->height() > 0 ? m_pages->height() : 600;
    options.maxItems = dashrules::carouselRowsForHeight(height, HomeWidgetPreview::previewVisual(widget).has_value(),
        !HomeWidgetPreview::suggestedActions(widget).isEmpty());
    return options;
}

void MobileWidgetCarousel::refresh()
{
    const int total = int(m_widgets.size());
    const bool compiling = m_loading && total == 0;
    const bool refreshing = m_streaming && total > 0;
    setVisible(total > 0 || m_loading);
    const int current = total > 0 ? std::clamp(m_page + 1, 1, total) : 0;
    m_header->setText(dashrules::carouselHeaderText(compiling, refreshing, current, total));
    m_prev->setVisible(!compiling && total >= 2 && current >= 2);
    m_next->setVisible(!compiling && total > 1 && current < total);

    const bool breathing = m_loading || m_streaming;
    const QColor tint = breathing
        ? (AppTheme::isDark() ? AppTheme::txtSecondary() : AppTheme::withOpacity(QColor::fromRgba(0xFF3D4A94), 0.8))
        : AppTheme::withOpacity(AppTheme::txtPrimary(), 0.85);
    const qreal ratio = devicePixelRatioF();
    QPixmap mark = QPixmap::fromImage(
        tintedSvg(BrandConfig::asset(QStringLiteral("monogram.svg")), QSizeF(32, 32), tint, ratio));
    m_monogram->setPixmap(mark);
    if (breathing && m_breath->state() != QAbstractAnimation::Running) {
        m_breath->setDirection(QAbstractAnimation::Forward);
        m_breath->start();
    } else if (!breathing && m_breath->state() == QAbstractAnimation::Running) {
        m_breath->stop();
    }
    if (!breathing)
        m_breathEffect->setOpacity(1.0);

    m_tiles->sync(m_widgets);
    while (m_pages->count() > 0)
        m_pages->removeWidget(m_pages->widget(0));
    for (WidgetTile *tile : m_tiles->tiles())
        m_pages->addWidget(tile);
    if (total > 0)
        m_pages->setCurrentIndex(m_page);
    m_body->setCurrentWidget(compiling ? m_skeleton : m_pages);
}

QString MobileWidgetCarousel::headerText() const
{
    return m_header->text();
}

bool MobileWidgetCarousel::previousShown() const
{
    return !m_prev->isHidden();
}

bool MobileWidgetCarousel::nextShown() const
{
    return !m_next->isHidden();
}

bool MobileWidgetCarousel::isBreathing() const
{
    return m_breath->state() == QAbstractAnimation::Running;
}

bool MobileWidgetCarousel::showsPlaceholder() const
{
    return m_body->currentWidget() == m_skeleton;
}

WidgetTile *MobileWidgetCarousel::currentTile() const
{
    return qobject_cast<WidgetTile *>(m_pages->currentWidget());
}

void MobileWidgetCarousel::goNext()
{
    if (m_page + 1 < m_widgets.size()) {
        ++m_page;
        refresh();
    }
}

void MobileWidgetCarousel::goPrevious()
{
    if (m_page > 0) {
        --m_page;
        refresh();
    }
}

void MobileWidgetCarousel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right) {
        goNext();
        return;
    }
    if (event->key() == Qt::Key_Left) {
        goPrevious();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MobileWidgetCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows a card shows follow its height.
    if (!m_widgets.isEmpty())
        m_tiles->sync(m_widgets);
}
