/*
 * Draws the rows and cards around the composer: suggested replies, preset prompts and the AI
 * warning. A tap on a pill only calls the callback given at construction, so sending is left to
 * the owner. LiveSuggestionStrip turns each change of the chat into a new set of chips, which its
 * base class compares with the present set before rebuilding. PromptSuggestions follows an
 * animation it is handed, while ChatWarningBanner runs its own and derives height and opacity from
 * a single progress value.
 */
#include "widgets/composer/suggestion_strips.h"

#include "config/brand_config.h"
#include "services/chat/chat_service.h"
#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/smooth_painter.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {
constexpr int kRowHeight = 44;
// A line of 1 pixel and a gap of 12 under it; a strip with the divider is 44 + 13 = 57 high.
constexpr int kDividerBand = 1 + 12;

// Desktop mice have no horizontal wheel: the vertical one scrolls the row.
void scrollSideways(QScrollBar *bar, QWheelEvent *event)
{
    // A real sideways delta, as from a touchpad, wins over the vertical one. Subtracting makes a
    // usual notch up (+120) move the row 120 pixels towards its start; the bar clamps the value to
    // its range. The event is accepted so that a scrolling parent does not move as well.
    const int delta = event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
    bar->setValue(bar->value() - delta);
    event->accept();
}

// One preset on a card-coloured pill with a faint border, a soft shadow in
// the light theme only, and the row's opacity.
class PromptPill : public QAbstractButton
{
public:
    PromptPill(const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("promptPill"));
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // Kept as a member so that the label is painted in the very font it was measured with.
        m_font = AppTheme::textStyle(TextRole::BodyMedium).withSize(14).font();
        m_font.setWeight(QFont::Medium);
        const QFontMetrics metrics(m_font);
        // 16 pixels on each side of the label and 10 above and below it; the last 2 leave room for
        // the shadow under the pill.
        setFixedSize(metrics.horizontalAdvance(label) + 32, metrics.height() + 20 + 2);
    }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setOpacity(m_opacity);
        // The half pixels centre the 1-pixel border on the pixel grid so it stays sharp. The
        // bottom gives up 2 more for the shadow, which at an offset of 1.5 still ends inside the
        // widget.
        const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
        const qreal radius = pill.height() / 2;
        if (!AppTheme::isDark()) {
            p.fillPath(roundedRectPath(pill.translated(0, 1.5), radius), QColor(0, 0, 0, 12));
        }
        const QPainterPath path = roundedRectPath(pill, radius);
        p.fillPath(path, AppTheme::bgCard());
        p.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), underMouse() ? 0.5 : 0.25), 1));
        p.drawPath(path);
        p.setFont(m_font);
        p.setPen(AppTheme::txtPrimary());
        p.drawText(pill, Qt::AlignCenter, text());
    }

private:
    QFont m_font;
    qreal m_opacity = 1.0;
};

// The order of the arg calls matters: the first fills %1 to %3 together, and each later one fills
// the lowest marker left, so radius, padV, padH and px land in %4 to %7 and the hover colour in
// %8. The colours are written into the text, so a pill keeps those of the theme in force when it
// was made.
QString warmPillStyle(int px, int padV, int padH, int radius)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                          " padding: %5px %6px; font-size: %7px; font-weight: 500; }"
                          "QPushButton:hover { border-color: %8; }")
        .arg(AppTheme::warmSurfaceClr().name(QColor::HexArgb), AppTheme::txtPrimary().name(QColor::HexArgb),
            AppTheme::warmBorderSubtleClr().name(QColor::HexArgb))
        .arg(radius)
        .arg(padV)
        .arg(padH)
        .arg(px)
        .arg(AppTheme::bdrStrong().name(QColor::HexArgb));
}

// A pill of warmPillStyle that runs onClick when clicked.
QPushButton *warmPill(
    const QString &label, const QString &name, const QString &style, QWidget *parent, std::function<void()> onClick)
{
    auto *pill = new QPushButton(label, parent);
    pill->setObjectName(name);
    pill->setCursor(Qt::PointingHandCursor);
    pill->setStyleSheet(style);
    QObject::connect(pill, &QPushButton::clicked, pill, std::move(onClick));
    return pill;
}
} // namespace

