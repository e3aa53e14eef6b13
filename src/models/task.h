#pragma once

#include "models/attachment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace jsonbytes {
class Object;
}

// A task this one waits on, or one that waits on it. Every key is converted,
// never type-checked; a due date that does not parse is none.
struct TaskRef
{
    QString dependencyId;
    QString id;
    QString title;
    QString status = QStringLiteral("PENDING");
    std::optional<QDateTime> dueDate;

    static TaskRef fromJson(const QJsonObject &json);
    static TaskRef fromBytes(const jsonbytes::Object &json);
};

// One change in a task's history. A "createdAt" that is not a date fails the
// record; a missing one is the time of parsing.
struct TaskHistoryEntry
{
    std::optional<QString> userName;
    QString changeType;
    std::optional<QJsonValue> oldValue;
    std::optional<QJsonValue> newValue;
    std::optional<QString> comment;
    QDateTime createdAt;

    static TaskHistoryEntry fromJson(const QJsonObject &json);
    static TaskHistoryEntry fromBytes(const jsonbytes::Object &json);
};

// The latest progress note, as a task row shows it.
struct TaskProgressNotePreview
{
    QString comment;

    static TaskProgressNotePreview fromJson(const QJsonObject &json);
};

// An office task of the user or their team, with its steps nested under
// childTasks. Status and priority stay the server's words as sent.
struct Task
{
    QString id;
    QString title;
    std::optional<QString> description;
    QString status = QStringLiteral("PENDING");
    QString priority = QStringLiteral("MEDIUM");
    std::optional<QDateTime> dueDate;
    std::optional<QString> assignedTo;
    QString assignedBy;
    QString ownerId;
    std::optional<QString> assignedToName;
    std::optional<QString> assignedByName;
    std::optional<QString> ownerName;
    std::optional<QString> updatedBy;
    QString recordStatus = QStringLiteral("ACTIVE");
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<TaskProgressNotePreview> lastProgressNote;
    std::optional<QList<TaskHistoryEntry>> history;
    std::optional<QString> parentTaskId;
    qint64 depth = 0;
    qint64 completionPercent = 0;
    qint64 childCount = 0;
    QList<Attachment> attachments;
    QList<Task> childTasks;
    QStringList tags;
    QStringList effectiveTags;
    QList<TaskRef> dependsOn;
    QList<TaskRef> blocking;

    // Steps nested deeper than this are dropped, so a hostile reply cannot
    // exhaust the stack.
    static constexpr int kMaxStepDepth = 64;

    // Text keys are type-checked (a number under "title" throws
    // JsonShapeError), ids and counts converted, dates strict.
    static Task fromJson(const QJsonObject &json);
    // The same task read from the checked bytes of its object
    // (utils/json_bytes.h).
    static Task fromBytes(const jsonbytes::Object &json);
    // The 24 wire keys in the server's order, absent values as null; no
    // history, progress note or dependency lists.
    nlohmann::ordered_json toOrderedJson() const;
    QJsonObject toJson() const;

    Task copyWith(std::optional<QString> newStatus, std::optional<qint64> newChildCount = std::nullopt) const;

    // A task attachment as the service sends it: its poster and asset kinds
    // are shown as documents. The caller's object is left as it is.
    static Attachment attachmentFromDto(const QJsonObject &json);

    // The integer rule of the task's counts: integers as they are, other
    // numbers cut toward zero (none when out of range or not finite), numeric
    // text parsed, anything else none.
    static std::optional<qint64> readInt(const QJsonValue &value);
};

// A task where it lies in a list of tasks. Holding it holds the list, which
// is implicitly shared: the rows of ten thousand tasks loaded in one list
// cost a handle each, not a copy of each task, and a list the page has since
// changed stays as it was for the rows drawn from it.
class TaskInList
{
public:
    TaskInList() = default;
    TaskInList(QList<Task> list, qsizetype at)
        : m_list(std::move(list))
        , m_at(at)
    { }
    // A task of its own, in a list of one.
    explicit TaskInList(const Task &task)
        : m_list { task }
    { }

    bool isNull() const { return m_at < 0 || m_at >= m_list.size(); }
    // The task; an empty one for a null handle.
    const Task &get() const;

private:
    QList<Task> m_list;
    qsizetype m_at = 0;
};

// A task travels as a page result (the detail page hands back the task it
// showed).
Q_DECLARE_METATYPE(Task)
