/*
 * Converts answer types to wire words, back again, and to a printable name, all from one table, so
 * the three directions cannot drift apart.
 */
#include "models/onboarding/substep.h"

#include "utils/wire_words.h"

#include <array>

namespace {

// A row holds the value, its wire word and the enumerator's name; text and oauth spell both alike
// and give one word. A new enumerator needs its row here.
constexpr std::array kAnswerTypeWords {
    WireWord { SubstepAnswerType::singleSelect, "single-select", "singleSelect" },
    WireWord { SubstepAnswerType::multiSelect, "multi-select", "multiSelect" },
    WireWord { SubstepAnswerType::text, "text" },
    WireWord { SubstepAnswerType::oauth, "oauth" },
    WireWord { SubstepAnswerType::fileUpload, "file-upload", "fileUpload" },
    WireWord { SubstepAnswerType::apiKeyPaste, "api-key-paste", "apiKeyPaste" },
    WireWord { SubstepAnswerType::goalProposal, "goal-proposal", "goalProposal" },
    WireWord { SubstepAnswerType::strategyProposal, "strategy-proposal", "strategyProposal" },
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
    // The exception takes a std::string; toStdString() encodes as UTF-8, so the dash and a
    // non-ASCII word survive.
    throw std::invalid_argument(message.toStdString());
}

QString SubstepAnswerTypeX::printed(SubstepAnswerType type)
{
    const QString name = wire::nameOf(kAnswerTypeWords, type);
    // A value without a name prints as its number, for example "SubstepAnswerType.8".
    return QStringLiteral("SubstepAnswerType.") + (name.isEmpty() ? QString::number(int(type)) : name);
}
