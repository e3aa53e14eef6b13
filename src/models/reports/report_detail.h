#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One periodic report as the report detail screen shows it: a header and a
// body of five optional sections. Read-only: never written back.
//
// Missing keys, nulls, unknown words and numbers sent as text never fail a
// reader; a non-text under a key read as optional text throws JsonShapeError.

enum class ReportKind { goal, subject, unknown };
enum class ReportPeriod { daily, weekly, monthly, lifetime, unknown };
enum class WhatImSeeingSource { subjectBriefWeekly, subjectBriefMonthly, subjectBriefLifetime, absent, unknown };
// The framing chooses the heading of the "who else moved" section.
enum class WhoElseMovedFraming { whoElseMoved, whatYourDependenciesDid, whoElseMattered };
enum class NextWeekActionTone { critical, warning, info, success, neutral, unknown };

namespace report_words {
// The detail reader's kind: "goal" in any case is a goal, anything else a subject.
ReportKind detailKind(const std::optional<QString> &word);
// The detail reader's period: "weekly", "monthly", "lifetime" in any case.
// "daily" gives unknown here on purpose, while the list reader knows it; keep
// the two apart.
ReportPeriod detailPeriod(const std::optional<QString> &word);
// The list readers: "daily" is known, and a kind other than goal or subject
// is unknown.
ReportPeriod listPeriod(const std::optional<QString> &word);
ReportKind listKind(const std::optional<QString> &word);
// Exact, case-sensitive words.
WhatImSeeingSource source(const std::optional<QString> &word);
WhoElseMovedFraming framing(const std::optional<QString> &word);
NextWeekActionTone tone(const std::optional<QString> &word);

// "ReportPeriod.weekly": the form used in debug output.
QString debugName(ReportKind kind);
QString debugName(ReportPeriod period);
QString debugName(WhatImSeeingSource source);
QString debugName(WhoElseMovedFraming framing);
QString debugName(NextWeekActionTone tone);
} // namespace report_words

struct WhatImSeeing
{
    WhatImSeeingSource source = WhatImSeeingSource::unknown;
    std::optional<QString> headline;
    QStringList bullets;

    static WhatImSeeing fromJson(const QJsonObject &json);
    bool operator==(const WhatImSeeing &) const = default;
};

struct GoalProgressItem
{
    QString goalId;
    QString name;
    QString metricName; // empty when the goal has no metric
    std::optional<QString> metricUnit;
    std::optional<double> targetValue;
    std::optional<QString> targetDescription; // used when there is no numeric target
    QString status = QStringLiteral("active"); // "on_pace", "achieved", "off_pace", "active"
    QString statusLabel;
    std::optional<QString> horizonEnd; // the ISO-8601 text as sent
    std::optional<qint64> daysToHorizon;

    static GoalProgressItem fromJson(const QJsonObject &json);
    bool operator==(const GoalProgressItem &) const = default;
};

struct WhereYouStand
{
    QList<GoalProgressItem> goals;

    static WhereYouStand fromJson(const QJsonObject &json);
    bool operator==(const WhereYouStand &) const = default;
};

struct WhatMovedNote
{
    QString id;
    QString title;
    std::optional<QString> snippet;

    static WhatMovedNote fromJson(const QJsonObject &json);
    bool operator==(const WhatMovedNote &) const = default;
};

struct WhatMovedMention
{
    QString conversationId; // where the mention came up
    QString title;
    QString snippet;
    std::optional<QString> sentiment; // as sent, not normalised

    static WhatMovedMention fromJson(const QJsonObject &json);
    bool operator==(const WhatMovedMention &) const = default;
};

struct WhatMoved
{
    QList<WhatMovedNote> notes;
    QList<WhatMovedMention> mentions;
    std::optional<qint64> pendingActionsResolved;
    std::optional<qint64> tasksCompleted;

    static WhatMoved fromJson(const QJsonObject &json);
    // No notes, no mentions and both counters 0 or absent.
    bool isEmpty() const;
    bool operator==(const WhatMoved &) const = default;
};

struct TouchedSubjectActivity
{
    QString subjectName;
    QString relationship = QStringLiteral("UNKNOWN"); // "RIVAL", "VENDOR", "DEPENDENCY", ...
    std::optional<QString> briefHeadline;
    QStringList briefBullets;
    bool untracked = false; // not on the user's watch list

    static TouchedSubjectActivity fromJson(const QJsonObject &json);
    bool operator==(const TouchedSubjectActivity &) const = default;
};

struct WhoElseMoved
{
    WhoElseMovedFraming framing = WhoElseMovedFraming::whoElseMattered;
    QList<TouchedSubjectActivity> touchedSubjects;

    static WhoElseMoved fromJson(const QJsonObject &json);
    bool operator==(const WhoElseMoved &) const = default;
};

struct NextWeekAction
{
    QString title;
    QString rationale;
    NextWeekActionTone tone = NextWeekActionTone::unknown;

    static NextWeekAction fromJson(const QJsonObject &json);
    bool operator==(const NextWeekAction &) const = default;
};

struct WhatIdDoNext
{
    QList<NextWeekAction> actions;

    static WhatIdDoNext fromJson(const QJsonObject &json);
    bool operator==(const WhatIdDoNext &) const = default;
};

// The body: each section is read on its own, so one that is not an object
// leaves the others intact (a wrong type inside one still fails the report).
struct SubjectReport
{
    std::optional<WhatImSeeing> whatImSeeing;
    std::optional<WhereYouStand> whereYouStand;
    std::optional<WhatMoved> whatMoved;
    std::optional<WhoElseMoved> whoElseMoved;
    std::optional<WhatIdDoNext> whatIdDoNextWeek;

    static SubjectReport fromJson(const QJsonObject &json);
    bool operator==(const SubjectReport &) const = default;
};

struct ReportDetail
{
    QString id;
    QString title;
    ReportKind kind = ReportKind::subject;
    std::optional<QString> anchorSubjectName; // of a goal report
    ReportPeriod period = ReportPeriod::unknown;
    std::optional<QString> periodLabel;
    QDateTime generatedAt; // the time of parsing when missing or unreadable
    std::optional<SubjectReport> report; // none: no content yet

    static ReportDetail fromJson(const QJsonObject &json);
    bool operator==(const ReportDetail &) const = default;
};
