#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

class KitButtonBase;
class OnboardingQACard;
class QVBoxLayout;

// The interview host: the question-and-answer card for one onboarding step
// and substep. The research step sends the user here to answer a piece
// themselves ("/onboarding/research/interview", with the piece and the
// route to return to); the vertical prototype opens it at
// "/onboarding/vertical/qa". The card sends the answers; the page only
// offers the way on once the card is done.
class OnboardingVerticalQAPage : public QWidget
{
    Q_OBJECT

public:
    struct Target
    {
        QString stepId = QStringLiteral("research");
        QString substepId = QStringLiteral("personal_background");
        std::optional<QString> returnTo;
    };

    // The interview route's navigation extra: a map with "stepId",
    // "substepId" and "returnTo"; anything else counts as an empty map, and
    // the return route then defaults to the walker.
    static Target interviewTarget(const QVariant &extra);
    // The vertical prototype's target: no return route.
    static Target verticalTarget() { return {}; }

    explicit OnboardingVerticalQAPage(Target target, QWidget *parent = nullptr);

    const Target &target() const { return m_target; }
    QString backRoute() const;
    QString doneRoute() const;
    bool isDone() const { return m_done; }
    OnboardingQACard *card() const { return m_card; }
    // "Continue to your workspace", once the card is done; none before.
    KitButtonBase *continueButton() const { return m_continue; }

    // What the card's done report does.
    void markDone();

private:
    Target m_target;
    bool m_done = false;
    OnboardingQACard *m_card = nullptr;
    QVBoxLayout *m_column = nullptr;
    KitButtonBase *m_continue = nullptr;
};
