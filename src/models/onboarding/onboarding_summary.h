#pragma once

#include "models/onboarding/onboarding_status.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// The end-of-onboarding summary: what each step did, the counts, the total
// time and the supporter card made for the user. A key of the wrong JSON
// type throws JsonShapeError; a date that does not parse is none.

struct OnboardingStepSummary
{
    QString stepId; // "stepId", else "id"
    QString title;
    OnboardingStepState status = OnboardingStepState::pending;
    std::optional<QString> message;
    std::optional<std::chrono::milliseconds> duration;

    static OnboardingStepSummary fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const OnboardingStepSummary &) const = default;
};

// The shareable supporter card: a public link and its QR code.
struct SupporterCardSummary
{
    QString cardId;
    QString supportLink;
    std::optional<QString> qrCodeDataUrl; // the QR image as a data URL

    static SupporterCardSummary fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const SupporterCardSummary &) const = default;
};

struct OnboardingSummary
{
    QList<OnboardingStepSummary> steps;
    // Counted over the steps unless the server sent them; a sent count is
    // kept even when it disagrees with the steps.
    qint64 completedCount = 0;
    qint64 skippedCount = 0;
    qint64 failedCount = 0;
    qint64 totalCount = 0;
    std::optional<std::chrono::milliseconds> totalDuration;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> completedAt;
    std::optional<SupporterCardSummary> supporterCard;

    // Reads the reply's "data" object when there is one, else the reply.
    static OnboardingSummary fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    // "2m 5s", "42s"; "" without a duration.
    QString formattedDuration() const;
    bool operator==(const OnboardingSummary &) const = default;
};
