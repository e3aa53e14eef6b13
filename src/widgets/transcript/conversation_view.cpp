/*
 * Shows a conversation from a data source as a list of rows, with loading, empty and error pages
 * stacked beside it. Rows is the model the list reads: optional frame rows on top, then messages
 * and approval cards, then the polling and error rows. A source with a live transcript is read in
 * place and reports its row changes itself; for another source, reloadEntries() takes a copy on
 * each change and compares it with the last one. After a change, syncFrameRows() updates the rows
 * around the entries and updateShown() picks the page. The model has to change before the list is
 * told.
 */
#include "widgets/transcript/conversation_view.h"

#include "models/conversation.h"
#include "models/pending_action_snapshot.h"
#include "models/screen_snapshot.h"
#include "platform/ui/app_lifecycle.h"
#include "services/chat/chat_service.h"
#include "services/chat/transcript.h"
#include "services/messaging/pending_action_errors.h"
#include "services/messaging/pending_actions_for_thread_service.h"
#include "state/floating_composer_metrics.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "widgets/transcript/dm_reply_hitl_card.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QSpacerItem>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Key = TranscriptRowModel::Key;

// Keys of the rows around the messages; message keys of a chat are small
// counters and thread keys carry bit 61, so none of them meet these.
constexpr Key kTopKey = (Key(1) << 62) | 1;
constexpr Key kSnapshotKey = (Key(1) << 62) | 2;
constexpr Key kSetupKey = (Key(1) << 62) | 3;
constexpr Key kPollingKey = (Key(1) << 62) | 4;
constexpr Key kErrorKey = (Key(1) << 62) | 5;
// Bit 61 marks the keys made in reloadEntries(), and bit 60 tells a cell from a message there.
// kCellBit - 1 doubles as the mask for the low 60 bits, which are what the hash may fill.
constexpr Key kThreadBit = Key(1) << 61;
constexpr Key kCellBit = Key(1) << 60;

constexpr int kDefaultBottomPadding = 96;
// A server's error can carry a whole response body; the state shows the start.
constexpr int kErrorTextLimit = 300;

// A text of exactly 300 characters stays whole; one of 301 becomes its first 300 and an ellipsis.
QString elidedError(const QString &text)
{
    return text.size() > kErrorTextLimit ? text.left(kErrorTextLimit) + QStringLiteral("…") : text;
}

// A row with a fixed height, the content centred in it.
QWidget *centredRow(QWidget *parent, QWidget *content, int above, int below)
{
    auto *row = new QWidget(parent);
    auto *layout = kit::rowLayout(row, { 0, above, 0, below }, 8);
    layout->addStretch(1);
    // Null content is allowed and leaves an empty row with just its margins.
    if (content)
        layout->addWidget(content);
    layout->addStretch(1);
    return row;
}

QWidget *spacerRow(QWidget *parent, int height)
{
    auto *row = new QWidget(parent);
    auto *layout = kit::columnLayout(row, { 0, 0, 0, 0 });
    layout->addSpacerItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed));
    return row;
}

// Three bubble outlines while a conversation first loads.
class DefaultSkeleton : public QWidget
{
public:
    using QWidget::QWidget;
    // Copied from the view's options, so the outlines keep to the same column width as the list.
    // Empty means no limit.
    std::optional<int> maxWidth;

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withOpacity(AppTheme::txtSecondary(), 0.10));
        // 16 pixels stay free on each side. At width 400 the column is 368 wide and starts at 16;
        // with maxWidth 300 it is 300 wide and starts at 50.
        int available = width() - 32;
        if (maxWidth)
            available = std::min(available, *maxWidth);
        const int left = (width() - available) / 2;
        for (int i = 0; i < 3; ++i) {
            // Even outlines sit to the right and odd ones to the left. In a 368-pixel column, the
            // first is inset by 60 and 16 and so is 292 wide. The step of 76 is the height of 60
            // plus a gap of 16.
            const int insetLeft = i % 2 == 0 ? 60 : 0;
            const int insetRight = i % 2 == 0 ? 16 : 60;
            const QRectF bubble(left + insetLeft, 16 + i * 76, available - insetLeft - insetRight, 60);
            painter.drawRoundedRect(bubble, 18, 18);
        }
    }
};

// Guesses a height from the text length alone. With width 352 a line holds 40 characters, so 620
// characters give 15 + 2 + 1 = 18 lines, and a user message gets 18 * 24 + 32 = 464 pixels. The
// lower bound of 1 on perLine prevents a division by zero in a very narrow view.
int defaultMessageEstimate(const QString &text, bool isUser, int width)
{
    // About 8 px per character at 16 px; a line is 24 (user) or 25 px high;
    // a paragraph break about every 300 characters. Counting the real line
    // breaks would read every character of every message at open.
    const int perLine = std::max(1, (width - 32) / 8);
    const int lines = int(text.size()) / perLine + int(text.size()) / 300 + 1;
    return lines * (isUser ? 24 : 25) + 32;
}

