#pragma once

#include "models/message.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ChatResumeEvent;
class ChatService;

// The chat's answers to the cards the assistant stops at: approve, reject,
// a question card's answer, a strategy draft committed or refined. It keeps
// what was answered here until the server's record says so, and reads cards
// out of loaded messages (pending, expired, or resolved here already).
//
// Owned by its ChatService, whose turn machinery it drives; after an await
// it touches nothing once the service is gone or disposed.
class InterruptResponder
{
public:
    explicit InterruptResponder(ChatService &chat)
        : m_chat(chat)
    { }

    // Cards of the list as the transcript shows them: an answer given here
    // stays until the server's record replaces it; a card pending for over
    // an hour reads as expired.
    QList<Message> process(const QList<Message> &list);
    // A conversation opened anew: answers given to another are no longer shown.
    void forgetLocalResolutions() { m_localResolutions.clear(); }

    QCoro::Task<bool> respond(QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent);
    QCoro::Task<bool> answerQuestion(QString interruptId, QStringList selectedValues, std::optional<QString> freeText,
        std::optional<bool> confirmed);
    QCoro::Task<bool> finalizeStrategyDraft(
        QString interruptId, std::optional<QString> name, std::optional<QString> narrative);
    QCoro::Task<bool> refineStrategyDraft(QString interruptId, QString instructions);

private:
    QCoro::Task<bool> sendToApi(
        QString command, QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> resumeEvent);
    void recordLocalResolution(
        const QString &interruptId, const QString &action, const std::shared_ptr<const ChatResumeEvent> &resumeEvent);

    ChatService &m_chat;
    QSet<QString> m_committedStrategyDrafts; // commits already accepted, so a retry only resumes
    QHash<QString, QJsonObject> m_localResolutions;
};
