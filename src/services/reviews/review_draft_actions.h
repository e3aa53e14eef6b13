#pragma once

#include <QCoroTask>
#include <QString>
#include <stdexcept>

class DioClient;

// The three decisions on a review's reply draft, posted to its pending
// action (the reads are ReviewsService's), and the providers' words. The id
// goes into the path as one encoded segment; one that cannot be a segment
// ("", "." or "..") throws std::invalid_argument before anything is sent.
namespace reviewdraft {

// Each decision goes over the client it is handed.
// Posts {"draftText": text} exactly as given.
QCoro::Task<void> approve(DioClient &client, QString pendingActionId, QString text);
// Posts {"rejectionReason": "operator_skip"}.
QCoro::Task<void> skip(DioClient &client, QString pendingActionId);
QCoro::Task<void> regenerate(DioClient &client, QString pendingActionId);

// "Google review", "App Store review", "Play Store review", else "Review".
QString providerLabel(const QString &provider);
// "Google Business", "App Store", "Play Store", else the word itself.
QString providerDisplayName(const QString &provider);

} // namespace reviewdraft
