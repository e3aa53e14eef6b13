#pragma once

#include "models/digest.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

class DioClient;

// The user's briefs under "/digest". Every failure is one debug line; all
// calls but listDigests then give an empty result and never throw.
class DigestRepository
{
public:
    // Through the given client (the page's), else the process's own.
    explicit DigestRepository(DioClient &client);

    QCoro::Task<std::optional<Digest>> getLatestDigest();
    // A failure gives no digests, the asked page and 0 total pages, so a
    // list stops asking for more.
    QCoro::Task<DigestListResponse> getDigests(int page);
    // The same page for a list that must tell a failed read from no
    // digests: any failure throws (after the same debug line).
    QCoro::Task<DigestListResponse> listDigests(int page);
    QCoro::Task<std::optional<Digest>> getDigest(QString id);
    // The spoken version's details ("audioUrl"); waits at most 30 s.
    QCoro::Task<std::optional<QJsonObject>> generateAudio(QString id);

private:
    DioClient &m_client;
};
