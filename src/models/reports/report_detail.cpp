#include "models/reports/report_detail.h"

#include "models/reports/report_readers.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>
#include <tuple>

namespace {

constexpr std::array kReportKindNames { WireWord { ReportKind::goal, "goal" },
    WireWord { ReportKind::subject, "subject" }, WireWord { ReportKind::unknown, "unknown" } };
constexpr std::array kReportPeriodNames { WireWord { ReportPeriod::daily, "daily" },
    WireWord { ReportPeriod::weekly, "weekly" }, WireWord { ReportPeriod::monthly, "monthly" },
    WireWord { ReportPeriod::lifetime, "lifetime" }, WireWord { ReportPeriod::unknown, "unknown" } };
// The detail reader does not know "daily".
constexpr std::array kDetailPeriodWords { WireWord { ReportPeriod::weekly, "weekly" },
    WireWord { ReportPeriod::monthly, "monthly" }, WireWord { ReportPeriod::lifetime, "lifetime" } };
constexpr std::array kSourceWords { WireWord { WhatImSeeingSource::subjectBriefWeekly, "subject-brief-weekly" },
    WireWord { WhatImSeeingSource::subjectBriefMonthly, "subject-brief-monthly" },
    WireWord { WhatImSeeingSource::subjectBriefLifetime, "subject-brief-lifetime" },
    WireWord { WhatImSeeingSource::absent, "absent" } };
constexpr std::array kSourceNames { WireWord { WhatImSeeingSource::subjectBriefWeekly, "subjectBriefWeekly" },
    WireWord { WhatImSeeingSource::subjectBriefMonthly, "subjectBriefMonthly" },
    WireWord { WhatImSeeingSource::subjectBriefLifetime, "subjectBriefLifetime" },
    WireWord { WhatImSeeingSource::absent, "absent" }, WireWord { WhatImSeeingSource::unknown, "unknown" } };
constexpr std::array kFramingWords { WireWord { WhoElseMovedFraming::whoElseMoved, "who-else-moved" },
    WireWord { WhoElseMovedFraming::whatYourDependenciesDid, "what-your-dependencies-did" } };
constexpr std::array kFramingNames { WireWord { WhoElseMovedFraming::whoElseMoved, "whoElseMoved" },
    WireWord { WhoElseMovedFraming::whatYourDependenciesDid, "whatYourDependenciesDid" },
    WireWord { WhoElseMovedFraming::whoElseMattered, "whoElseMattered" } };
constexpr std::array kToneWords { WireWord { NextWeekActionTone::critical, "critical" },
    WireWord { NextWeekActionTone::warning, "warning" }, WireWord { NextWeekActionTone::info, "info" },
    WireWord { NextWeekActionTone::success, "success" }, WireWord { NextWeekActionTone::neutral, "neutral" } };
constexpr std::array kToneNames { WireWord { NextWeekActionTone::critical, "critical" },
    WireWord { NextWeekActionTone::warning, "warning" }, WireWord { NextWeekActionTone::info, "info" },
    WireWord { NextWeekActionTone::success, "success" }, WireWord { NextWeekActionTone::neutral, "neutral" },
    WireWord { NextWeekActionTone::unknown, "unknown" } };

QString dotted(const char *enumName, const QString &member)
{
    return QLatin1String(enumName) + QLatin1Char('.') + member;
}

// Unlike a kind, source, framing or tone, which must be a text or null, a
// period of another type is simply unknown.
ReportPeriod detailPeriodField(const QJsonObject &json, const QString &key)
{
    return report_words::detailPeriod(report_rules::wordIfText(json, key));
}

constexpr std::tuple kWhatImSeeingFields {
    record::field<record::wordField<report_words::source>>("source", &WhatImSeeing::source),
    record::field<json::optString>("headline", &WhatImSeeing::headline),
    record::field<report_rules::textList>("bullets", &WhatImSeeing::bullets),
};

constexpr std::tuple kGoalProgressFields {
    record::field<record::convertedText>("goalId", &GoalProgressItem::goalId),
    record::field<record::convertedText>("name", &GoalProgressItem::name),
    record::field<record::convertedText>("metricName", &GoalProgressItem::metricName),
    record::field<json::optString>("metricUnit", &GoalProgressItem::metricUnit),
    record::field<report_rules::doubleField>("targetValue", &GoalProgressItem::targetValue),
    record::field<json::optString>("targetDescription", &GoalProgressItem::targetDescription),
    record::field<record::convertedText>("status", &GoalProgressItem::status),
    record::field<record::convertedText>("statusLabel", &GoalProgressItem::statusLabel),
    record::field<json::optString>("horizonEnd", &GoalProgressItem::horizonEnd),
    record::field<report_rules::intField>("daysToHorizon", &GoalProgressItem::daysToHorizon),
};

constexpr std::tuple kWhatMovedFields {
    record::field<record::objectRecords<WhatMovedNote>>("notes", &WhatMoved::notes),
    record::field<record::objectRecords<WhatMovedMention>>("mentions", &WhatMoved::mentions),
    record::field<report_rules::intField>("pendingActionsResolved", &WhatMoved::pendingActionsResolved),
    record::field<report_rules::intField>("tasksCompleted", &WhatMoved::tasksCompleted),
};

constexpr std::tuple kWhatMovedNoteFields {
    record::field<record::convertedText>("id", &WhatMovedNote::id),
    record::field<record::convertedText>("title", &WhatMovedNote::title),
    record::field<json::optString>("snippet", &WhatMovedNote::snippet),
};

constexpr std::tuple kWhatMovedMentionFields {
    record::field<record::convertedText>("conversationId", &WhatMovedMention::conversationId),
    record::field<record::convertedText>("title", &WhatMovedMention::title),
    record::field<record::convertedText>("snippet", &WhatMovedMention::snippet),
    record::field<json::optString>("sentiment", &WhatMovedMention::sentiment),
};

constexpr std::tuple kTouchedSubjectFields {
    record::field<record::convertedText>("subjectName", &TouchedSubjectActivity::subjectName),
    record::field<record::convertedText>("relationship", &TouchedSubjectActivity::relationship),
    record::field<json::optString>("briefHeadline", &TouchedSubjectActivity::briefHeadline),
    record::field<report_rules::textList>("briefBullets", &TouchedSubjectActivity::briefBullets),
    record::field<record::exactTrue>("untracked", &TouchedSubjectActivity::untracked),
};

constexpr std::tuple kWhoElseMovedFields {
    record::field<record::wordField<report_words::framing>>("framing", &WhoElseMoved::framing),
    record::field<record::objectRecords<TouchedSubjectActivity>>("touchedSubjects", &WhoElseMoved::touchedSubjects),
};

constexpr std::tuple kNextWeekActionFields {
    record::field<record::convertedText>("title", &NextWeekAction::title),
    record::field<record::convertedText>("rationale", &NextWeekAction::rationale),
    record::field<record::wordField<report_words::tone>>("tone", &NextWeekAction::tone),
};

constexpr std::tuple kSubjectReportFields {
    record::field<report_rules::section<WhatImSeeing>>("whatImSeeing", &SubjectReport::whatImSeeing),
    record::field<report_rules::section<WhereYouStand>>("whereYouStand", &SubjectReport::whereYouStand),
    record::field<report_rules::section<WhatMoved>>("whatMoved", &SubjectReport::whatMoved),
    record::field<report_rules::section<WhoElseMoved>>("whoElseMoved", &SubjectReport::whoElseMoved),
    record::field<report_rules::section<WhatIdDoNext>>("whatIdDoNextWeek", &SubjectReport::whatIdDoNextWeek),
    record::checked<json::optString>("periodLabel"),
};

// The body first, as the service's own reader does; then the header.
constexpr std::tuple kReportDetailFields {
    record::field<report_rules::section<SubjectReport>>("report", &ReportDetail::report),
    record::field<record::convertedText>("id", &ReportDetail::id),
    record::field<record::convertedText>("title", &ReportDetail::title),
    record::field<record::wordField<report_words::detailKind>>("kind", &ReportDetail::kind),
    record::field<json::optString>("anchorSubjectName", &ReportDetail::anchorSubjectName),
    record::field<detailPeriodField>("period", &ReportDetail::period),
    record::field<json::optString>("periodLabel", &ReportDetail::periodLabel),
    record::field<report_rules::dateField>("generatedAt", &ReportDetail::generatedAt),
    record::checked<json::optString>("anchorSubjectId"),
    record::checked<json::optBool>("anchorPrimitiveAvailable"),
};

} // namespace

