/*
 * Lays out and paints a chat row for a found item: a live card with its documents, then a stopped
 * note and a copy button that the row paints itself. The static helpers split and merge text and
 * metadata before the card is built, and the card's open sections are shared through the view's
 * state store. Painting, hit tests and clicks use the positions stored by the last layout pass, so
 * layout has to run first.
 */
#include "widgets/chat/cards/content_card_row.h"

#include "services/clipboard.h"
#include "theme/app_theme.h"
#include "theme/ui/laid_box.h"
#include "widgets/chat/cards/artifact_card_stack.h"
#include "widgets/chat/cards/card_state_store.h"
#include "widgets/chat/cards/content_extraction.h"
#include "widgets/chat/cards/content_message_card.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_buttons.h"
#include "widgets/chat/message_row_state_store.h"

#include <QVBoxLayout>
#include <QWidget>

namespace {
// Header band, a few lines of body and the summary rows.
constexpr qreal kEstimatedCardHeight = 260;
constexpr qreal kEstimatedDocumentHeight = 72;

// The card and, 8 px below it, the turn's documents.
QWidget *contentColumn(QWidget *card, const QList<BoundArtifact> &artifacts, QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setObjectName(QStringLiteral("contentCardColumn"));
    auto *layout = kit::columnLayout(column, { 0, 0, 0, 0 }, ArtifactCardStack::kGap);
    layout->addWidget(card);
    if (!artifacts.isEmpty()) {
        // The stack has to be a direct child of the column, because pushRevision looks for it only
        // at that level.
        auto *stack = new ArtifactCardStack(artifacts, column);
        stack->playEntrance();
        layout->addWidget(stack);
    }
    return column;
}
} // namespace

// The artifacts are read through this->message() because the parameter of the same name has
// already been moved into the base class.
ContentCardRow::ContentCardRow(Message message, MessageRowEnvironment environment)
    : LiveCardRow(std::move(message), environment, true)
    , m_artifacts(this->message().artifacts())
{
    if (showsStopped())
        m_stopped = PaintedText(QStringLiteral("Stopped"), chat_style::font(12, 400, 0, true), 1);
}

QString ContentCardRow::cardContent(const Message &message)
{
    // A link alone does not count here: the text then stays whole, link included, although
    // cardMetadata still passes the link on.
    const ExtractedContentData extracted = extractContentFromText(message.content);
    return extracted.sourceName || extracted.relevanceReason ? extracted.body : message.content;
}

