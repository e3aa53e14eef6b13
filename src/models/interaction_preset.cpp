/*
 * Builds the fixed prompt pills of the home page, each from an id and a single text.
 */
#include "models/interaction_preset.h"

QList<InteractionPreset> InteractionPreset::homePresets()
{
    // The text serves as label, prompt and description alike, and the icon stays unset.
    auto preset = [](const char *id, const QString &text) {
        return InteractionPreset { QString::fromLatin1(id), text, text, std::nullopt, text };
    };
    return {
        preset("social_media", QStringLiteral("What is happening on Social Media?")),
        preset("team", QStringLiteral("What's my team doing?")),
        preset("analytics", QStringLiteral("Get me analytics from last week")),
        preset("supporters", QStringLiteral("How is our supporter base doing?")),
    };
}
