/*
 * Paints a count badge for one conversation's files and runs the popup that lists them. Each read
 * goes from reload() through load() to publish(), the one place that replaces the state; its
 * stateChanged signal makes an open popup body rebuild from that same state. A chosen row travels
 * back through choose(), which closes the popup and asks the current side panel to open the
 * document. The panel's refresh tick closes the loop by starting another read. A generation
 * number, raised on each reload, decides which answer counts when reads overlap.
 */
#include "widgets/conversation/conversation_files_icon.h"

#include "services/conversation/conversation_artifact_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/document_format_detector.h"
#include "utils/format_utils.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr char32_t kFileGlyph = 0xE0C0;
constexpr QRgb kBadgeFill = 0xFFD97548;
constexpr QRgb kBadgeText = 0xFFF5F8FA;
constexpr int kTooltipDelayMs = 500;

// Shared by sizeHint() and paintEvent(), so the badge is measured with the font it is drawn in.
TextStyle badgeStyle()
{
    return TextStyle { 10, 700, 0, 1.0, {} };
}

// A placeholder row while the list loads.
class SkeletonRow : public QWidget
{
public:
    using QWidget::QWidget;
    // Eight pixels above and below a 16-pixel square, the same inset and square that paintEvent()
    // draws.
    QSize sizeHint() const override { return { 200, 8 + 16 + 8 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.3));
        const QRectF inner = QRectF(rect()).adjusted(8, 8, -8, -8);
        p.drawRoundedRect(QRectF(inner.left(), inner.top(), 16, 16), 4, 4);
        // The bar stands in for the name, between the 16-pixel square with its gap of 12 and the
        // 40-pixel age block with its gap of 8. In a row 200 wide it runs from x 36 to x 144. In a
        // row too narrow for it the width is held at 0 instead of going negative.
        const qreal barLeft = inner.left() + 16 + 12;
        const qreal barRight = inner.right() - 40 - 8;
        p.drawRoundedRect(QRectF(barLeft, inner.center().y() - 6, std::max<qreal>(0, barRight - barLeft), 12), 4, 4);
        p.drawRoundedRect(QRectF(inner.right() - 40, inner.center().y() - 5, 40, 10), 4, 4);
    }
};