SuggestionStrip::SuggestionStrip(std::function<void(const QString &)> onChipTap, QWidget *parent)
    : QScrollArea(parent)
    , m_onTap(std::move(onChipTap))
    , m_row(new QWidget)
{
    setObjectName(QStringLiteral("suggestionStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFixedHeight(kRowHeight);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = kit::rowLayout(m_row, { 20, 0, 20, 0 }, 8);
    // The stretch takes up the spare width, which keeps a few chips together at the left instead
    // of spreading them out.
    row->addStretch(1);
    setWidget(m_row);
    viewport()->setAutoFillBackground(false);
    // Hidden until setChips brings at least one chip, so an empty strip takes no room in a layout.
    hide();
}

QList<SuggestionChip> SuggestionStrip::resolveChips(const QList<Message> &messages)
{
    // Only the newest message counts: once the user has written, the suggestions of the reply
    // before it no longer apply.
    if (messages.isEmpty() || messages.last().role() != QLatin1String("assistant"))
        return {};
    QList<SuggestionChip> chips;
    // Blank prompts are skipped without using up one of the three places: "", "A", "B", "C", "D"
    // gives A, B and C. The prompt serves as label too, and its outer spaces are kept.
    for (const QString &prompt : messages.last().suggestedPrompts()) {
        if (prompt.trimmed().isEmpty())
            continue;
        chips.append({ prompt, prompt });
        if (chips.size() == 3)
            break;
    }
    return chips;
}

void SuggestionStrip::setChips(const QList<SuggestionChip> &chips)
{
    // The live strip calls this on each change of the chat; leaving early spares the visible chips
    // a rebuild. The visibility test is needed as well, since equal chips alone do not prove the
    // strip is shown or hidden as it should be. Under a hidden parent isVisible() is false, so a
    // non-empty set is built again.
    if (chips == m_chips && isVisible() == !chips.isEmpty())
        return;
    m_chips = chips;
    auto *row = static_cast<QHBoxLayout *>(m_row->layout());
    RetiredWidgets::clearLayout(row, 1);
    for (int i = 0; i < chips.size(); ++i) {
        // A copy for the click handler, which runs long after the chips argument is gone.
        const QString prompt = chips[i].prompt;
        auto *chip = warmPill(
            chips[i].label, QStringLiteral("suggestionChip"), warmPillStyle(14, 10, 16, 18), m_row, [this, prompt] {
                if (m_onTap)
                    m_onTap(prompt);
            });
        row->insertWidget(i, chip, 0, Qt::AlignVCenter);
    }
    setVisible(!chips.isEmpty());
}

void SuggestionStrip::wheelEvent(QWheelEvent *event)
{
    scrollSideways(horizontalScrollBar(), event);
}

void SuggestionStrip::setShowDivider(bool show)
{
    if (show == showsDivider())
        return;
    if (show) {
        // A child of the strip itself and not of the scrolled row, so the line stays in place
        // while the chips move. No layout manages it, hence the geometry set here and again in
        // resizeEvent.
        m_divider = new QWidget(this);
        m_divider->setObjectName(QStringLiteral("suggestionDivider"));
        m_divider->setAttribute(Qt::WA_StyledBackground);
        m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::bdrLight().name(QColor::HexArgb)));
        m_divider->setGeometry(0, 0, width(), 1);
        m_divider->show();
    } else {
        delete m_divider;
        m_divider = nullptr;
    }
    // The margin pushes the viewport down by the band and the height grows by the same 13, so the
    // chips keep their full 44 pixels.
    setViewportMargins(0, show ? kDividerBand : 0, 0, 0);
    setFixedHeight(kRowHeight + (show ? kDividerBand : 0));
}

void SuggestionStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_divider)
        m_divider->setGeometry(0, 0, width(), 1);
}

LiveSuggestionStrip::LiveSuggestionStrip(
    ChatService *chat, std::function<void(const QString &)> onChipTap, QWidget *parent)
    : SuggestionStrip(std::move(onChipTap), parent)
{
    setChatService(chat);
}

