#pragma once

#include "models/chat_substrate_contract/strategy_draft.h"

#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class KitButtonBase;

// The card through which the user accepts or changes a first-version
// strategy draft: what it will track, how often, what it will do and why.
// It sends nothing itself; "Lock it in" and "Tweak something" call back.
// Which action rows are open lives in the state handed in, so the host's
// rebuilds keep them.
class StrategyDraftRatificationCardV3 : public QWidget
{
    Q_OBJECT
public:
    using Expanded = std::shared_ptr<QSet<int>>;

    StrategyDraftRatificationCardV3(StrategyDraftPayloadV1 payload, bool busy, std::function<void()> onFinalize,
        std::function<void()> onRefine, Expanded expanded = nullptr, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    const QSet<int> &expanded() const { return *m_expanded; }
    // Opens or closes an expandable action row.
    void toggle(int index);

private:
    void rebuildActions();

    StrategyDraftPayloadV1 m_payload;
    bool m_busy;
    std::function<void()> m_onFinalize;
    std::function<void()> m_onRefine;
    Expanded m_expanded;
    QWidget *m_actions = nullptr;
    KitButtonBase *m_refine = nullptr;
    KitButtonBase *m_finalize = nullptr;
};
