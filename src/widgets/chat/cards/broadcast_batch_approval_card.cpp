/*
 * Turns a chat message that carries a broadcast batch into a card body and into the two answer
 * events. renderBody reads the payload through parsePayload: a readable one becomes a
 * BroadcastBatchApprovalCardBody, an unreadable one a plain sentence. The body takes the payload
 * over and builds its widgets once, in the constructor, so a changed payload needs a new body. The
 * answers take another path: they read the message again and need just the proposal id and saga
 * id, not a parsed payload. openReview hands the stored ids to the side panel.
 */
#include "widgets/chat/cards/broadcast_batch_approval_card.h"

#include "services/documents/artifact_panel_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tinted_svg.h"
#include "utils/json_reader.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/media_chip.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A message without metadata gives a null value, which is neither an object nor a list, so
// extractSagaId finds no id in it.
QJsonValue payloadOf(const Message &message)
{
    return message.metadata ? message.metadata->value(QStringLiteral("payload")) : QJsonValue();
}

// The provider's icon, tinted like the channel label.
class ProviderIcon : public QWidget
{
public:
    ProviderIcon(const QString &asset, QWidget *parent)
        : QWidget(parent)
        , m_asset(asset)
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Tinted afresh at each paint, so the icon follows the current theme colour and the pixel
        // ratio of the screen it is on.
        const QImage image = tintedSvg(m_asset, QSizeF(16, 16), AppTheme::txtSecondary(), devicePixelRatioF());
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), image);
    }

private:
    QString m_asset;
};

} // namespace

