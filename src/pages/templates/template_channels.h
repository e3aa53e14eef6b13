#pragma once

#include "models/message_template.h"

#include <QList>
#include <QString>
#include <optional>

// The four template channels as their list pages differ: wire words,
// texts, the status filter, what the search also reads, and the row's
// subtitle and chip words.
namespace templatelist {

enum class Kind { WhatsApp, Email, Sms, Voice };

struct StatusOption
{
    std::optional<QString> value;
    QString label;
};

struct Channel
{
    Kind kind;
    QString wire;
    QString vendor;
    QString title;
    QString route;
    QString formRoute;
    QString introId;
    QString introTitle;
    QString introText;
    QString emptyTitle;
    QString emptyText;
    QString loadError;
    QString removeTitle;
    QString removeBody;
    char32_t icon;
    // Empty: no status pill.
    QList<StatusOption> statuses;
};

const Channel &channel(Kind kind);
const QList<Kind> &kinds();

// The first 60 characters and "..." for a longer text.
QString shortened(const QString &text);
QString subtitle(const Channel &channel, const MessageTemplate &item);
// The chip's label and hover text on this channel's rows (none: the defaults).
std::optional<QString> rowStatusLabel(const Channel &channel, MessageTemplateStatus status);
std::optional<QString> rowStatusTooltip(const Channel &channel, MessageTemplateStatus status);
QString statusFilterLabel(const Channel &channel, const std::optional<QString> &filter);

// The rows shown: the search (trimmed, any case) over the name and the
// channel's own text, the status filter, then "az" by name or newest first.
QList<MessageTemplate> displayed(const Channel &channel, QList<MessageTemplate> items, const QString &search,
    const std::optional<QString> &status, const QString &sort);

} // namespace templatelist
