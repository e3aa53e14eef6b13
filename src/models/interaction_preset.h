#pragma once

#include <QList>
#include <QString>
#include <optional>

// A ready-made request offered in empty chats and on the home page.
struct InteractionPreset
{
    QString id;
    QString label; // shown
    QString prompt; // put into the conversation
    std::optional<QString> icon;
    QString description;

    // The home page's row of prompt pills.
    static QList<InteractionPreset> homePresets();
};
