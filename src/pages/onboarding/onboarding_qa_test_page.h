#pragma once

#include <QString>
#include <QWidget>

class OnboardingQACard;

// A developer preview of the onboarding question card on a plain page, at
// "/onboarding/qa-test": the step and substep come from the query.
class OnboardingQATestPage : public QWidget
{
    Q_OBJECT
public:
    OnboardingQATestPage(QString stepId = QStringLiteral("research"),
        QString substepId = QStringLiteral("personal_background"), QWidget *parent = nullptr);

    OnboardingQACard *card() const { return m_card; }
    // "Testing stepId="research" / substepId="personal_background"".
    static QString testingLine(const QString &stepId, const QString &substepId);

private:
    OnboardingQACard *m_card;
};