// The sender's id, one of the parts of a message's key in reloadEntries(). It is empty when the
// metadata has none.
QString keyText(const ConversationMessage &message)
{
    return message.metadata.value(QStringLiteral("fromId")).toString();
}

// A draft reply's card; a cell without a snapshot draws nothing.
QWidget *approvalCard(QWidget *parent, const HitlInterruptCell &cell, const std::function<void(HitlAction)> &answer)
{
    const QVariant value = cell.data.value(QStringLiteral("snapshot"));
    // The type is compared exactly, because value() on a variant of some other type would yield a
    // default snapshot and so a card about nothing.
    if (value.metaType() != QMetaType::fromType<PendingActionSnapshot>())
        return nullptr;
    return new DmReplyHitlCard(
        value.value<PendingActionSnapshot>(), [answer] { answer(HitlAction::approve); },
        [answer] { answer(HitlAction::reject); }, cell.data.value(QStringLiteral("dimmed")).toBool(), parent);
}

// The parameters are values and QPointers because a coroutine keeps copies of them in its frame.
// The view, the source and the card can all go away while the answer is under way, and references
// would then dangle.
QCoro::Task<void> answerApproval(
    QPointer<ConversationDataSource> source, QString cellId, HitlAction action, QPointer<QWidget> card)
{
    if (!source)
        co_return;
    std::optional<ConversationView::FailureText> failure;
    try {
        co_await source->handleHitlAction(cellId, action);
    } catch (const std::exception &error) {
        // The text is made inside the handler, while the exception still exists, and shown after
        // it.
        failure = ConversationView::approvalFailureText(action, &error);
    }
    // A card recycled or closed meanwhile has nobody to tell.
    if (failure && card)
        showError(card, failure->title, failure->message);
}

} // namespace

// The rows the list shows, read live from the source: a chat's transcript
// directly (so a streamed token touches one row), a thread's merged entries
// from a copy taken on each change.
class ConversationView::Rows final : public TranscriptRowModel
{
public:
    explicit Rows(ConversationView *view)
        : m_view(view)
    { }

    // These flags decide how list rows map to entries. syncFrameRows() is the one place that flips
    // them, and it tells the list about each flip.
    bool top = false;
    bool loadingOlder = false;
    bool snapshot = false;
    bool setup = false;
    // What the two rows were built from: a changed value builds them again.
    std::optional<ScreenSnapshot> snapshotShown;
    std::optional<SetupSessionContext> setupShown;
    bool polling = false;
    QString pollingText;
    bool error = false;
    QString errorText;
    // Counted in messages, not list rows; -1 when no message carries the status.
    int statusIndex = -1; // the message row that shows the status line
    std::optional<QString> status;

    // Set once in the constructor, and it selects the mode. When it is not null, the four lists
    // below stay empty and rows are read straight from the transcript.
    const Transcript *transcript = nullptr;
    QList<ConversationMessage> messages;
    QList<HitlInterruptCell> cells;
    QList<TranscriptEntry> entries;
    QList<Key> entryKeys;

    // The offset between an entry and its list row. With the top and setup rows present but no
    // snapshot it is 2, so entry 0 is list row 2.
    int leading() const { return int(top) + int(snapshot) + int(setup); }
    int entryCount() const { return transcript ? transcript->size() : int(entries.size()); }
    int messageCount() const { return transcript ? transcript->size() : int(messages.size()); }

    int rowCount() const override { return leading() + entryCount() + int(polling) + int(error); }

    // Peels off one section at a time, leaving the row relative to the next section. With top,
    // setup, three entries and polling, row 4 becomes 3 after top and 2 after setup, so it is
    // entry 2; row 5 ends up at 0 after the entries and is the polling row. A row past the end
    // comes out as error, so callers must stay below rowCount().
    RowKind kindAt(int row) const
    {
        if (top && row == 0)
            return loadingOlder ? RowKind::loadingOlder : RowKind::topSpacer;
        row -= int(top);
        if (snapshot && row == 0)
            return RowKind::snapshot;
        row -= int(snapshot);
        if (setup && row == 0)
            return RowKind::setup;
        row -= int(setup);
        if (row < entryCount())
            return entryAt(row).isMessage() ? RowKind::message : RowKind::cell;
        row -= entryCount();
        return polling && row == 0 ? RowKind::polling : RowKind::error;
    }

    TranscriptEntry entryAt(int entry) const
    {
        // A transcript has messages and no cells, so the entry and the message share one index.
        if (transcript)
            return TranscriptEntry { entry, -1 };
        return entries.value(entry);
    }