namespace report_words {

ReportKind detailKind(const std::optional<QString> &word)
{
    return word && word->toLower() == QLatin1String("goal") ? ReportKind::goal : ReportKind::subject;
}

ReportPeriod detailPeriod(const std::optional<QString> &word)
{
    return wire::valueOfLowered(kDetailPeriodWords, word).value_or(ReportPeriod::unknown);
}

ReportPeriod listPeriod(const std::optional<QString> &word)
{
    const std::optional<ReportPeriod> period = wire::valueOfLowered(kReportPeriodNames, word);
    return period.value_or(ReportPeriod::unknown);
}

ReportKind listKind(const std::optional<QString> &word)
{
    return wire::valueOfLowered(kReportKindNames, word).value_or(ReportKind::unknown);
}

WhatImSeeingSource source(const std::optional<QString> &word)
{
    return wire::valueOr(kSourceWords, word, WhatImSeeingSource::unknown);
}

WhoElseMovedFraming framing(const std::optional<QString> &word)
{
    return wire::valueOr(kFramingWords, word, WhoElseMovedFraming::whoElseMattered);
}

NextWeekActionTone tone(const std::optional<QString> &word)
{
    return wire::valueOr(kToneWords, word, NextWeekActionTone::unknown);
}

QString debugName(ReportKind kind)
{
    return dotted("ReportKind", wire::wordOf(kReportKindNames, kind));
}
QString debugName(ReportPeriod period)
{
    return dotted("ReportPeriod", wire::wordOf(kReportPeriodNames, period));
}
QString debugName(WhatImSeeingSource source)
{
    return dotted("WhatImSeeingSource", wire::wordOf(kSourceNames, source));
}
QString debugName(WhoElseMovedFraming framing)
{
    return dotted("WhoElseMovedFraming", wire::wordOf(kFramingNames, framing));
}
QString debugName(NextWeekActionTone tone)
{
    return dotted("NextWeekActionTone", wire::wordOf(kToneNames, tone));
}

} // namespace report_words