QJsonObject ContentCardRow::cardMetadata(const Message &message)
{
    const ExtractedContentData extracted = extractContentFromText(message.content);
    QJsonObject merged;
    if (extracted.sourceName)
        merged.insert(QStringLiteral("sourceName"), *extracted.sourceName);
    if (extracted.sourceUrl)
        merged.insert(QStringLiteral("sourceUrl"), *extracted.sourceUrl);
    if (extracted.relevanceReason)
        merged.insert(QStringLiteral("relevanceReason"), *extracted.relevanceReason);
    // The message's own keys go in last, and insert replaces an existing key. With a marker line
    // naming "Daily" and a metadata sourceName of "Weekly", the card gets "Weekly".
    const QJsonObject metadata = message.metadata.value_or(QJsonObject());
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

bool ContentCardRow::showsStopped() const
{
    // Only a JSON boolean true counts; the string "true" does not, and a pending message shows no
    // note.
    const QJsonValue stopped = message().metadata.value_or(QJsonObject()).value(QStringLiteral("stoppedByUser"));
    return !isPending() && stopped.isBool() && stopped.toBool();
}

bool ContentCardRow::showsCopy() const
{
    return !isPending() && !message().content.trimmed().isEmpty();
}

qreal ContentCardRow::estimatedCardHeight(qreal) const
{
    qreal h = kEstimatedCardHeight;
    // With a gap of 8, two documents add 8 + 2 * (72 + 8) = 168, for an estimate of 428.
    if (!m_artifacts.isEmpty())
        h += ArtifactCardStack::kGap + m_artifacts.size() * (kEstimatedDocumentHeight + ArtifactCardStack::kGap);
    return h;
}

qreal ContentCardRow::estimatedHeight(qreal width) const
{
    qreal h = LiveCardRow::estimatedHeight(width);
    if (showsStopped())
        h += 20;
    if (showsCopy())
        h += 4 + message_buttons::kSize;
    return h;
}

qreal ContentCardRow::doLayout(qreal width)
{
    qreal y = LiveCardRow::doLayout(width);
    if (showsStopped()) {
        y += 4;
        m_stoppedOrigin = QPointF(4, y);
        // The floor of 40 keeps a usable text width in a very narrow row: 300 gives 292, while 30
        // gives 40 and not 22.
        y += m_stopped.layout(qMax<qreal>(40, width - 8));
    }
    // Cleared on each pass, since a null rectangle is what tells paint and the hit tests that
    // there is no button.
    m_copyRect = QRectF();
    if (showsCopy()) {
        y += 4;
        m_copyRect = QRectF(4 - 6, y, message_buttons::kSize, message_buttons::kSize);
        y += message_buttons::kSize;
    }
    return y;
}

void ContentCardRow::paint(QPainter &painter, const QRectF &exposed) const
{
    LiveCardRow::paint(painter, exposed);
    if (showsStopped())
        m_stopped.draw(painter, m_stoppedOrigin, AppTheme::txtTertiary());
    if (!m_copyRect.isNull()) {
        MessageRowStateStore *store = environment().state;
        const bool copied = store && store->isCopied(message().id, message_buttons::nowMs());
        message_buttons::paint(
            painter, m_copyRect, copied ? message_buttons::Glyph::Copied : message_buttons::Glyph::Copy, false);
    }
}

bool ContentCardRow::isClickableAt(const QPointF &pos) const
{
    return m_copyRect.contains(pos);
}

QString ContentCardRow::toolTipAt(const QPointF &pos) const
{
    if (!m_copyRect.contains(pos))
        return {};
    MessageRowStateStore *store = environment().state;
    return message_buttons::copyToolTip(store && store->isCopied(message().id, message_buttons::nowMs()));
}

bool ContentCardRow::click(const QPointF &pos)
{
    if (!m_copyRect.contains(pos))
        return false;
    // Copies the message as written, marker lines included, and not the shortened body that the
    // card may show. The result is true only once the copied mark is stored.
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(message().content);
    MessageRowStateStore *store = environment().state;
    if (!store)
        return false;
    store->markCopied(message().id, message_buttons::nowMs());
    return true;
}

QString ContentCardRow::liveWidgetKey() const
{
    return QStringLiteral("content:") + message().id;
}

QWidget *ContentCardRow::makeLiveWidget(QWidget *parent)
{
    // Without an attached store the flags stay null and the card makes its own, so its open
    // sections last only as long as the card.
    std::shared_ptr<ContentMessageCard::Flags> flags;
    if (CardStateStore *store = CardStateStore::attachedTo(environment().state))
        flags = store->stateFor<ContentMessageCard::Flags>(QStringLiteral("content:") + message().id, QString());
    auto *card = new ContentMessageCard(cardContent(message()), cardMetadata(message()), message().createdAt, flags);
    return contentColumn(card, m_artifacts, parent);
}

void ContentCardRow::pushRevision(QWidget *widget)
{
    // Documents that arrive with a later revision join the column.
    auto *stack = widget->findChild<ArtifactCardStack *>(QString(), Qt::FindDirectChildrenOnly);
    if (stack) {
        // An existing stack is given the list even when it is empty; a new one is made only for a
        // list with documents.
        stack->setArtifacts(m_artifacts);
    } else if (!m_artifacts.isEmpty()) {
        auto *added = new ArtifactCardStack(m_artifacts, widget);
        added->playEntrance();
        static_cast<QVBoxLayout *>(widget->layout())->addWidget(added);
    }
}