    // In transcript mode the message is converted anew on each call, including its JSON metadata;
    // a message without metadata is read as having an empty object. That cost is why
    // estimateHeight() does not come through here.
    ConversationMessage messageAt(int index) const
    {
        if (!transcript)
            return messages.value(index);
        const Message &message = transcript->at(index);
        return ConversationMessage { message.createdAt, message.content,
            RowMetadata::fromJson(message.metadata.value_or(QJsonObject())), message };
    }

    MessageRowContext contextFor(int index) const
    {
        MessageRowContext context { index, messageCount(), std::nullopt };
        // One message at most gets the status line; the others are built with none.
        if (index == statusIndex)
            context.statusMessage = status;
        return context;
    }

    Key rowKey(int row) const override
    {
        switch (kindAt(row)) {
        // The spacer and the loader share a key, so the top row keeps its identity when one takes
        // the place of the other.
        case RowKind::topSpacer:
        case RowKind::loadingOlder:
            return kTopKey;
        case RowKind::snapshot:
            return kSnapshotKey;
        case RowKind::setup:
            return kSetupKey;
        case RowKind::polling:
            return kPollingKey;
        case RowKind::error:
            return kErrorKey;
        case RowKind::message:
        case RowKind::cell:
            break;
        }
        const int entry = row - leading();
        return transcript ? transcript->keyAt(entry) : entryKeys.value(entry);
    }

    // The fixed numbers mirror what createRow() builds: 44 is the 20-pixel loader with 12 above
    // and below, and 36 is a text line of about 20 with 8 above and below. Keep the two in step
    // when a row's layout changes.
    int estimateHeight(int row, int width) const override
    {
        switch (kindAt(row)) {
        case RowKind::topSpacer:
            return 8;
        case RowKind::loadingOlder:
            return 44;
        case RowKind::snapshot:
        case RowKind::setup:
            return 48;
        case RowKind::polling:
            return 36;
        case RowKind::error:
            return 120;
        case RowKind::cell:
            return 160;
        case RowKind::message:
            break;
        }
        const TranscriptEntry entry = entryAt(row - leading());
        if (transcript) {
            // Two plain fields: this runs for every row of a long transcript
            // at open. A progress message (no row) is found when it is built.
            const Message &message = transcript->at(entry.messageIndex);
            return defaultMessageEstimate(message.content, message.direction == MessageDirection::OUTBOUND, width);
        }
        const ConversationMessage &message = messages[entry.messageIndex];
        return defaultMessageEstimate(message.text, message.metadata.value(QStringLiteral("outgoing")).toBool(), width);
    }

    // Can return null: when the options have no builder for the snapshot, setup or message row,
    // and when a cell carries no snapshot.
    QWidget *createRow(int row, QWidget *parent) override
    {
        const Options &options = m_view->m_options;
        switch (kindAt(row)) {
        case RowKind::topSpacer:
            return spacerRow(parent, 8);
        case RowKind::loadingOlder:
            return centredRow(parent,
                new CircularLoader(nullptr, 20, 2, AppTheme::withOpacity(AppTheme::txtSecondary(), 0.5)), 12, 12);
        case RowKind::snapshot:
            return options.snapshotRow ? options.snapshotRow(parent) : nullptr;
        case RowKind::setup:
            return options.setupRow ? options.setupRow(parent) : nullptr;
        case RowKind::polling: {
            auto *ring = new CircularLoader(nullptr, 16, 2, AppTheme::withOpacity(AppTheme::primary(), 0.6));
            auto *row = centredRow(parent, ring, 8, 8);
            auto *label = new ElegantLabel(pollingText, row);
            label->setObjectName(QStringLiteral("pollingText"));
            TextStyle style { 14, 300, 0.25, 1.4, {} };
            label->setStyle(style);
            label->setColorFunction(
                [] { return AppTheme::withOpacity(AppTheme::isDark() ? Qt::white : Qt::black, 0.5); });
            // centredRow() lays out a stretch, the ring and a stretch as items 0, 1 and 2.
            // Inserting at 2 puts the label right after the ring and before the closing stretch,
            // so the pair stays centred together.
            static_cast<QHBoxLayout *>(row->layout())->insertWidget(2, label);
            return row;
        }
        case RowKind::error: {
            if (options.errorRow)
                return options.errorRow(parent, errorText);
            auto *label = new ElegantLabel(elidedError(errorText), parent);
            label->setObjectName(QStringLiteral("conversationErrorRow"));
            label->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
            label->setColorFunction([] { return AppTheme::txtSecondary(); });
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            label->setMaxLines(6);
            label->setContentsMargins(24, 16, 24, 16);
            return label;
        }
        case RowKind::cell: {
            const HitlInterruptCell cell = cells.value(entryAt(row - leading()).cellIndex);
            // The card takes the callback in its constructor, before its own pointer is known. The
            // shared holder is filled in afterwards, and copies of the callback see it because
            // they share the same holder.
            auto holder = std::make_shared<QPointer<QWidget>>();
            // Guarded, so a callback that fires after the view is gone does nothing.
            QPointer<ConversationView> view = m_view;
            const auto answer = [view, id = cell.id, holder](HitlAction action) {
                if (view)
                    view->answer(id, action, *holder);
            };
            QWidget *card = approvalCard(parent, cell, answer);
            *holder = card;
            return card;
        }
        case RowKind::message:
            break;
        }
        const int index = entryAt(row - leading()).messageIndex;
        const MessageRowBuilder &builder = options.messageBuilder;
        if (!builder.build)
            return nullptr;
        return builder.build(parent, messageAt(index), contextFor(index));
    }

