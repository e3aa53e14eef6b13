#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class ChoiceCard;
class VerticalOnboardingProvider;

// "/post-auth-choice": the new setup walk (welcome, then the walker) or the
// existing flow, which continues to the route in "intended".
class FlowChoicePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kDefaultIntended[] = "/dashboard";

    // `intended` is the route's query parameter; absent or empty goes to
    // "/dashboard".
    FlowChoicePage(VerticalOnboardingProvider *vertical, QString intended, QWidget *parent = nullptr);

    QString intended() const { return m_intended; }
    ChoiceCard *newFlowCard() const { return m_newFlow; }
    ChoiceCard *existingFlowCard() const { return m_existing; }

private:
    QCoro::Task<void> startNewFlow();

    QPointer<VerticalOnboardingProvider> m_vertical;
    QString m_intended;
    ChoiceCard *m_newFlow = nullptr;
    ChoiceCard *m_existing = nullptr;
};