namespace broadcast_card {

std::optional<BroadcastBatchApprovalPayloadV1> parsePayload(const QJsonValue &payload)
{
    try {
        // fromPayload reports a bad shape by throwing. Just JsonShapeError becomes an empty result
        // here; another exception type passes on to the caller.
        return BroadcastBatchApprovalPayloadV1::fromPayload(payload);
    } catch (const JsonShapeError &error) {
        qDebug().noquote() << "[BroadcastBatchApprovalCard] unreadable payload:" << error.what();
        return std::nullopt;
    }
}

std::optional<BroadcastBatchApprovalPayloadV1> parsePayload(const Message &message)
{
    return parsePayload(payloadOf(message));
}

std::optional<QString> extractSagaId(const Message &message)
{
    QJsonValue payload = payloadOf(message);
    // Unwraps one level of list: a list whose first map has the sagaId "s1" gives s1, while an
    // empty list becomes null and fails the object check below.
    if (payload.isArray()) {
        const QJsonArray list = payload.toArray();
        payload = list.isEmpty() ? QJsonValue() : list.first();
    }
    if (!payload.isObject())
        return std::nullopt;
    const QJsonValue saga = payload.toObject().value(QStringLiteral("sagaId"));
    // A number or a missing key gives none, but an empty string is returned as a found id.
    if (!saga.isString())
        return std::nullopt;
    return saga.toString();
}

// Stricter than the card body, which ignores flags when it picks its layout: one post with a
// preview and a flaggedCount of 1 still shows the preview there, but is no single send here.
bool isSingleSend(const std::optional<BroadcastBatchApprovalPayloadV1> &payload)
{
    return payload && payload->totalPosts == 1 && payload->flaggedCount == 0 && payload->singleItemPreview;
}

// The unit must form its plural with a plain "s", because summaryLine appends one when the count
// is not 1. Platforms not listed here, such as facebook, count as items.
QString unitFor(const QString &platform)
{
    const QString p = platform.toLower();
    if (p == QLatin1String("voice"))
        return QStringLiteral("call");
    if (p == QLatin1String("twitter") || p == QLatin1String("x"))
        return QStringLiteral("post");
    if (p == QLatin1String("whatsapp") || p == QLatin1String("email"))
        return QStringLiteral("message");
    return QStringLiteral("item");
}

// Channels keep the payload's order and are not merged by unit. With twitter 3, email 1 and a
// flaggedCount of 2 the line is "3 posts · 1 message — 2 need a fix"; with no channels and a
// totalPosts of 3 it starts with "3 items". Counts are shown as sent, without comparing their sum
// to totalPosts.
QString summaryLine(const BroadcastBatchApprovalPayloadV1 &payload)
{
    QString line;
    if (!payload.channelSummary.isEmpty()) {
        QStringList pieces;
        for (const BroadcastChannelSummary &channel : payload.channelSummary) {
            pieces.append(QString::number(channel.count) + QLatin1Char(' ') + unitFor(channel.platform)
                + (channel.count == 1 ? QString() : QStringLiteral("s")));
        }
        line = pieces.join(QStringLiteral(" · "));
    } else {
        line = QString::number(payload.totalPosts)
            + (payload.totalPosts == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    }
    if (payload.flaggedCount >= 1)
        line += QStringLiteral(" — ") + QString::number(payload.flaggedCount) + QStringLiteral(" need a fix");
    return line;
}

QString platformLabel(const QString &platform)
{
    const QString p = platform.toLower();
    if (p == QLatin1String("twitter") || p == QLatin1String("x"))
        return QStringLiteral("X (Twitter)");
    if (p == QLatin1String("facebook"))
        return QStringLiteral("Facebook");
    if (p == QLatin1String("instagram"))
        return QStringLiteral("Instagram");
    if (p == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn");
    if (p == QLatin1String("youtube"))
        return QStringLiteral("YouTube");
    if (p == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp");
    if (p == QLatin1String("email"))
        return QStringLiteral("Email");
    if (p == QLatin1String("voice"))
        return QStringLiteral("Voice call");
    if (platform.isEmpty())
        return QStringLiteral("This channel");
    // Uses the name as given, not the lowercased copy, so capitals after the first letter survive:
    // "myFeed" becomes "MyFeed".
    return platform.left(1).toUpper() + platform.mid(1);
}

// A total of 1 does occur: the card shows this button for a single post whose payload has no
// preview.
QString reviewButtonLabel(qint64 totalPosts)
{
    return QStringLiteral("Review ") + QString::number(totalPosts)
        + (totalPosts == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) + QStringLiteral(" →");
}

// The match is exact and case-sensitive, unlike that of the platform names: "completed" in lower
// case, or a state not listed here, falls through to the neutral "Needs a look".
StateChip stateChip(const QString &reviewState)
{
    if (reviewState == QLatin1String("AWAITING_REVIEW"))
        return { QStringLiteral("Waiting for your review"), ElegantTone::Warning };
    if (reviewState == QLatin1String("PARTIALLY_RELEASED"))
        return { QStringLiteral("Partly sent"), ElegantTone::Info };
    if (reviewState == QLatin1String("IN_PROGRESS"))
        return { QStringLiteral("Sending"), ElegantTone::Info };
    if (reviewState == QLatin1String("COMPLETED"))
        return { QStringLiteral("Done"), ElegantTone::Success };
    if (reviewState == QLatin1String("ABANDONED"))
        return { QStringLiteral("Held back"), ElegantTone::Neutral };
    return { QStringLiteral("Needs a look"), ElegantTone::Neutral };
}

// A missing saga id goes out as an empty string, so the event is still built around the proposal
// id.
std::shared_ptr<const ChatResumeEvent> composeConfirmEvent(const Message &message)
{
    return std::make_shared<ReleaseBroadcastEventV1>(
        hitlProposalId(message), extractSagaId(message).value_or(QString()));
}

std::shared_ptr<const ChatResumeEvent> composeCancelEvent(const Message &message)
{
    return std::make_shared<CancelBroadcastEventV1>(
        hitlProposalId(message), extractSagaId(message).value_or(QString()));
}

QWidget *renderBody(const Message &message, QWidget *parent)
{
    std::optional<BroadcastBatchApprovalPayloadV1> payload = parsePayload(message);
    if (!payload)
        return cardFallbackSentence(QString::fromUtf8(kUnreadableSentence), parent);
    return new BroadcastBatchApprovalCardBody(
        std::move(*payload), message.conversationId, hitlProposalId(message), parent);
}

} // namespace broadcast_card

// Once the initialisers have run, the payload parameter is moved from, so the body reads
// m_payload. The button callbacks hold a plain this, which works because the buttons are children
// of this widget and are destroyed with it.
BroadcastBatchApprovalCardBody::BroadcastBatchApprovalCardBody(
    BroadcastBatchApprovalPayloadV1 payload, QString conversationId, QString proposalId, QWidget *parent)
    : QWidget(parent)
    , m_payload(std::move(payload))
    , m_conversationId(std::move(conversationId))
    , m_proposalId(std::move(proposalId))
{
    setObjectName(QStringLiteral("broadcastBatchBody"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *title = new CardLabel(
        m_payload.title, 16, 500, [] { return AppTheme::txtPrimary(); }, this);
    title->setObjectName(QStringLiteral("broadcastTitle"));
    heading->addWidget(title, 1);
    const broadcast_card::StateChip chip = broadcast_card::stateChip(m_payload.reviewState);
    auto *chipWidget = new ElegantToneChip(chip.label, chip.tone, false, this);
    chipWidget->setObjectName(QStringLiteral("broadcastState"));
    heading->addWidget(chipWidget, 0, Qt::AlignTop);
    column->addLayout(heading);

    column->addSpacing(4);
    auto *summary = new CardLabel(
        broadcast_card::summaryLine(m_payload), 14, 300, [] { return AppTheme::txtTertiary(); }, this);
    summary->setObjectName(QStringLiteral("broadcastSummary"));
    column->addWidget(summary);
    column->addSpacing(12);

    // The else branch dereferences singleItemPreview without a check, relying on this test to send
    // payloads without one to the button. Three posts get the button even when a preview is
    // present.
    if (m_payload.totalPosts != 1 || !m_payload.singleItemPreview) {
        auto *review = new PrimaryButton(
            broadcast_card::reviewButtonLabel(m_payload.totalPosts), [this] { openReview(); }, this);
        review->setObjectName(QStringLiteral("broadcastReview"));
        review->setHeight(44);
        review->setBorderRadius(8);
        column->addWidget(review, 0, Qt::AlignLeft);
    } else {
        column->addWidget(buildPreview(*m_payload.singleItemPreview));
        column->addSpacing(8);
        auto *edit = new TextActionButton(
            QStringLiteral("Review & edit"), [this] { openReview(); }, this);
        edit->setObjectName(QStringLiteral("broadcastReviewEdit"));
        edit->setPadding({});
        edit->setFontPx(14, 600);
        edit->setTextStyleColor([] { return AppTheme::txtSecondary(); });
        column->addWidget(edit, 0, Qt::AlignLeft);
    }
}

QWidget *BroadcastBatchApprovalCardBody::buildPreview(const BroadcastSingleItemPreview &preview)
{
    // The one-post preview's box: secondary background, radius 6.
    auto *box = new FilledBox([] { return AppTheme::bgSecondary(); }, 6, this);
    box->setObjectName(QStringLiteral("broadcastPreview"));
    auto *column = kit::columnLayout(box, { 12, 12, 12, 12 }, 0);

    auto *channel = new QHBoxLayout;
    channel->setSpacing(8);
    if (const std::optional<QString> asset = AppTheme::providerIconAsset(preview.platform))
        channel->addWidget(new ProviderIcon(*asset, box));
    QString label = broadcast_card::platformLabel(preview.platform);
    // The platform "email" with the target "Customers" reads "Email · To Customers"; an absent or
    // empty target adds nothing.
    if (preview.targetLabel && !preview.targetLabel->isEmpty())
        label += QStringLiteral(" · To ") + *preview.targetLabel;
    auto *channelLabel = new CardLabel(
        label, 14, 600, [] { return AppTheme::txtSecondary(); }, box);
    channelLabel->setObjectName(QStringLiteral("broadcastChannel"));
    channelLabel->setElided(true);
    channel->addWidget(channelLabel, 1);
    column->addLayout(channel);

    if (!preview.text.isEmpty()) {
        column->addSpacing(8);
        auto *text = new CardLabel(
            preview.text, 16, 400, [] { return AppTheme::txtPrimary(); }, box);
        text->setObjectName(QStringLiteral("broadcastText"));
        text->setMaxLines(6);
        column->addWidget(text);
    }
    if (!preview.media.isEmpty()) {
        column->addSpacing(12);
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        // value_or falls back just when a field is absent: thumbnail, then url, then an empty
        // string. A thumbnail that is present but empty still wins over the url.
        for (const BroadcastSingleItemMedia &media : preview.media)
            chips->addWidget(
                new MediaChip(media.type, media.thumbnailUrl.value_or(media.url.value_or(QString())), box));
        chips->addStretch(1);
        column->addLayout(chips);
    }
    return box;
}

void BroadcastBatchApprovalCardBody::openReview() const
{
    // Looked up at each call, so a panel that appears after the card was built is found; with
    // none, the tap just logs.
    ArtifactPanelController *panel = ArtifactPanelController::current();
    if (!panel) {
        qDebug().noquote() << "[BroadcastBatchApprovalCard] no side panel to open the review in";
        return;
    }
    panel->openSagaReview(m_conversationId, m_proposalId, m_payload.sagaId, m_payload.title);
}