    // Returns false when the row cannot be updated in place: when it is not a message, or the
    // builder has no refresh function. Otherwise the builder's own answer counts.
    bool refreshRow(QWidget *widget, int row) override
    {
        if (kindAt(row) != RowKind::message)
            return false;
        const MessageRowBuilder &builder = m_view->m_options.messageBuilder;
        if (!builder.refresh)
            return false;
        const int index = entryAt(row - leading()).messageIndex;
        return builder.refresh(widget, messageAt(index), contextFor(index));
    }

private:
    // A plain pointer is enough because the view owns this object and outlives it.
    ConversationView *m_view;
};

ConversationView::ConversationView(
    ConversationDataSource *source, TranscriptScrollController *scrollController, Options options, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_options(std::move(options))
    , m_rows(std::make_unique<Rows>(this))
{
    // Null for a source of another kind. chat() is then null too, which keeps the top, snapshot,
    // setup and polling rows and the status line switched off.
    m_chatSource = qobject_cast<ChatServiceConversationDataSource *>(source);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    if (m_options.loadingState) {
        m_loading = m_options.loadingState;
    } else {
        auto *skeleton = new DefaultSkeleton(this);
        skeleton->maxWidth = m_options.maxContentWidth;
        m_loading = skeleton;
    }
    m_loading->setObjectName(QStringLiteral("conversationLoading"));
    m_empty = m_options.emptyState ? m_options.emptyState : new QWidget(this);
    m_empty->setObjectName(QStringLiteral("conversationEmpty"));
    if (m_options.errorState) {
        m_error = m_options.errorState;
    } else {
        auto *label = new ElegantLabel(QString(), this);
        label->setObjectName(QStringLiteral("conversationErrorText"));
        label->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
        label->setColorFunction([] { return AppTheme::txtSecondary(); });
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setMaxLines(6);
        label->setContentsMargins(24, 24, 24, 24);
        m_error = label;
    }
    // An error widget from the options keeps a name it already has, unlike the loading and empty
    // widgets, whose names are replaced above.
    m_error->setObjectName(
        m_error->objectName().isEmpty() ? QStringLiteral("conversationError") : m_error->objectName());

    m_list = new TranscriptListView(this);
    m_list->setObjectName(QStringLiteral("conversationTranscript"));
    m_list->setMaxContentWidth(m_options.maxContentWidth);
    m_list->setContentPadding(QMargins(16, 16, 16, m_options.bottomPadding.value_or(kDefaultBottomPadding)));
    m_list->setScrollController(scrollController);

    for (QWidget *page : { m_loading, m_empty, m_error, static_cast<QWidget *>(m_list) })
        m_stack->addWidget(page);

    // A source with a transcript sends its own row changes, wired below. For one without,
    // reloadEntries() works out the differences.
    m_rows->transcript = source ? source->transcript() : nullptr;
    if (source) {
        connect(source, &ConversationDataSource::changed, this, &ConversationView::onChanged);
        if (m_rows->transcript) {
            connect(source, &ConversationDataSource::rowsInserted, this,
                [this](int first, int count) { m_list->rowsInserted(m_rows->leading() + first, count); });
            // Removal can leave statusIndex pointing at a different message or past the end. With
            // five messages and the status on index 4, removing from index 3 resets it to -1, and
            // the next syncFrameRows() puts the status on the new last message.
            connect(source, &ConversationDataSource::rowsRemoved, this, [this](int first, int count) {
                if (m_rows->statusIndex >= first)
                    m_rows->statusIndex = -1;
                m_list->rowsRemoved(m_rows->leading() + first, count);
            });
            connect(source, &ConversationDataSource::rowRevised, this,
                [this](int row) { m_list->rowChanged(m_rows->leading() + row); });
            connect(source, &ConversationDataSource::rowsReset, this, [this] {
                m_rows->statusIndex = -1;
                m_list->resetRows();
            });
        } else {
            // A source that names the revised row (a streamed or edited
            // message) costs one row, not a pass over the whole list.
            connect(source, &ConversationDataSource::rowRevised, this, &ConversationView::onRowRevised);
        }
    }
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &ConversationView::onLifecycle);

    if (!m_rows->transcript)
        reloadEntries();
    // The rows are complete before the list gets the model. Until setModel() these calls send no
    // row changes, so the list starts from the finished state and nothing is counted twice.
    syncFrameRows();
    m_list->setModel(m_rows.get());
    updateShown();

    // Waits for the event loop, so the first load starts after the constructor has returned. With
    // this as the context object the call is dropped if the view is destroyed first, and the
    // source is checked again because it can go on its own.
    QTimer::singleShot(0, this, [this] {
        if (m_source)
            detachTask(m_source->initialLoad(), this, "conversation first load");
    });
}

