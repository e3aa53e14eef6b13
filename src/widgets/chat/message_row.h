#pragma once

#include "models/message.h"

#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class ArtifactPanelController;
class ChatService;
class DioClient;
class MessageRowStateStore;
class Navigator;
class NoticeSink;
class QPainter;

// What kind of view a transcript row is.
enum class MessageRowKind {
    Empty, // progress rows and messages with nothing to draw
    UserBubble,
    AssistantBubble,
    ResolvedBar,
    InterruptCard, // a registered payload kind in the card frame
    GenericInterruptCard,
    MultiItemInterruptCard,
    QuestionCard,
    StrategyDraftCard,
};

// What rows read beyond their message: the conversation's service (answers,
// busy flags), the view's row-state store, the view itself (the layout
// width class and the context of what a click opens), the HTTP client a
// row's own reads go through (none reads nothing), the navigator a row's
// links go through (none opens nothing), the side panel a row's documents
// open in (none: they open outside) and where a row's toasts go (none: they
// are dropped). All outlive the rows.
struct MessageRowEnvironment
{
    ChatService *chat = nullptr;
    MessageRowStateStore *state = nullptr;
    QWidget *view = nullptr;
    DioClient *http = nullptr;
    Navigator *navigator = nullptr;
    ArtifactPanelController *panel = nullptr;
    NoticeSink *notices = nullptr;
};

// One transcript row, as the conversation view places it.
//
// A plain message is painted: a document laid out lazily at the row's width
// and drawn by paint(), with no widget of its own, so a transcript of 10,000
// messages costs widgets only for what is interactive. Before a row is shown
// the view asks only estimatedHeight(), which never lays anything out; once
// it is near the viewport, layout() gives its real height (free again while
// the width stays).
//
// An interactive row (an interrupt card, a user message being edited) also
// has a live widget, made by createLiveWidget() only while the row is on
// screen (or pinned, while something is in flight) and placed by the view at
// liveWidgetGeometry(). Everything the user changed in it lives in the
// MessageRowStateStore, keyed by interrupt id and payload revision or by
// message id, never in the widget: the view may destroy it when the row
// scrolls away and make it again later.
//
// Rows are immutable views of one message revision. On a revision the view
// builds a new row; when the new row has the same liveWidgetKey() it adopts
// the old row's widget (adoptLiveWidget pushes the new revision into it), so
// a card is not built again on every engine notice. A widget the view lets
// go is released with deleteLater(): a notice can arrive from inside that
// widget's own click handler.
//
// The view also: opens what linkAt() returns through MarkdownLinkRouter;
// lays a row out again when MessageRowStateStore::rowStateChanged names its
// message (an editor opened or closed); repaints visible rows when
// AttachmentImageLoader::imageReady says a picture arrived; and repaints visible
// user rows when the service's busy flags change (their edit button follows
// them at paint time).
class MessageRow
{
public:
    explicit MessageRow(Message message, MessageRowEnvironment environment = {});
    virtual ~MessageRow();
    MessageRow(const MessageRow &) = delete;
    MessageRow &operator=(const MessageRow &) = delete;

    virtual MessageRowKind kind() const = 0;
    const Message &message() const { return m_message; }

    // The height at a width from cheap measures (text length, line counts),
    // without layout. Rows off screen are only ever asked this.
    virtual qreal estimatedHeight(qreal width) const = 0;
    // Lays out at the width and returns the real height; free while the
    // width is unchanged and nothing was invalidated.
    qreal layout(qreal width);
    bool isLaidOut() const { return m_laidOutWidth >= 0; }
    qreal height() const { return m_height; }
    // A theme, zoom or state change (a toggle) must be laid out again.
    void invalidateLayout() { m_laidOutWidth = -1; }
    // How many times the row really laid out (tests and benches count it).
    int layoutCount() const { return m_layoutCount; }

    // Paints the row's painted parts with the row's top-left at the origin.
    virtual void paint(QPainter &painter, const QRectF &exposed) const = 0;
    // How the row asks the widget showing it to paint it again, when what it
    // shows changed in place at the same size (code taking its colours).
    // Set by that widget.
    void setRepaintRequest(std::function<void()> request) { m_repaintRequest = std::move(request); }

    // Pointer input in row coordinates. click returns true when the row
    // changed (a toggle, a copy state) and must be laid out and painted again.
    virtual QString linkAt(const QPointF &pos) const;
    virtual bool click(const QPointF &pos);
    virtual bool isClickableAt(const QPointF &pos) const;
    virtual QString toolTipAt(const QPointF &pos) const;

    // The live-widget part; rows without one keep the defaults.
    virtual bool wantsLiveWidget() const { return false; }
    // Equal for revisions that can keep the same widget; "" without one.
    virtual QString liveWidgetKey() const { return {}; }
    // Made by the row for the view to own (parented to the viewport).
    QWidget *createLiveWidget(QWidget *parent);
    // Takes a widget made by a row of the same key and pushes this revision.
    void adoptLiveWidget(QWidget *widget);
    // Hands the widget back; the view releases it with deleteLater().
    QWidget *releaseLiveWidget();
    QWidget *liveWidget() const { return m_liveWidget; }
    // Row coordinates, valid after layout().
    QRect liveWidgetGeometry() const { return m_liveGeometry; }
    // While true the view keeps the widget (hidden) when the row scrolls away.
    virtual bool pinsLiveWidget() const { return false; }

    // Called when this row replaces `previous`, a row of the same kind for
    // the same message (a streamed revision): takes over what it can keep,
    // so a revision costs what changed and not the whole message again.
    virtual void takeOver(MessageRow &previous);

    // What the row's body shows: "" for rows without a switching body, the
    // empty key while there is nothing to draw yet. A body that appears
    // where the empty one stood is revealed over bodyRevealMs (set from 0 to
    // 1 by the view); the row paints its body at that reveal.
    static constexpr int bodyRevealMs = 220;
    static QString emptyBodyKey() { return QStringLiteral("empty"); }
    virtual QString bodyKey() const { return {}; }
    void setBodyReveal(qreal reveal) { m_bodyReveal = reveal; }
    qreal bodyReveal() const { return m_bodyReveal; }

protected:
    const MessageRowEnvironment &environment() const { return m_environment; }

    // Real layout at the width; returns the height. Rows with a live widget
    // set liveGeometry to where it goes.
    virtual qreal doLayout(qreal width) = 0;
    virtual QWidget *makeLiveWidget(QWidget *parent);
    virtual void pushRevision(QWidget *widget);
    void setLiveGeometry(const QRect &rect) { m_liveGeometry = rect; }
    void requestRepaint() const
    {
        if (m_repaintRequest)
            m_repaintRequest();
    }

private:
    Message m_message;
    MessageRowEnvironment m_environment;
    QPointer<QWidget> m_liveWidget;
    QRect m_liveGeometry;
    qreal m_bodyReveal = 1;
    qreal m_laidOutWidth = -1;
    qreal m_height = 0;
    int m_layoutCount = 0;
    std::function<void()> m_repaintRequest;
};
