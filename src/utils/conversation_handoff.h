#pragma once

#include "models/attachment.h"
#include "models/screen_snapshot.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

// What a screen hands to a conversation it starts, carried as the extra of
// "/conversation/new": files for the first message, what the screen shows,
// and a text for the composer that is not sent.
struct ConversationHandoff
{
    std::optional<QList<Attachment>> attachments;
    std::optional<ScreenSnapshot> screenSnapshot;
    std::optional<QString> prefillText;

    static const ConversationHandoff &empty();
    // A hand-off is taken as it is; a bare list of attachments becomes a
    // hand-off of those; anything else is the empty hand-off.
    static ConversationHandoff fromExtra(const QVariant &extra);
};

Q_DECLARE_METATYPE(ConversationHandoff)
Q_DECLARE_METATYPE(QList<Attachment>)

// "/conversation/new?query=" with the text as a query component (a space
// reads "+", a literal "+" is escaped), so it arrives as typed.
QString newConversationLocation(const QString &query);