// Members are destroyed before the QWidget base deletes its children, so without the explicit
// delete the list would outlive m_rows.
ConversationView::~ConversationView()
{
    // The list reads the rows while it goes; it must go first.
    delete m_list;
    m_list = nullptr;
}

ChatService *ConversationView::chat() const
{
    return m_chatSource ? m_chatSource->service() : nullptr;
}

void ConversationView::setScrollController(TranscriptScrollController *controller)
{
    m_list->setScrollController(controller);
}

// Also stored in the options, because keepClearOfComposer() compares against that value. An empty
// padding brings back the default bottom margin; the other three margins stay as they are.
void ConversationView::setBottomPadding(std::optional<int> padding)
{
    m_options.bottomPadding = padding;
    QMargins margins = m_list->contentPadding();
    margins.setBottom(padding.value_or(kDefaultBottomPadding));
    m_list->setContentPadding(margins);
}

// Replaces any composer followed before. The metrics may be null, in which case the padding is the
// value of otherwise, and an empty otherwise means the default.
void ConversationView::followComposer(FloatingComposerMetrics *metrics, std::optional<int> otherwise)
{
    if (m_composerMetrics)
        disconnect(m_composerMetrics, nullptr, this, nullptr);
    m_composerMetrics = metrics;
    m_roomBesideComposer = otherwise;
    m_followsComposer = true;
    if (metrics)
        connect(metrics, &FloatingComposerMetrics::heightChanged, this, &ConversationView::keepClearOfComposer);
    keepClearOfComposer();
}

void ConversationView::keepClearOfComposer()
{
    if (!m_followsComposer)
        return;
    const double height = m_composerMetrics ? m_composerMetrics->height() : 0.0;
    // In a compact layout with a visible composer, a height of 72.6 is cut to 72 and gives 112
    // pixels of room. In an expanded layout, or while the height is 0, the fallback from
    // followComposer() applies.
    const std::optional<int> room = !ResponsiveUtils::isExpanded(this) && height > 0
        ? std::optional<int>(int(height) + 40)
        : m_roomBesideComposer;
    // This runs on each resize, so an unchanged value must not reach the list again.
    if (room != m_options.bottomPadding)
        setBottomPadding(room);
}

void ConversationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout follows the window's width.
    keepClearOfComposer();
}

void ConversationView::setMaxContentWidth(std::optional<int> width)
{
    m_options.maxContentWidth = width;
    m_list->setMaxContentWidth(width);
    // DefaultSkeleton has no Q_OBJECT, so qobject_cast cannot find it. A loading widget from the
    // options fails the cast and is left alone.
    if (auto *skeleton = dynamic_cast<DefaultSkeleton *>(m_loading))
        skeleton->maxWidth = width;
}

int ConversationView::rowCount() const
{
    return m_rows->rowCount();
}

ConversationView::RowKind ConversationView::rowKind(int row) const
{
    return m_rows->kindAt(row);
}

// Meant for message and cell rows; for a row above the entries the index would be negative.
TranscriptEntry ConversationView::entryAt(int row) const
{
    return m_rows->entryAt(row - m_rows->leading());
}

// The order matters. The polling and error rows are placed after the entries, so the entries must
// be up to date first, and updateShown() then needs the final counts.
void ConversationView::onChanged()
{
    if (!m_source)
        return;
    if (!m_rows->transcript)
        reloadEntries();
    syncFrameRows();
    updateShown();
}

// Takes the messages again but keeps the entries and keys, so the revision must not add, remove or
// reorder messages; those changes go through onChanged().
void ConversationView::onRowRevised(int messageIndex)
{
    Rows &rows = *m_rows;
    rows.messages = m_source->messages();
    if (rows.cells.isEmpty()) {
        m_list->rowChanged(rows.leading() + messageIndex);
        return;
    }
    // With cells in between, an entry's index is no longer its message's index: one cell between
    // messages 0 and 1 moves message 1 to entry 2.
    for (int i = 0; i < rows.entries.size(); ++i)
        if (rows.entries[i].messageIndex == messageIndex)
            m_list->rowChanged(rows.leading() + i);
}

