/*
 * Draws a drafted reply in one of two forms, chosen by whether its status is pending: an action
 * card or a status row. The constructor and setSnapshot store a snapshot and call rebuild, which
 * throws the old body away and builds a new one, so no widget is updated field by field. What
 * outlives a rebuild is kept in the card: the expanded flag, the dim factor and the veil. The veil
 * reads the dim factor through a pointer, and the animation changes that factor and repaints only
 * the veil.
 */
#include "widgets/transcript/dm_reply_hitl_card.h"

#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tap_area.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QColor kAccent = QColor::fromRgba(0xFFD97548);

constexpr qreal kDimmed = 0.55;

// A text with a thin coloured bar on its left.
class QuoteBlock : public QWidget
{
public:
    QuoteBlock(const QString &text, QColor bar, const TextStyle &style, int maxLines, QWidget *parent)
        : QWidget(parent)
        , m_bar(bar)
    {
        setObjectName(QStringLiteral("dmReplyQuote"));
        // The left margin of 12 keeps the text clear of the 2 pixel bar, which is painted directly
        // on this widget.
        auto *layout = kit::columnLayout(this, { 12, 4, 0, 4 });
        auto *label = new ElegantLabel(text, this);
        label->setObjectName(QStringLiteral("dmReplyQuoteText"));
        label->setStyle(style);
        label->setWordWrap(true);
        label->setMaxLines(maxLines);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(0, 0, 2, height()), m_bar); }

private:
    QColor m_bar;
};

// A fully rounded pill; without an action it is drawn disabled.
class ActionPill : public QWidget
{
public:
    ActionPill(QString label, bool primary, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_primary(primary)
        , m_onTap(std::move(onTap))
    {
        setObjectName(primary ? QStringLiteral("dmReplyApprove") : QStringLiteral("dmReplyDecline"));
        setFixedHeight(40);
        // An empty callback is what disables a pill; rebuild relies on this while an answer is
        // being sent.
        setEnabled(static_cast<bool>(m_onTap));
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QSize sizeHint() const override { return { 120, 40 }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        // The half pixel inset centres the 1 pixel border on whole pixels and keeps it inside the
        // widget. A pill 40 high gives a box 39 high, so the radius of 20 rounds the ends fully.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor text;
        if (m_primary) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(isEnabled() ? kAccent : AppTheme::withOpacity(kAccent, 0.45));
            text = Qt::white;
        } else {
            painter.setPen(QPen(AppTheme::hitlBorderColor(), 1));
            painter.setBrush(Qt::NoBrush);
            text = isEnabled() ? AppTheme::hitlHeaderColor() : AppTheme::withOpacity(AppTheme::hitlHeaderColor(), 0.55);
        }
        painter.drawRoundedRect(box, 20, 20);
        painter.setFont(TextStyle { 14, 500, 0.2, 1.4, {} }.font());
        painter.setPen(text);
        painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignCenter, m_label);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release after dragging off the pill falls outside its rect and does nothing, so the
        // user can still back out after pressing.
        if (isEnabled() && m_onTap && rect().contains(event->pos()))
            m_onTap();
    }

private:
    QString m_label;
    bool m_primary;
    std::function<void()> m_onTap;
};

// The dim of a pending card while the user writes their own reply: a veil in
// the page colour over the card, rather than an opacity effect, which would
// render the whole card offscreen on every paint.
class DimVeil : public QWidget
{
public:
    explicit DimVeil(const qreal *dim, QWidget *parent)
        : QWidget(parent)
        , m_dim(dim)
    {
        // The veil covers the whole card, buttons included; without this attribute it would
        // swallow their clicks. A dimmed card can still be answered.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (*m_dim < 1.0)
            QPainter(this).fillRect(rect(), AppTheme::withOpacity(AppTheme::bg(), 1.0 - *m_dim));
    }

private:
    // Borrowed from the card that owns this veil and read at each paint, so a new value needs only
    // an update() here.
    const qreal *m_dim;
};

} // namespace

