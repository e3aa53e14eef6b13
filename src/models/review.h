#pragma once

#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A customer review of the user's business from a review platform, with the
// reply the assistant drafted for it. Every key is converted: no value makes
// a review unreadable. Each key is read in camelCase, else its snake_case twin.

// The drafted reply, waiting as a pending action for the user's approval.
struct ReviewDraft
{
    QString pendingActionId;
    QString draftReplyText;
    QString status = QStringLiteral("PENDING");
    std::optional<QDateTime> createdAt; // none when absent or not ISO-8601

    static ReviewDraft fromJson(const QJsonObject &json);
    OrderedJson toOrderedJson() const;
    QJsonObject toJson() const;
};

struct Review
{
    QString reviewId;
    QString provider; // "google_business_profile", "app_store_connect", ...
    QString vendorAccountId;
    QString subjectId;
    QString subjectName;
    qint64 rating = 0;
    std::optional<QString> title;
    QString body;
    std::optional<QString> authorName;
    std::optional<QDateTime> vendorCreatedAt;
    std::optional<QDateTime> vendorUpdatedAt;
    std::optional<QString> vendorUrl;
    std::optional<QString> surface;
    std::optional<QString> territory;
    QString language = QStringLiteral("en");
    std::optional<QString> appVersion;
    std::optional<QString> responseText; // the reply already published
    std::optional<ReviewDraft> draft;

    enum class State { fresh, drafted, replied };

    static Review fromJson(const QJsonObject &json);
    // camelCase keys only, in declaration order; absent values left out
    // except the language.
    OrderedJson toOrderedJson() const;
    QJsonObject toJson() const;

    // A published reply that is not only blanks.
    bool hasVendorResponse() const;
    // Replied wins over drafted, drafted over new.
    State state() const;
};
