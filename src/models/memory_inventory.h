#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// What the assistant keeps about the user's business, in four sections, as
// the memory screen shows it. A value of the wrong JSON type under a note's
// keys throws JsonShapeError.
struct MemoryNote
{
    QString id;
    QString title = QStringLiteral("(Untitled)"); // trimmed; blank gives the placeholder
    QString content; // untrimmed

    static MemoryNote fromJson(const QJsonObject &json);
    bool operator==(const MemoryNote &) const = default;
};

struct MemorySection
{
    QList<MemoryNote> items;

    static MemorySection fromJson(const QJsonObject &json);
    bool operator==(const MemorySection &) const = default;
};

struct MemoryInventory
{
    MemorySection playbook; // rules, preferences and facts the user gave
    MemorySection dailyBriefs; // the daily read on what the user watches
    MemorySection topicBriefs; // the daily read on the user's concerns
    MemorySection pendingReview; // caught from chat, waiting to be kept or discarded

    // A section that is not an object is empty.
    static MemoryInventory fromJson(const QJsonObject &json);
    bool isEmpty() const;
    bool operator==(const MemoryInventory &) const = default;
};
