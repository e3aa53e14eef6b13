#pragma once

#include "models/message.h"
#include "widgets/chat/cards/strategy_draft_v2_sheet.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CardStateStore;
class ChatService;
class DioClient;
class StrategyDraftRatificationCardV3;

// The pending strategy draft interrupt of a setup conversation: shows the
// ratification card (first version) or the sheet (second version), and owns
// the two answers, "Lock it in" (finalize) and "Tweak something" (refine).
// The busy flag and what the child shows live in the view's state store,
// so a rebuilt card neither loses an edit nor answers twice.
class StrategyDraftCardMessage : public QWidget
{
    Q_OBJECT
public:
    struct State
    {
        bool busy = false;
        std::shared_ptr<QSet<int>> expanded = std::make_shared<QSet<int>>();
        std::shared_ptr<StrategyDraftV2Sheet::State> sheet = std::make_shared<StrategyDraftV2Sheet::State>();
    };

    // Asks the user what to change; none when cancelled or left blank.
    using RefinePrompt = std::function<QCoro::Task<std::optional<QString>>(QWidget *context)>;

    // Without a store the card keeps its state for its own life only; the
    // sheet's cadence picks go over `http`.
    StrategyDraftCardMessage(Message message, ChatService *chatService, DioClient *http = nullptr,
        CardStateStore *store = nullptr, QWidget *parent = nullptr);

    bool isBusy() const { return m_state->busy; }
    // Why nothing could be drawn ("no payload", "invalid payload"), if so.
    std::optional<QString> fallbackReason() const { return m_fallbackReason; }
    QWidget *child() const { return m_child; }

    void setRefinePrompt(RefinePrompt prompt) { m_refinePrompt = std::move(prompt); }

    // The shared dialog: "What should I change?" with a 3 to 6 line field.
    static QCoro::Task<std::optional<QString>> promptForRefinementNote(QWidget *context);

    QCoro::Task<void> handleFinalize(std::optional<QString> name, std::optional<QString> narrative);
    QCoro::Task<void> handleRefine();

private:
    void setBusy(bool busy);
    bool mayAnswer() const;
    static void settle(const std::weak_ptr<State> &state, const QPointer<StrategyDraftCardMessage> &self);

    Message m_message;
    QPointer<ChatService> m_chat;
    // The conversation the card was built in: it answers into no other.
    std::optional<QString> m_builtFor;
    std::shared_ptr<State> m_state;
    std::optional<QString> m_fallbackReason;
    QWidget *m_child = nullptr;
    StrategyDraftRatificationCardV3 *m_card = nullptr;
    StrategyDraftV2Sheet *m_sheet = nullptr;
    RefinePrompt m_refinePrompt;
};