// Builds the new copy in local variables, compares it with the stored one, stores it, and then
// tells the list the smallest change that fits: rows added on top, rows added at the end, single
// rows changed, or a reset. The comparison needs the old lists, so it has to come before the
// moves.
void ConversationView::reloadEntries()
{
    Rows &rows = *m_rows;
    QList<ConversationMessage> messages = m_source ? m_source->messages() : QList<ConversationMessage>();
    QList<HitlInterruptCell> cells = m_source ? m_source->hitlCells() : QList<HitlInterruptCell>();
    QList<TranscriptEntry> entries;
    if (cells.isEmpty()) {
        // No cells: the messages as they are, with nothing to compare.
        entries.reserve(messages.size());
        for (int i = 0; i < messages.size(); ++i)
            entries.append(TranscriptEntry { i, -1 });
    } else {
        QList<QDateTime> messageTimes;
        QList<QDateTime> cellTimes;
        messageTimes.reserve(messages.size());
        for (const ConversationMessage &message : messages)
            messageTimes.append(message.createdAt);
        for (const HitlInterruptCell &cell : cells)
            cellTimes.append(cell.createdAt);
        // The times are passed in the order of the two lists, because each entry that comes back
        // holds an index into one of them.
        entries = mergeTranscriptEntries(messageTimes, cellTimes);
    }

    // Keys from what a row shows, so a refetch of the same thread keeps them
    // (and with them the scroll anchor). Rows that look the same are told
    // apart by their count among their equals.
    QList<Key> keys;
    // Counts how often each unadjusted key has come up in this pass.
    QHash<Key, int> seen;
    keys.reserve(entries.size());
    for (const TranscriptEntry &entry : entries) {
        Key key = 0;
        if (entry.isMessage()) {
            const ConversationMessage &message = messages[entry.messageIndex];
            // Hashes the time, the first 32 characters, the full length and the sender, with a
            // fixed seed so that a refetch gives the same result. An edit that keeps the length
            // and the first 32 characters keeps the key, and is caught by the text comparison
            // further down.
            key = (qHashMulti(0, message.createdAt.toMSecsSinceEpoch(), QStringView(message.text).left(32),
                       message.text.size(), keyText(message))
                      & (kCellBit - 1))
                | kThreadBit;
        } else {
            // A cell's key depends on its id alone, so a new snapshot or dimming keeps the key and
            // counts as a change to the same row.
            key = (qHash(cells[entry.cellIndex].id, 0) & (kCellBit - 1)) | kThreadBit | kCellBit;
        }
        int &count = seen[key];
        // Of three equal rows, the first keeps its key, the second adds the constant once and the
        // third adds it twice. The sum is cut to 60 bits and the two marker bits are put back, so
        // the key stays in its own range.
        if (count++ > 0)
            key = ((key + Key(count - 1) * 0x9E3779B97F4A7C15ull) & (kCellBit - 1)) | (key & (kThreadBit | kCellBit));
        keys.append(key);
    }

    // A copy, because rows.entryKeys is overwritten before the old size is needed for an append.
    const QList<Key> oldKeys = rows.entryKeys;
    const bool sameRows = keys == oldKeys;
    // A page of older rows on top, or new rows at the end, keep every row
    // built so far; anything else is a reset (keys still hold the anchor).
    const qsizetype grown = keys.size() - oldKeys.size();
    // With old keys a, b and new keys x, a, b, grown is 1 and the old keys match from offset 1, so
    // one row was added on top. With a, b, x they match from the start, which is an append.
    // Testing grown first keeps the offset within the new list. A first load has no old keys and
    // becomes a reset.
    const bool prepended
        = !oldKeys.isEmpty() && grown > 0 && std::equal(oldKeys.cbegin(), oldKeys.cend(), keys.cbegin() + grown);
    const bool appended
        = !oldKeys.isEmpty() && grown > 0 && std::equal(oldKeys.cbegin(), oldKeys.cend(), keys.cbegin());
    QList<int> changedRows;
    if (sameRows) {
        for (int i = 0; i < entries.size(); ++i) {
            const TranscriptEntry &entry = entries[i];
            if (entry.isMessage()) {
                const ConversationMessage &now = messages[entry.messageIndex];
                // Equal keys have equal marker bits, so entry i was a message before as well and
                // its old index is valid. The same holds for the cells below.
                const ConversationMessage &before = rows.messages[rows.entries[i].messageIndex];
                if (now.text != before.text || now.metadata.toMap() != before.metadata.toMap())
                    changedRows.append(i);
            } else {
                // Cells are small and few: a changed snapshot or dim rebuilds the card.
                const HitlInterruptCell &now = cells[entry.cellIndex];
                const HitlInterruptCell &before = rows.cells[rows.entries[i].cellIndex];
                // Snapshots are compared through their JSON form; a cell without one counts as an
                // empty object.
                const auto snapshotOf = [](const HitlInterruptCell &cell) {
                    const QVariant value = cell.data.value(QStringLiteral("snapshot"));
                    return value.metaType() == QMetaType::fromType<PendingActionSnapshot>()
                        ? value.value<PendingActionSnapshot>().toJson()
                        : QJsonObject();
                };
                if (now.data.value(QStringLiteral("dimmed")) != before.data.value(QStringLiteral("dimmed"))
                    || snapshotOf(now) != snapshotOf(before))
                    changedRows.append(i);
            }
        }
    }
    rows.messages = std::move(messages);
    rows.cells = std::move(cells);
    rows.entries = std::move(entries);
    rows.entryKeys = std::move(keys);
    // True during construction, before setModel(). The list reads the stored rows when it gets the
    // model, so there is nothing to announce.
    if (m_list->model() != m_rows.get())
        return;
    if (prepended) {
        m_list->rowsInserted(rows.leading(), int(grown));
        return;
    }
    if (appended) {
        m_list->rowsInserted(rows.leading() + int(oldKeys.size()), int(grown));
        return;
    }
    if (!sameRows) {
        m_list->resetRows();
        return;
    }
    for (const int entry : std::as_const(changedRows))
        m_list->rowChanged(rows.leading() + entry);
}