void LiveSuggestionStrip::setChatService(ChatService *chat)
{
    // The same chat again changes nothing, but null always goes on, so that follow() clears the
    // chips.
    if (chat == m_chat && chat)
        return;
    // Without this the former chat would go on triggering follow() after the switch.
    if (m_chat)
        disconnect(m_chat, nullptr, this, nullptr);
    m_chat = chat;
    if (m_chat)
        connect(m_chat, &ChatService::changed, this, &LiveSuggestionStrip::follow);
    // The new chat may already be idle with a finished reply and emit nothing, so its state is
    // read at once.
    follow();
}

void LiveSuggestionStrip::follow()
{
    // Suggestions belong to a finished reply: they go as soon as a message is being sent and
    // return when the chat is idle again.
    if (!m_chat || m_chat->isLoading() || m_chat->isSending() || m_chat->isStreaming()) {
        setChips({});
        return;
    }
    const QList<Message> messages = m_chat->messages();
    // The last message is enough, as resolveChips reads no other.
    setChips(resolveChips(messages.isEmpty() ? QList<Message>() : QList<Message> { messages.last() }));
}

PromptSuggestions::PromptSuggestions(const QList<InteractionPreset> &presets,
    std::function<void(const InteractionPreset &)> onPresetTap, QVariantAnimation *animation, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("promptSuggestions"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *rowWidget = new QWidget;
    rowWidget->setAttribute(Qt::WA_TranslucentBackground);
    // A gap of 8 follows each pill, the last included, so a right margin of 8 completes the 16
    // that the left side has.
    auto *row = kit::rowLayout(rowWidget, { 16, 0, 16 - 8, 0 }, 0);
    // Ends as the height of the tallest pill; without presets it stays 0 and the row takes no
    // height.
    int height = 0;
    for (const InteractionPreset &preset : presets) {
        auto *pill = new PromptPill(preset.label, rowWidget);
        connect(pill, &QAbstractButton::clicked, this, [onPresetTap, preset] {
            if (onPresetTap)
                onPresetTap(preset);
        });
        row->addWidget(pill, 0, Qt::AlignVCenter);
        row->addSpacing(8);
        m_pills.append(pill);
        height = std::max(height, pill->height());
    }
    row->addStretch(1);
    setWidget(rowWidget);
    viewport()->setAutoFillBackground(false);
    setFixedHeight(height);
    if (animation) {
        // An animation with no value yet starts the row fully transparent, so it does not flash
        // before fading in. Without an animation the pills keep their opacity of 1.
        setOpacity(animation->currentValue().isValid() ? animation->currentValue().toReal() : 0.0);
        connect(
            animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setOpacity(v.toReal()); });
    }
}

void PromptSuggestions::setOpacity(qreal opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    // The cast holds because the constructor fills m_pills with PromptPill objects.
    for (QAbstractButton *pill : m_pills)
        static_cast<PromptPill *>(pill)->setOpacity(m_opacity);
}

void PromptSuggestions::wheelEvent(QWheelEvent *event)
{
    scrollSideways(horizontalScrollBar(), event);
}

ChatPresetGrid::ChatPresetGrid(
    const QList<InteractionPreset> &presets, std::function<void(const QString &)> onPresetTap, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatPresetGrid"));
    auto *column = kit::columnLayout(this, { 16, 0, 16, 0 }, 8);
    // At most three cards, whatever the number of presets. Unlike PromptSuggestions, the tap hands
    // over the prompt text and not the whole preset.
    for (int i = 0; i < std::min<qsizetype>(3, presets.size()); ++i) {
        const QString prompt = presets[i].prompt;
        column->addWidget(warmPill(
            presets[i].label, QStringLiteral("presetCard"), warmPillStyle(15, 14, 18, 12), this, [onPresetTap, prompt] {
                if (onPresetTap)
                    onPresetTap(prompt);
            }));
    }
    setVisible(!presets.isEmpty());
}

