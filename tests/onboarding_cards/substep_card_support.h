/*
 * Records what a card commits as ordered JSON, so tests can compare both the values and the key
 * order, and builds the descriptor a card starts from.
 */
#pragma once

#include "models/onboarding/substep.h"
#include "utils/ordered_json_writer.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>

// Collects what a card reports through onCommit.
struct CommitRecorder
{
    QList<OrderedJson> results;

    std::function<void(const SubstepResult &)> sink()
    {
        // The callback points back at this recorder, so the recorder must stay in place and
        // outlive the card that holds the callback.
        return [this](const SubstepResult &result) { results.append(result.editedOutputs); };
    }

    // The keys of the last report, in their order.
    QStringList lastKeys() const
    {
        QStringList keys;
        if (results.isEmpty())
            return keys;
        for (auto it = results.last().begin(); it != results.last().end(); ++it)
            keys << QString::fromStdString(it.key());
        return keys;
    }
    // Gives an empty text when nothing was reported.
    std::string lastDump() const { return results.isEmpty() ? std::string() : results.last().dump(); }
};

inline SubstepDescriptor descriptorFor(SubstepAnswerType type, QJsonObject config = {}, QString substepId = "s1")
{
    SubstepDescriptor descriptor;
    descriptor.config = std::move(config);
    descriptor.moduleId = QStringLiteral("module-a");
    descriptor.substepId = std::move(substepId);
    descriptor.answerType = type;
    return descriptor;
}
