#pragma once

#include <QJsonObject>
#include <QString>

// What a card of the review list says about one pending action: a glyph, a
// short title of what the assistant wants to do, and one or two lines taken
// from the record. Pure functions of the record; no state, no network.
namespace pendingcards {

// Kinds that share a glyph share an icon here; the list picks the glyph.
enum class CardIcon {
    Message, // direct messages, posts and every unnamed kind
    Review,
    Email,
    Budget, // ad spend and budget shifts; also the "From a strategy" chip
    Task, // generic actions and ad-hoc tasks
    WatchingRule,
    DecisionOptions,
    DecisionDraft,
    Reconnect,
    Subject,
    Library, // playbooks and memory captures
    Calendar,
};

struct CardText
{
    CardIcon icon = CardIcon::Message;
    QString title;
    QString detail; // may be empty; the list leaves it out then
};

// The card of a record, given its action type already upper-cased
// ("BROADCAST_POST" when the record names none).
CardText projectActionType(const QString &actionTypeUpper, const QJsonObject &record);

// The ad platform's display name for the exact words ("META" → "Meta Ads"),
// else the fallback.
QString adPlatformLabel(const QString &platform, const QString &fallback);

// "google_my-business" → "Google My Business".
QString humanizeSlug(const QString &slug);

} // namespace pendingcards