// One document of the popup: its kind's glyph, its name and its age.
class FileRow : public QWidget
{
public:
    FileRow(const BoundArtifact &artifact, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_glyph(DocumentFormatDetector::iconForKind(artifact.kind))
        , m_onTap(std::move(onTap))
        , m_fade(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("filesIconRow"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // The left margin of 36 keeps the labels clear of the glyph, which is not a child widget
        // but is painted at x 8, 16 wide, with a gap of 12.
        auto *row = kit::rowLayout(this, { 8 + 16 + 12, 8, 8, 8 }, 8);
        auto *name = new ElegantLabel(artifact.fileName, this);
        name->setObjectName(QStringLiteral("filesIconRowName"));
        name->setStyle(TextStyle { 14, 500, 0, 1.4, {} });
        name->setColorFunction([] { return AppTheme::txtPrimary(); });
        name->setWordWrap(false);
        name->setMaxLines(1);
        // The labels let the mouse through, so a click on the text is handled by the row itself.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name, 1);
        auto *age = new ElegantLabel(formatRelativeTime(artifact.boundAt), this);
        age->setObjectName(QStringLiteral("filesIconRowAge"));
        age->setStyle(TextStyle { 12, 300, 0.6, 1.4, {} });
        age->setColorFunction([] { return AppTheme::txtTertiary(); });
        age->setWordWrap(false);
        age->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(age);
        m_fade->setDuration(80);
        // Each step stores the fraction that paintEvent() multiplies into the overlay's opacity:
        // at 0.5 the row is tinted at 0.03.
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_hover = v.toReal();
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        if (m_hover > 0) {
            paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(0.06 * m_hover), 4);
        }
        Icon::paintGlyph(p, m_glyph, AppTheme::txtSecondary(), QRectF(8, (height() - 16) / 2.0, 16, 16), 16);
    }
    void enterEvent(QEnterEvent *) override { fadeTo(1); }
    void leaveEvent(QEvent *) override { fadeTo(0); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so the position is checked: dragging off the row before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    void fadeTo(qreal target)
    {
        m_fade->stop();
        // Starts from the opacity reached so far, so a pointer that leaves halfway through the
        // fade reverses it without a jump.
        m_fade->setStartValue(m_hover);
        m_fade->setEndValue(target);
        m_fade->start();
    }

    char32_t m_glyph;
    std::function<void()> m_onTap;
    QVariantAnimation *m_fade;
    qreal m_hover = 0;
};

// The popup's body: follows the icon's state while it is open, so a
// refetch shows as skeleton rows and then as the new list.
class PopupBody : public QWidget
{
public:
    PopupBody(ConversationFilesIcon *icon, std::function<void(const BoundArtifact &)> onChoose, int width)
        : m_icon(icon)
        , m_onChoose(std::move(onChoose))
    {
        setObjectName(QStringLiteral("filesIconPopupBody"));
        setFixedWidth(width);
        m_column = kit::columnLayout(this, { 8, 8, 8, 8 }, 0);
        // The signal only reports later changes; the direct call after it fills the popup from the
        // state that is already there.
        connect(icon, &ConversationFilesIcon::stateChanged, this, &PopupBody::rebuild);
        rebuild();
    }

private:
    void rebuild()
    {
        // Rows are cleared before the icon is checked, so a body whose icon is gone ends up empty
        // rather than listing stale files.
        RetiredWidgets::clearLayout(m_column);
        if (!m_icon)
            return;
        const ConversationFilesState &state = m_icon->state();
        // Loading is tested before the list because a reload publishes it together with the old
        // artifacts, and the skeletons must win over them.
        if (state.loading) {
            m_column->setSpacing(8);
            for (int i = 0; i < 3; ++i) {
                auto *skeleton = new SkeletonRow(this);
                skeleton->setObjectName(QStringLiteral("filesIconSkeleton"));
                m_column->addWidget(skeleton);
            }
        } else if (state.error || state.artifacts.isEmpty()) {
            m_column->setSpacing(0);
            auto *card = new ElegantCard(this);
            card->setObjectName(QStringLiteral("filesIconNotice"));
            card->setPadding(QMargins(12, 12, 12, 12));
            card->setElevation(ElegantElevation::Standard);
            card->setRadius(6);
            auto *text = new ElegantLabel(state.error ? QStringLiteral("Couldn't load this conversation's files.")
                                                      : QStringLiteral("No files in this conversation yet."),
                card);
            text->setObjectName(QStringLiteral("filesIconNoticeText"));
            text->setStyle(TextStyle { 14, 300, 0.25, 1.4, {} });
            text->setColorFunction([] { return AppTheme::txtSecondary(); });
            card->setChild(text);
            m_column->addWidget(card);
        } else {
            m_column->setSpacing(0);
            // Each callback holds its own copy of the artifact, as the list it came from is
            // replaced by the next publish().
            for (const BoundArtifact &artifact : state.artifacts)
                m_column->addWidget(new FileRow(
                    artifact, [this, artifact] { m_onChoose(artifact); }, this));
        }
        // New rows change the height, so the body is resized first and then the parent that wraps
        // it.
        adjustSize();
        if (parentWidget())
            parentWidget()->adjustSize();
    }

    QPointer<ConversationFilesIcon> m_icon;
    std::function<void(const BoundArtifact &)> m_onChoose;
    QVBoxLayout *m_column;
};

} // namespace

// The client is kept by reference and must outlive the icon. The first read starts here, so a new
// icon needs no further call.
ConversationFilesIcon::ConversationFilesIcon(QString conversationId, int menuWidth, DioClient &http, QWidget *parent)
    : QWidget(parent)
    , m_conversationId(std::move(conversationId))
    , m_http(http)
    , m_menuWidth(menuWidth)
{
    setObjectName(QStringLiteral("conversationFilesIcon"));
    setCursor(Qt::PointingHandCursor);
    setFont(TextStyle { 14, 300, 0.25, 1.4, {} }.font());
    m_tooltipDelay.setSingleShot(true);
    m_tooltipDelay.setInterval(kTooltipDelayMs);
    connect(&m_tooltipDelay, &QTimer::timeout, this, [this] {
        // Checked again when the delay ends, so no tooltip appears for a pointer that is no longer
        // over the icon.
        if (underMouse())
            QToolTip::showText(
                mapToGlobal(QPoint(width() / 2, height())), QStringLiteral("Files in this conversation"), this);
    });
    // Nothing to show until the first list arrives.
    setVisible(false);
    watchPanel();
    reload();
}

ConversationFilesIcon::~ConversationFilesIcon()
{
    // The popup's body reads this icon's state: it goes with the icon.
    m_popup.dismiss();
    disconnect(m_panelConnection);
}

void ConversationFilesIcon::reload()
{
    // Raising the number before the call gives this read its own generation and makes those still
    // in flight outdated.
    detachTask(load(++m_generation), this, "loading a conversation's files");
}

QCoro::Task<void> ConversationFilesIcon::load(int generation)
{
    // The icon may be destroyed while the read is awaited; after that point no member may be
    // touched until this guard has been checked.
    QPointer<ConversationFilesIcon> self(this);
    // Passes the old artifacts along, so the badge stays on screen with its count during a
    // refetch, while an icon without files stays hidden.
    publish({ true, std::nullopt, m_state.artifacts });
    QList<BoundArtifact> artifacts;
    std::optional<QString> error;
    try {
        QCoro::Task<QList<BoundArtifact>> listing = ConversationArtifactService(m_http).list(m_conversationId);
        artifacts = co_await listing;
    } catch (const std::exception &e) {
        // The error is only noted here, since the check on self and generation has to come before
        // publish() may use the icon.
        error = QString::fromUtf8(e.what());
    }
    // Gone, or overtaken by a newer read whose answer must win.
    if (!self || generation != m_generation)
        co_return;
    // A failure publishes an empty list as well, which hides the icon; a popup body that is open
    // then shows the error notice.
    if (error)
        publish({ false, error, {} });
    else
        publish({ false, std::nullopt, artifacts });
}

// State, visibility and size hint are settled before stateChanged is emitted, so a listener that
// reads state() gets the new one.
void ConversationFilesIcon::publish(ConversationFilesState state)
{
    m_state = std::move(state);
    const bool hasFiles = !m_state.artifacts.isEmpty();
    setObjectName(hasFiles ? QStringLiteral("conversationFilesIcon") : QStringLiteral("files-icon-empty"));
    setVisible(hasFiles);
    updateGeometry();
    update();
    emit stateChanged();
}

QSize ConversationFilesIcon::sizeHint() const
{
    if (m_state.artifacts.isEmpty())
        return { 0, 0 };
    const QFontMetrics metrics(badgeStyle().font());
    // At least 18, so a short count sits in a circle as high as the badge; longer ones get 6
    // pixels on either side. With the smallest badge the icon is 58 by 30. paintEvent() repeats
    // this sum, so the two must change together.
    const int badge = std::max(18, metrics.horizontalAdvance(QString::number(m_state.artifacts.size())) + 12);
    return { 8 + 18 + 6 + badge + 8, 6 + 18 + 6 };
}

void ConversationFilesIcon::paintEvent(QPaintEvent *)
{
    if (m_state.artifacts.isEmpty())
        return;
    SmoothPainter p(this);
    // Hover is read at paint time, which is why enterEvent() and leaveEvent() ask for a repaint.
    if (underMouse()) {
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(0.06), 4);
    }
    const qreal top = (height() - 18) / 2.0;
    Icon::paintGlyph(p, kFileGlyph, AppTheme::txtSecondary(), QRectF(8, top, 18, 18), 18);
    const QString count = QString::number(m_state.artifacts.size());
    const QFont font = badgeStyle().font();
    const int badgeWidth = std::max(18, QFontMetrics(font).horizontalAdvance(count) + 12);
    const QRectF badge(8 + 18 + 6, top, badgeWidth, 18);
    paintFilledRoundedRect(p, badge, QColor::fromRgba(kBadgeFill), 9);
    p.setFont(font);
    p.setPen(QColor::fromRgba(kBadgeText));
    p.drawText(badge, Qt::AlignCenter, count);
}

