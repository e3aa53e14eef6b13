#pragma once

#include "services/chat/conversation_data_source.h"
#include "widgets/transcript/transcript_entries.h"
#include "widgets/transcript/transcript_row_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ChatService;
class FloatingComposerMetrics;
class QStackedLayout;
class Transcript;
class TranscriptListView;
class TranscriptScrollController;
enum class AppLifecycleState;

// What a message row is told besides its message.
struct MessageRowContext
{
    int index = 0; // position in the source's messages
    int total = 0; // number of messages
    std::optional<QString> statusMessage; // the chat's status line, last row only
};

// Draws one message row; until it is built the row's height is guessed
// from its text. The refresh, when given, updates a built row in place (a
// streamed reply) and returns false when it cannot.
struct MessageRowBuilder
{
    std::function<QWidget *(QWidget *parent, const ConversationMessage &message, const MessageRowContext &context)>
        build;
    std::function<bool(QWidget *row, const ConversationMessage &message, const MessageRowContext &context)> refresh;
};

// Builds the snapshot and set-up rows, which need the chat's row kit the
// view does not know; nullptr draws nothing.
using ConversationRowFactory = std::function<QWidget *(QWidget *parent)>;
using ErrorRowFactory = std::function<QWidget *(QWidget *parent, const QString &error)>;

// One conversation from any data source: a skeleton while it first loads, an
// error state, an empty state, or the transcript as a virtualised list in
// which the messages (in the source's order) and the approval cells (merged
// in by time) are rows, with the rows a chat with the assistant adds around
// them (older messages loading, the screen snapshot and set-up context it
// started from, result polling). An error that comes while messages are shown
// (a dropped stream) is a row below them: the user keeps what they were
// reading. The view never owns or disposes the source.
class ConversationView : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        MessageRowBuilder messageBuilder;
        std::optional<int> maxContentWidth;
        std::optional<int> bottomPadding; // 96 when unset
        QWidget *emptyState = nullptr; // taken over
        QWidget *loadingState = nullptr; // taken over; the skeleton when null
        QWidget *errorState = nullptr; // taken over; the error text when null
        ConversationRowFactory snapshotRow;
        ConversationRowFactory setupRow;
        // The error below the messages; the error text when null. The
        // host puts its retry here as in errorState.
        ErrorRowFactory errorRow;
    };

    enum class Shown { loading, empty, error, transcript };
    enum class RowKind { topSpacer, loadingOlder, snapshot, setup, message, cell, polling, error };

    ConversationView(ConversationDataSource *source, TranscriptScrollController *scrollController, Options options,
        QWidget *parent = nullptr);
    ~ConversationView() override;

    void setScrollController(TranscriptScrollController *controller);
    void setBottomPadding(std::optional<int> padding);
    // The transcript's end keeps clear of the floating composer on narrow
    // layouts: the composer's height and 40 more while it has one, else
    // `otherwise` (also on expanded layouts, where the composer stands
    // beside the column); followed as the height and the window change.
    void followComposer(FloatingComposerMetrics *metrics, std::optional<int> otherwise);
    void setMaxContentWidth(std::optional<int> width);

    Shown shown() const { return m_shown; }
    TranscriptListView *listView() const { return m_list; }
    int rowCount() const;
    RowKind rowKind(int row) const;
    // The entry a message or cell row shows.
    TranscriptEntry entryAt(int row) const;

    // The texts an approval failure is reported with.
    struct FailureText
    {
        QString title;
        QString message;
    };
    static FailureText approvalFailureText(HitlAction action, const std::exception *error);

private:
    class Rows;
    friend class Rows;

    void resizeEvent(QResizeEvent *event) override;
    void onChanged();
    void keepClearOfComposer();
    void onLifecycle(AppLifecycleState state);
    void syncFrameRows();
    void reloadEntries();
    void onRowRevised(int messageIndex);
    void updateShown();
    void answer(QString cellId, HitlAction action, QPointer<QWidget> card);

    QPointer<ConversationDataSource> m_source;
    // Set for a chat-backed source, whose service the view reads.
    QPointer<ChatServiceConversationDataSource> m_chatSource;
    ChatService *chat() const;
    Options m_options;
    std::unique_ptr<Rows> m_rows;
    QStackedLayout *m_stack = nullptr;
    TranscriptListView *m_list = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_error = nullptr;
    Shown m_shown = Shown::loading;
    QPointer<FloatingComposerMetrics> m_composerMetrics;
    std::optional<int> m_roomBesideComposer;
    bool m_followsComposer = false;
};
