#pragma once

#include "widgets/chat/cards/content_extraction.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

struct Message;

// Which interrupt a card answers and which payload it showed. A new payload
// for the same interrupt is a new proposal, so it gets a new card state.
struct InterruptStateKey
{
    QString interruptId;
    QString payloadRevision;

    bool operator==(const InterruptStateKey &) const = default;
};
size_t qHash(const InterruptStateKey &key, size_t seed = 0);

// A digest of the metadata's "payload" ("" without one): the same JSON gives
// the same text, whatever revision of the message carried it.
QString payloadRevision(const Message &message);
InterruptStateKey interruptStateKey(const Message &message);

// What an interrupt card has in flight. Owned here, not by its widget: a
// card built again (scrolled back, a notice, a theme change) keeps the edits
// in its controller and the flags of an answer that is still on its way.
struct HitlCardState
{
    HitlPayloadController controller;
    bool busy = false; // an approve or reject is in flight
    bool connecting = false; // an in-place connection is in flight
    bool sentToAccounts = false; // connect-now sent the user to the accounts page
    bool answered = false; // the service took an answer; inert until the message is replaced
};

// The answer being put together in a question card.
struct QuestionCardState
{
    QStringList selected;
    QString freeText;
    bool submitting = false;
};

// The message editor of one user message.
struct MessageEditorState
{
    bool editing = false;
    bool submitting = false;
    QString text;
};

// The interactive state of a transcript's rows, keyed by what it belongs to
// (interrupt id and payload revision, message id, a row's named toggle). A
// view owns one per conversation; rows and live widgets read and write it
// and never keep such state themselves, so a repaint, a scroll or an engine
// notice never loses it.
class MessageRowStateStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Created on first use; shared so an answer in flight keeps its state
    // alive even when its widget is gone.
    std::shared_ptr<HitlCardState> interruptCard(const InterruptStateKey &key);
    std::shared_ptr<const HitlCardState> findInterruptCard(const InterruptStateKey &key) const;

    std::shared_ptr<QuestionCardState> questionCard(const InterruptStateKey &key);

    MessageEditorState &editor(const QString &messageId);
    const MessageEditorState *findEditor(const QString &messageId) const;

    // Expanded flags of painted toggles ("resolved:<id>", "snapshot:<module>").
    bool isExpanded(const QString &key) const { return m_expanded.value(key, false); }
    void setExpanded(const QString &key, bool expanded);
    bool toggleExpanded(const QString &key);

    // The copy button's check mark: until 1.5 s after the last copy.
    void markCopied(const QString &messageId, qint64 nowMs);
    bool isCopied(const QString &messageId, qint64 nowMs) const;

    // The found-content marker scan of a message's text, kept from one
    // revision of a streamed reply to the next.
    ContentMarkerScan &contentMarkerScan(const QString &messageId) { return m_markerScans[messageId]; }

    // Says that a row's state changed its shape (an editor opened or
    // closed); the view lays that row out again.
    void notifyRowChanged(const QString &messageId) { emit rowStateChanged(messageId); }

    // The conversation changed: nothing of the old one may act on the new.
    void clear();

signals:
    void rowStateChanged(const QString &messageId);

private:
    QHash<InterruptStateKey, std::shared_ptr<HitlCardState>> m_cards;
    QHash<InterruptStateKey, std::shared_ptr<QuestionCardState>> m_questions;
    QHash<QString, MessageEditorState> m_editors;
    QHash<QString, bool> m_expanded;
    QHash<QString, qint64> m_copiedAt;
    QHash<QString, ContentMarkerScan> m_markerScans;
};
