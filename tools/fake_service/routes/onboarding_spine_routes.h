#pragma once

#include "onboarding_walker_routes.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

namespace fake {
class FakeService;

// The start of a new owner's setup walk, before the research: the welcome's
// introduction, the persona, the introduction explainer, the module picker,
// a few questions answered on the walker itself and the team invites. Once
// those are done every walker route falls through to the rest of the walk.
struct SpineWalk
{
    struct Step
    {
        QString moduleId;
        QString substepId;
        QString kind; // "meta" or "module"
        QString answerType;
        QString title;
        QString description;
        QJsonObject config;
    };

    bool introductionDone = false;
    bool personaSet = false;
    QList<Step> steps;
    int position = 0;
    // Every commit body, in order, for tests to read.
    QList<QJsonObject> commits;
    OnboardingSwitches switches;

    bool finished() const { return position >= steps.size(); }
    // The walk a new owner starts with.
    static QList<Step> standardSteps();
    // `count` inline questions in a row, for a walk of hops.
    static QList<Step> inlineQuestions(int count);
};

std::shared_ptr<SpineWalk> installOnboardingSpineRoutes(FakeService &service);
} // namespace fake