void ConversationFilesIcon::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openPopup();
}

void ConversationFilesIcon::enterEvent(QEnterEvent *)
{
    m_tooltipDelay.start();
    update();
}

void ConversationFilesIcon::leaveEvent(QEvent *)
{
    m_tooltipDelay.stop();
    update();
}

void ConversationFilesIcon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window's panel may have been replaced while the icon was hidden, so it is looked up
    // again on each show.
    watchPanel();
}

void ConversationFilesIcon::openPopup()
{
    // Keeps a second click from stacking another popup on the open one.
    if (m_state.artifacts.isEmpty() || isPopupOpen())
        return;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = m_menuWidth;
    // The body goes in as the header and the row list stays empty, so the popup holds one widget
    // that can rebuild itself in place.
    options.header = new PopupBody(
        this, [this](const BoundArtifact &artifact) { choose(artifact); }, m_menuWidth);
    m_popup = showElegantPopupRows(this, {}, nullptr, options);
}

void ConversationFilesIcon::choose(const BoundArtifact &artifact)
{
    m_popup.dismiss();
    // The panel is looked up at the time of the choice; without one, the choice only closes the
    // popup.
    if (ArtifactPanelController *panel = ArtifactPanelController::current())
        detachTask(panel->openFromBoundArtifact(artifact, m_conversationId), panel, "open a conversation's document");
}

void ConversationFilesIcon::watchPanel()
{
    ArtifactPanelController *panel = ArtifactPanelController::current();
    // Leaving early also keeps m_seenTick: taking it afresh for the same panel could swallow a
    // change not yet acted on.
    if (panel == m_panel)
        return;
    disconnect(m_panelConnection);
    m_panel = panel;
    if (!panel)
        return;
    // The current tick is the baseline, so joining a panel does not itself cause a reload. If it
    // is 4 now, a read follows once it is no longer 4.
    m_seenTick = panel->conversationArtifactsRefreshTick();
    m_panelConnection = connect(panel, &ArtifactPanelController::changed, this, &ConversationFilesIcon::onPanelChanged);
}

void ConversationFilesIcon::onPanelChanged()
{
    if (!m_panel)
        return;
    const int tick = m_panel->conversationArtifactsRefreshTick();
    // The changed signal alone does not start a read; the tick must differ from the last one seen.
    if (tick == m_seenTick)
        return;
    // Stored before the conversation is compared, so a change raised for another conversation is
    // settled and not looked at again.
    m_seenTick = tick;
    const std::optional<QString> raisedFor = m_panel->conversationArtifactsRefreshedFor();
    // A refresh that names no conversation is taken to concern this one too.
    if (!raisedFor || *raisedFor == m_conversationId)
        reload();
}
