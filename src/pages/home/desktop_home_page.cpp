/*
 * Shows the start page: a monogram above a two-by-two grid of tiles with suggested prompts. A tap
 * on a tile puts its prompt into the shared composer as a draft, and showing the page moves the
 * focus there. There is no layout manager for the monogram and the tiles; layoutTiles() computes
 * their positions on each resize. Palette changes go through restyle(), which redraws the monogram
 * and passes the call on to the tiles.
 */
#include "pages/home/desktop_home_page.h"

#include "config/brand_config.h"
#include "pages/home/home_labels.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/shell_look.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <functional>

namespace {
// A clickable card with one centred text. A single number, m_hover from 0 to 1, drives both the
// border's opacity and the shadow, so the two move together.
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
        m_label = HomeLabels::plain(text, this);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_label);
        m_hoverAnimation = new QVariantAnimation(this);
        QObject::connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setHoverAmount(value.toReal()); });
        restyle();
    }

    qreal hoverAmount() const { return m_hover; }
    // Called for each animation step. From 0 to 1 the shadow's offset goes from 1 to 3 and its
    // blur from 6 to 16; in the dark theme there is no shadow and only the border changes.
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
        HomeLabels::setColor(m_label, ShellLook::txtPrimary());
        // The shadow exists only in the light theme. A newly made one gets its size from the
        // current hover value, so a theme change under the pointer does not reset it.
        if (!ShellLook::isDark()) {
            if (!m_shadow) {
                m_shadow = new QGraphicsDropShadowEffect(this);
                m_shadow->setColor(QColor(0, 0, 0, 20));
                setGraphicsEffect(m_shadow);
            }
            setHoverAmount(m_hover);
        } else if (m_shadow) {
            // Qt deletes the old effect when it is replaced, so the pointer must be cleared or
            // setHoverAmount() would use a dead object.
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
        // Inset by half the pen's width of 0.5, so the border is not cut off at the widget's edge.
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
        // A release outside the tile does not count, so a press can be called off by dragging
        // away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    // Starts from the present value and not from an end point: a pointer that leaves at 0.6 fades
    // from 0.6 to 0 without a jump.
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

// Built on first use and kept for the whole run, so the returned reference stays valid. The order
// is the order on screen, row by row.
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
    // The tiles are children of the grid, so layoutTiles() places them relative to it. Each
    // handler keeps its own copy of the preset.
    for (const Preset &preset : presets()) {
        auto *tile = new PromptTile(
            preset.prompt, [this, preset] { onPromptTap(preset); }, m_grid);
        m_tiles.append(tile);
    }
    restyle();
}

// Defined in this file, where PageScaffold is a complete type.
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

// The composer is a guarded pointer: if its session is gone, the tap does nothing.
void DesktopHomePage::onPromptTap(const Preset &preset)
{
    // Only the draft: the user edits or sends it from the composer.
    if (m_composer)
        m_composer->setDraft(preset.prompt);
}

void DesktopHomePage::restyle()
{
    // The colour is drawn into the pixmap, so a new theme needs a new pixmap.
    m_monogram->setPixmap(ShellLook::svgIcon(BrandConfig::asset(QStringLiteral("monogram.svg")), 96,
        ShellLook::withOpacity(ShellLook::txtPrimary(), 0.5), devicePixelRatioF()));
    for (QWidget *tile : m_tiles)
        static_cast<PromptTile *>(tile)->restyle();
    update();
}

// At 1200 by 800 the grid is 680 wide, a tile (680 - 16) / 2 = 332 by 87, and the grid 2 * 87 + 14
// = 188 high. The content takes 96 + 56 + 188 = 340, which leaves 460 free: 276 above and 184
// below. In a window that is too low, free is 0 and the content starts at the top edge.
void DesktopHomePage::layoutTiles()
{
    // Column at most 920 wide with 32 side margins; the grid at most 680.
    const int column = qMin(width() - 64, 920);
    const int gridWidth = qMax(0, qMin(column, 680));
    const int tileWidth = (gridWidth - 16) / 2;
    const int tileHeight = qRound(tileWidth / 3.8);
    // Fixed at two rows, which suits the four presets. A fifth would land in a third row, outside
    // the grid's height, and be clipped.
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

// Qt also sends a resize event before a widget is first shown, so the tiles are in place by then.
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
