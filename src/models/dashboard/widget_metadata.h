#pragma once

#include <QJsonObject>
#include <optional>

// Copies the well-known preview keys of a module's data object into a card's
// metadata, each only when its JSON type is the accepted one; every other key
// stays behind. None in, or nothing copied, gives none (the card then has no
// metadata).
std::optional<QJsonObject> buildWidgetMetadata(const std::optional<QJsonObject> &moduleData);