// Works from the top row down, so each position is computed from flags that are already up to
// date. It can run at any time, since rows that have not changed send nothing to the list.
void ConversationView::syncFrameRows()
{
    Rows &rows = *m_rows;
    // False until the constructor has set the model; the flags and texts are then updated
    // silently.
    const bool live = m_list->model() == m_rows.get();
    // The top row exists as long as older messages are loading or can be loaded: a loader in the
    // first case, a small spacer in the second.
    const bool wantTop = chat() && (chat()->isLoadingOlder() || chat()->hasMoreMessages());
    const bool wantLoadingOlder = chat() && chat()->isLoadingOlder();
    const std::optional<ScreenSnapshot> snapshot = chat() ? chat()->screenSnapshot() : std::nullopt;
    const std::optional<SetupSessionContext> setup = chat() ? chat()->setupSessionContext() : std::nullopt;
    const bool wantSnapshot = snapshot.has_value();
    const bool wantSetup = setup.has_value();
    const std::optional<QString> pollingStatus = chat() ? chat()->pollingStatus() : std::nullopt;

    // Each row added or removed is announced on its own, so the list's rows
    // match the model's at every step.
    const auto toggle = [&](bool &present, bool want, int row) {
        if (present == want)
            return;
        // The flag flips before the list is told, because the row count and the keys the list
        // reads are derived from it.
        present = want;
        if (!live)
            return;
        if (want)
            m_list->rowsInserted(row, 1);
        else
            m_list->rowsRemoved(row, 1);
    };
    const bool wasLoadingOlder = rows.loadingOlder;
    // Set before the top row is toggled, since kindAt() uses it to choose between the loader and
    // the spacer for a row that is just being inserted.
    rows.loadingOlder = wantLoadingOlder;
    if (rows.top != wantTop) {
        toggle(rows.top, wantTop, 0);
    } else if (rows.top && wasLoadingOlder != wantLoadingOlder && live) {
        m_list->rowChanged(0);
    }
    // Compared before the stored values are replaced. A row counts as revised only if it was there
    // already and stays; one that has just appeared is built from the new value anyway.
    const bool snapshotRevised = rows.snapshot && wantSnapshot && rows.snapshotShown != snapshot;
    const bool setupRevised = rows.setup && wantSetup && rows.setupShown != setup;
    rows.snapshotShown = snapshot;
    rows.setupShown = setup;
    toggle(rows.snapshot, wantSnapshot, int(rows.top));
    toggle(rows.setup, wantSetup, int(rows.top) + int(rows.snapshot));
    // Sent after both toggles, when the positions of the two rows are final.
    if (live && snapshotRevised)
        m_list->rowChanged(int(rows.top));
    if (live && setupRevised)
        m_list->rowChanged(int(rows.top) + int(rows.snapshot));
    const int pollingRow = rows.leading() + rows.entryCount();
    if (rows.polling != pollingStatus.has_value()) {
        // The text is stored before the row is announced, so a row built during the insertion
        // already shows it.
        rows.pollingText = pollingStatus.value_or(QString());
        toggle(rows.polling, pollingStatus.has_value(), pollingRow);
    } else if (rows.polling && rows.pollingText != *pollingStatus) {
        rows.pollingText = *pollingStatus;
        if (live)
            m_list->rowChanged(pollingRow);
    }

    // An error with messages on screen goes below them instead of over them.
    const std::optional<QString> error = m_source ? m_source->errorMessage() : std::nullopt;
    // With nothing in the list the error gets the whole page from updateShown() instead. While the
    // source is loading, neither place shows it.
    const bool hasRows = rows.messageCount() > 0 || !rows.cells.isEmpty();
    const bool wantError = error && hasRows && !(m_source && m_source->isLoading());
    const int errorRow = rows.leading() + rows.entryCount() + int(rows.polling);
    if (rows.error != wantError) {
        rows.errorText = error.value_or(QString());
        toggle(rows.error, wantError, errorRow);
    } else if (rows.error && rows.errorText != *error) {
        rows.errorText = *error;
        if (live)
            m_list->rowChanged(errorRow);
    }

    // The status line belongs to the last message of a chat only.
    const int lastIndex = chat() ? rows.messageCount() - 1 : -1;
    const std::optional<QString> status = chat() && lastIndex >= 0 ? chat()->workflowStatus() : std::nullopt;
    // When a sixth message arrives, the index moves from 4 to 5: the row of message 4 is refreshed
    // to drop the status and the row of message 5 to show it. If just the text changes, the index
    // stays and one row is refreshed.
    if (lastIndex != rows.statusIndex || status != rows.status) {
        const int before = rows.statusIndex;
        rows.statusIndex = lastIndex;
        rows.status = status;
        if (live) {
            // The old index may no longer exist after the messages have changed, so it is checked
            // against the current count.
            if (before >= 0 && before < rows.messageCount() && before != lastIndex)
                m_list->rowChanged(rows.leading() + before);
            if (lastIndex >= 0)
                m_list->rowChanged(rows.leading() + lastIndex);
        }
    }
}

