#pragma once

#include "models/strategy.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class ElegantCard;
class PrimaryButton;
class TextActionButton;

// A draft strategy at the top of its page: the play, its scope, when the
// assistant would check in, and "Accept and run this" / "Skip for now". The
// card only calls back; the page starts the strategy and reports how it went.
class StrategyProposalCard : public QWidget
{
    Q_OBJECT
public:
    using AcceptAction = std::function<QCoro::Task<void>()>;

    StrategyProposalCard(
        Strategy strategy, AcceptAction onAccept, std::function<void()> onSkip, bool canAct, QWidget *parent = nullptr);

    void setStrategy(Strategy strategy);

    // Runs onAccept once at a time; a failure clears the busy state and is
    // rethrown to an awaiting caller. The button runs it through a wrapper
    // that logs the failure, since nothing awaits a click.
    QCoro::Task<void> acceptDraft();
    bool isBusy() const { return m_busy; }

    static QString humanise(qint64 minutes);
    static QString pluralise(qsizetype n, const QString &singular, const QString &plural);
    // The check-in lines, in order; empty when there is nothing to say.
    static QStringList cadenceLines(const Strategy &strategy);

    PrimaryButton *acceptButton() const { return m_accept; }
    TextActionButton *skipButton() const { return m_skip; }

private:
    void rebuild();
    void refreshButtons();
    QCoro::Task<void> acceptFromButton();

    Strategy m_strategy;
    AcceptAction m_onAccept;
    std::function<void()> m_onSkip;
    bool m_canAct;
    bool m_busy = false;
    ElegantCard *m_card;
    QWidget *m_content = nullptr;
    PrimaryButton *m_accept = nullptr;
    TextActionButton *m_skip = nullptr;
};