DmReplyHitlCard::DmReplyHitlCard(PendingActionSnapshot snapshot, std::function<void()> onApprove,
    std::function<void()> onDecline, bool dimmed, QWidget *parent)
    : QWidget(parent)
    , m_snapshot(std::move(snapshot))
    , m_onApprove(std::move(onApprove))
    , m_onDecline(std::move(onDecline))
    , m_dimmed(dimmed)
{
    setObjectName(QStringLiteral("dmReplyCard"));
    m_dimAnimation = new QVariantAnimation(this);
    m_dimAnimation->setDuration(180);
    connect(m_dimAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_dim = value.toReal();
        if (m_veil)
            m_veil->update();
    });
    // rebuild adds the body to this layout, so it must exist before the first call. Its zero
    // margins also let heightForWidth pass the width on unchanged.
    kit::columnLayout(this, { 0, 0, 0, 0 });
    // Set directly rather than animated: a card created dimmed starts at 0.55 without a fade.
    m_dim = isPending() && dimmed ? kDimmed : 1.0;
    rebuild();
}

DmReplyHitlCard::StatusVisual DmReplyHitlCard::statusVisual(const PendingActionSnapshot &snapshot)
{
    const QString &status = snapshot.status;
    if (status == QLatin1String("APPROVED"))
        return { QStringLiteral("✅"),
            QStringLiteral("Approved — sent to ") + snapshot.recipientDisplay() + QStringLiteral(" on ")
                + snapshot.channelDisplay() };
    if (status == QLatin1String("REJECTED"))
        return { QStringLiteral("—"), QStringLiteral("Declined") };
    if (status == QLatin1String("EXPIRED"))
        return { QStringLiteral("⏰"), QStringLiteral("Expired — window closed") };
    if (status == QLatin1String("SUPERSEDED"))
        return { QStringLiteral("↻"), QStringLiteral("Updated by a fresher draft") };
    // A status not matched above is shown as its raw text. A pending one would end here too, but
    // rebuild asks for a visual only once the draft is no longer pending.
    return { QStringLiteral("ℹ\uFE0F"), status };
}

void DmReplyHitlCard::setSnapshot(PendingActionSnapshot snapshot, bool dimmed)
{
    // Read before the move below, because isPending looks at the stored snapshot.
    const bool wasPending = isPending();
    m_snapshot = std::move(snapshot);
    // Only a pending draft can be dimmed: with dimmed true but the status APPROVED, the target is
    // 1.0.
    const qreal target = isPending() && dimmed ? kDimmed : 1.0;
    // The fade starts only if the draft was pending, still is, and the flag flips. The comparison
    // needs the old m_dimmed, which is therefore stored afterwards.
    if (wasPending && isPending() && dimmed != m_dimmed) {
        m_dimAnimation->stop();
        // Starting from the current factor avoids a jump when the flag flips mid-fade: at 0.8 on
        // the way down, the way back runs from 0.8 to 1.0.
        m_dimAnimation->setStartValue(m_dim);
        m_dimAnimation->setEndValue(target);
        m_dimAnimation->start();
    } else {
        m_dim = target;
    }
    m_dimmed = dimmed;
    rebuild();
}