// Loading wins over everything, even over messages already there. With any message or cell the
// list is shown, and an error then appears as its last row; the error and empty pages are for a
// conversation with no rows of its own.
void ConversationView::updateShown()
{
    Shown next = Shown::transcript;
    const std::optional<QString> error = m_source ? m_source->errorMessage() : std::nullopt;
    if (m_source && m_source->isLoading())
        next = Shown::loading;
    else if (m_rows->messageCount() == 0 && m_rows->cells.isEmpty())
        next = error ? Shown::error : Shown::empty;
    // The cast holds because m_error is an ElegantLabel whenever the options bring no error
    // widget. A widget from the options gets no text from here. Shown::error is chosen only when
    // an error exists, so it can be dereferenced.
    if (next == Shown::error && !m_options.errorState)
        static_cast<ElegantLabel *>(m_error)->setText(elidedError(*error));
    m_shown = next;
    QWidget *page = next == Shown::loading ? m_loading
        : next == Shown::empty             ? m_empty
        : next == Shown::error             ? m_error
                                           : static_cast<QWidget *>(m_list);
    if (m_stack->currentWidget() != page)
        m_stack->setCurrentWidget(page);
}

void ConversationView::onLifecycle(AppLifecycleState state)
{
    if (state != AppLifecycleState::resumed)
        return;
    // A thread changes outside the app (the contact writes back); a chat is
    // reloaded by its screen on its own rules.
    auto *thread = qobject_cast<MessagingThreadConversationDataSource *>(m_source.data());
    // Also covers a source that has been destroyed, since the cast of a null pointer is null.
    if (!thread)
        return;
    detachTask(thread->refresh(), this, "thread refresh on resume");
    if (PendingActionsForThreadService *drafts = thread->pendingActions())
        detachTask(drafts->refresh(), this, "thread drafts refresh on resume");
}

// The source goes in as a QPointer copy and the id is moved in, so the detached coroutine depends
// on nothing inside the view while it waits.
void ConversationView::answer(QString cellId, HitlAction action, QPointer<QWidget> card)
{
    detachTask(answerApproval(m_source, std::move(cellId), action, std::move(card)), this, "approval answer");
}

ConversationView::FailureText ConversationView::approvalFailureText(HitlAction action, const std::exception *error)
{
    const QString retry = QStringLiteral("Please try again in a moment.");
    // A null error is fine: the cast yields null and the general title is used. An API error
    // brings its own message as the title, and its outcome selects the advice below it; an unknown
    // or missing outcome keeps the advice to try again.
    if (const auto *api = dynamic_cast<const PendingActionApiError *>(error)) {
        const QString outcome = api->outcome().value_or(QString());
        QString message = retry;
        if (outcome == QLatin1String("requires_template_picker"))
            message = QStringLiteral("Send a WhatsApp template to reopen the conversation.");
        else if (outcome == QLatin1String("window_closed"))
            message = QStringLiteral("The 24-hour reply window has closed on this thread.");
        else if (outcome == QLatin1String("pa_not_pending"))
            message = QStringLiteral("This draft was already handled — refresh to see the latest.");
        return { api->message(), message };
    }
    return { action == HitlAction::approve ? QStringLiteral("Could not approve the draft")
                                           : QStringLiteral("Could not decline the draft"),
        retry };
}