ChatWarningBanner::ChatWarningBanner(QWidget *parent)
    : QWidget(parent)
    , m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("chatWarningBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim->setDuration(300);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // The progress must be stored first, because sizeHint() multiplies the full height by it.
        // The fixed height then makes the surrounding layout open or close along with the fade.
        m_progress = v.toReal();
        updateGeometry();
        setFixedHeight(sizeHint().height());
        update();
    });
    setFixedHeight(0);
}

void ChatWarningBanner::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    const qreal target = shown ? 1.0 : 0.0;
    if (!KitMotion::animationsEnabled()) {
        m_progress = target;
        setFixedHeight(sizeHint().height());
        update();
        return;
    }
    m_anim->stop();
    // Starts from the present progress, so a banner turned round halfway, say at 0.4, closes from
    // there without a jump.
    m_anim->setStartValue(m_progress);
    m_anim->setEndValue(target);
    m_anim->start();
}

QSize ChatWarningBanner::sizeHint() const
{
    // 12 above, the card (12 + text + 12), 8 below; the text wraps in the width.
    const QFont font = AppTheme::textStyle(TextRole::BodyMedium).withSize(13).font();
    const QFontMetrics metrics(font);
    // Takes off the outer margins (2 x 16), the card's padding (2 x 16), the icon (18) and the gap
    // beside it (12): a width of 400 leaves 306 for the text. The floor of 100 keeps a widget that
    // has no real width yet from wrapping into a very tall column.
    const int textWidth = std::max(100, width() - 32 - 32 - 18 - 12);
    // The same sentence is drawn in paintEvent; change both together, or the measured height no
    // longer fits the text.
    const QString text
        = QStringLiteral("%1 AI can make mistakes. Please review all actions carefully before approving.")
              .arg(BrandConfig::appName());
    const int textHeight = metrics.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, text).height();
    // The icon's 18 is the least height of the content. Text 34 high gives 12 + 12 + 34 + 12 + 8 =
    // 78, and at progress 0.5 the hint is 39.
    const int full = 12 + 12 + std::max(18, textHeight) + 12 + 8;
    return { 400, static_cast<int>(full * m_progress) };
}

void ChatWarningBanner::paintEvent(QPaintEvent *)
{
    if (m_progress <= 0)
        return;
    SmoothPainter p(this);
    p.setOpacity(m_progress);
    // The margins counted in sizeHint() plus half a pixel for the border, so a widget 78 high
    // holds a card of 57. While the banner slides, the card shrinks with it.
    const QRectF card = QRectF(rect()).adjusted(16.5, 12.5, -16.5, -8.5);
    paintRaisedPath(p, roundedRectPath(card, 14), AppTheme::hitlCardBg(), QPen(AppTheme::hitlBorderColor(), 1), 1, 10);
    // The icon: a triangle with an exclamation mark.
    const QRectF icon(card.left() + 16, card.top() + 12, 18, 18);
    QPainterPath triangle;
    triangle.moveTo(icon.center().x(), icon.top() + 1);
    triangle.lineTo(icon.right() - 0.5, icon.bottom() - 1);
    triangle.lineTo(icon.left() + 0.5, icon.bottom() - 1);
    triangle.closeSubpath();
    // The round cap also turns the single point drawn last into a visible dot under the
    // exclamation mark's stroke.
    p.setPen(QPen(AppTheme::hitlHeaderColor(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(triangle);
    p.drawLine(QPointF(icon.center().x(), icon.top() + 7), QPointF(icon.center().x(), icon.top() + 11));
    p.drawPoint(QPointF(icon.center().x(), icon.top() + 14));
    p.setPen(AppTheme::txtPrimary());
    p.setFont(AppTheme::textStyle(TextRole::BodyMedium).withSize(13).font());
    // Starts 12 to the right of the icon and keeps 16 free at the card's right edge; a single line
    // is centred beside the icon by AlignVCenter.
    const QRectF text(icon.right() + 12, card.top() + 12, card.right() - 16 - icon.right() - 12, card.height() - 24);
    p.drawText(text, Qt::TextWordWrap | Qt::AlignVCenter,
        QStringLiteral("%1 AI can make mistakes. Please review all actions carefully before approving.")
            .arg(BrandConfig::appName()));
}