WhatImSeeing WhatImSeeing::fromJson(const QJsonObject &json)
{
    return record::read<WhatImSeeing>(json, kWhatImSeeingFields);
}

GoalProgressItem GoalProgressItem::fromJson(const QJsonObject &json)
{
    return record::read<GoalProgressItem>(json, kGoalProgressFields);
}

WhereYouStand WhereYouStand::fromJson(const QJsonObject &json)
{
    WhereYouStand stand;
    stand.goals = record::objectRecords<GoalProgressItem>(json, QStringLiteral("goals")).value_or(stand.goals);
    return stand;
}

WhatMovedNote WhatMovedNote::fromJson(const QJsonObject &json)
{
    return record::read<WhatMovedNote>(json, kWhatMovedNoteFields);
}

WhatMovedMention WhatMovedMention::fromJson(const QJsonObject &json)
{
    return record::read<WhatMovedMention>(json, kWhatMovedMentionFields);
}

WhatMoved WhatMoved::fromJson(const QJsonObject &json)
{
    return record::read<WhatMoved>(json, kWhatMovedFields);
}

bool WhatMoved::isEmpty() const
{
    return notes.isEmpty() && mentions.isEmpty() && pendingActionsResolved.value_or(0) == 0
        && tasksCompleted.value_or(0) == 0;
}

TouchedSubjectActivity TouchedSubjectActivity::fromJson(const QJsonObject &json)
{
    return record::read<TouchedSubjectActivity>(json, kTouchedSubjectFields);
}

WhoElseMoved WhoElseMoved::fromJson(const QJsonObject &json)
{
    return record::read<WhoElseMoved>(json, kWhoElseMovedFields);
}

NextWeekAction NextWeekAction::fromJson(const QJsonObject &json)
{
    return record::read<NextWeekAction>(json, kNextWeekActionFields);
}

WhatIdDoNext WhatIdDoNext::fromJson(const QJsonObject &json)
{
    WhatIdDoNext next;
    next.actions = record::objectRecords<NextWeekAction>(json, QStringLiteral("actions")).value_or(next.actions);
    return next;
}

SubjectReport SubjectReport::fromJson(const QJsonObject &json)
{
    return record::read<SubjectReport>(json, kSubjectReportFields);
}

ReportDetail ReportDetail::fromJson(const QJsonObject &json)
{
    ReportDetail detail = record::read<ReportDetail>(json, kReportDetailFields);
    if (!detail.generatedAt.isValid())
        detail.generatedAt = QDateTime::currentDateTime();
    return detail;
}
