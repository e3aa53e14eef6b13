#include "models/onboarding/substep.h"

#include "utils/wire_words.h"

#include <array>

namespace {

constexpr std::array kAnswerTypeWords {
    WireWord { SubstepAnswerType::singleSelect, "single-select" },
    WireWord { SubstepAnswerType::multiSelect, "multi-select" },
    WireWord { SubstepAnswerType::text, "text" },
    WireWord { SubstepAnswerType::oauth, "oauth" },
    WireWord { SubstepAnswerType::fileUpload, "file-upload" },
    WireWord { SubstepAnswerType::apiKeyPaste, "api-key-paste" },
    WireWord { SubstepAnswerType::goalProposal, "goal-proposal" },
    WireWord { SubstepAnswerType::strategyProposal, "strategy-proposal" },
};

constexpr std::array kAnswerTypeNames {
    WireWord { SubstepAnswerType::singleSelect, "singleSelect" },
    WireWord { SubstepAnswerType::multiSelect, "multiSelect" },
    WireWord { SubstepAnswerType::text, "text" },
    WireWord { SubstepAnswerType::oauth, "oauth" },
    WireWord { SubstepAnswerType::fileUpload, "fileUpload" },
    WireWord { SubstepAnswerType::apiKeyPaste, "apiKeyPaste" },
    WireWord { SubstepAnswerType::goalProposal, "goalProposal" },
    WireWord { SubstepAnswerType::strategyProposal, "strategyProposal" },
};

} // namespace

QString SubstepAnswerTypeX::toWire(SubstepAnswerType type)
{
    return wire::wordOf(kAnswerTypeWords, type);
}

SubstepAnswerType SubstepAnswerTypeX::fromWire(const QString &word)
{
    if (const std::optional<SubstepAnswerType> type = wire::valueOf(kAnswerTypeWords, std::optional<QString>(word)))
        return *type;
    const QString message = QStringLiteral("Unknown answerType \"") + word
        + QStringLiteral("\" \u2014 extend `SubstepAnswerType` and update `SubstepRendererRegistry`.");
    throw std::invalid_argument(message.toStdString());
}

QString SubstepAnswerTypeX::printed(SubstepAnswerType type)
{
    const QString name = wire::wordOf(kAnswerTypeNames, type);
    return QStringLiteral("SubstepAnswerType.") + (name.isEmpty() ? QString::number(int(type)) : name);
}