void DmReplyHitlCard::rebuild()
{
    // May run from a click inside the old body: it goes after the event.
    if (m_body) {
        layout()->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    // A missing draft and one of only whitespace both become empty, which leaves out the quote and
    // makes the status row's click do nothing.
    const QString draft = m_snapshot.draftText().value_or(QString()).trimmed();

    if (isPending()) {
        column->setContentsMargins(0, 8, 0, 8);
        auto *card = new ElegantCard(m_body);
        card->setPadding(QMargins(16, 16, 16, 16));
        card->setAccent(kAccent);
        card->setRadius(6);
        QVBoxLayout *content = card->contentLayout();
        content->setSpacing(0);
        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        header->addWidget(makeElegantSectionLabel(QStringLiteral("Proposed reply"), card), 1);
        auto *chip
            = new ElegantToneChip(m_snapshot.recipientDisplay() + QStringLiteral(" · ") + m_snapshot.channelDisplay(),
                ElegantTone::Neutral, false, card);
        chip->setObjectName(QStringLiteral("dmReplyRecipient"));
        header->addWidget(chip, 0);
        content->addLayout(header);
        content->addSpacing(12);
        if (!draft.isEmpty()) {
            content->addWidget(new QuoteBlock(draft, AppTheme::withOpacity(kAccent, 0.35),
                TextStyle { 16, 400, 0.2, 1.55, AppTheme::withOpacity(AppTheme::txtPrimary(), 0.88) }, 0, card));
            content->addSpacing(12);
        }
        // The answer is on its way but the status is still pending: both pills get an empty
        // callback, so neither can be pressed again, and the loader footer appears.
        const bool busy = m_snapshot.isOptimistic;
        auto *pills = new QHBoxLayout;
        pills->setSpacing(8);
        pills->addWidget(
            new ActionPill(QStringLiteral("Approve"), true, busy ? std::function<void()>() : m_onApprove, card), 1);
        pills->addWidget(
            new ActionPill(QStringLiteral("Decline"), false, busy ? std::function<void()>() : m_onDecline, card), 1);
        content->addLayout(pills);
        if (busy) {
            content->addSpacing(8);
            auto *footer = new QHBoxLayout;
            footer->setSpacing(8);
            footer->addWidget(new CircularLoader(card, 12, 2, AppTheme::withOpacity(kAccent, 0.7)));
            auto *sending = new ElegantLabel(QStringLiteral("Sending…"), card);
            sending->setObjectName(QStringLiteral("dmReplySending"));
            sending->setStyle(TextStyle { 12, 300, 0.6, 1.4, {} });
            sending->setColorFunction([] { return AppTheme::txtSecondary(); });
            footer->addWidget(sending, 1);
            content->addLayout(footer);
        }
        column->addWidget(card);
    } else {
        column->setContentsMargins(12, 4, 12, 4);
        const StatusVisual visual = statusVisual(m_snapshot);
        // A click on the header of a decided draft opens the drafted text.
        auto *header = new TapArea(
            [this, hasDraft = !draft.isEmpty()] {
                if (!hasDraft)
                    return;
                // The flag lives in the card, not the body, so the rebuild that follows can read
                // it and a later snapshot keeps the text open.
                m_expanded = !m_expanded;
                rebuild();
            },
            m_body);
        auto *row = kit::rowLayout(header, { 0, 0, 0, 0 }, 8);
        auto *glyph = new ElegantLabel(visual.glyph, header);
        glyph->setStyle(TextStyle { 14, 400, 0, 1.4, {} });
        row->addWidget(glyph);
        auto *label = new ElegantLabel(visual.label, header);
        label->setObjectName(QStringLiteral("dmReplyStatus"));
        label->setStyle(TextStyle { 14, 500, 0.25, 1.4, {} });
        label->setColorFunction([] { return AppTheme::txtPrimary(); });
        row->addWidget(label, 1);
        column->addWidget(header);
        if (m_expanded && !draft.isEmpty()) {
            auto *indent = new QHBoxLayout;
            indent->setContentsMargins(36, 4, 0, 8);
            indent->addWidget(new QuoteBlock(draft, AppTheme::withOpacity(AppTheme::txtTertiary(), 0.4),
                TextStyle { 14, 300, 0.25, 1.4, AppTheme::txtTertiary() }, 5, m_body));
            column->addLayout(indent);
        }
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_body->show();
    if (!m_veil)
        m_veil = new DimVeil(&m_dim, this);
    // The veil is in no layout, so its geometry is set by hand here and in resizeEvent.
    m_veil->setGeometry(rect());
    // The new body was created after the veil and would otherwise be stacked above it, hiding the
    // dim.
    m_veil->raise();
    // The new body may need a different height, for example when the drafted text opens, so the
    // parent layout has to ask again.
    updateGeometry();
}

void DmReplyHitlCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_veil)
        m_veil->setGeometry(rect());
}

int DmReplyHitlCard::heightForWidth(int width) const
{
    // The height comes from the body's own layout, including the margins that differ between the
    // two forms; before there is a body it is 0.
    return m_body && m_body->layout() ? m_body->layout()->totalHeightForWidth(width) : 0;
}
