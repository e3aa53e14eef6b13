#pragma once

#include "models/digest.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

// The user's briefs under "/digest". Nothing reaches the caller: every
// failure is one debug line and an empty result.
class DigestRepository
{
public:
    QCoro::Task<std::optional<Digest>> getLatestDigest();
    // A failure gives no digests, the asked page and 0 total pages, so a
    // list stops asking for more.
    QCoro::Task<DigestListResponse> getDigests(int page);
    QCoro::Task<std::optional<Digest>> getDigest(QString id);
    // The spoken version's details ("audioUrl"); waits at most 30 s.
    QCoro::Task<std::optional<QJsonObject>> generateAudio(QString id);
};
