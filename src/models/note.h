#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// A note the user (or the assistant for them) keeps on the service. Playbooks
// are notes too, marked by the service and carrying bare playbook tags.
struct Note
{
    QString id;
    QString title;
    QString content;
    QString ownerId;
    QString userId;
    QStringList tags;
    bool isPrivate = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    QStringList playbookTags;

    // Every key is type-checked (JsonShapeError on a wrong kind); both dates
    // are required and must parse, so a note never gets a made-up time.
    static Note fromJson(const QJsonObject &json);
    // All ten keys, always, in declaration order; dates with milliseconds.
    OrderedJson toJson() const;

    // The content, or its first 100 characters and "..." when longer.
    QString contentPreview() const;
    // The age at `now`: "<n>d ago", "<n>h ago", "<n>m ago", else "Just now"
    // (also for a time in the future).
    QString formattedCreatedAt(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    bool operator==(const Note &) const = default;
};
