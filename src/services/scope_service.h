#pragma once

#include "models/canonical_constituency.h"
#include "models/subject.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The subjects the user runs (in the workspace its client's
// delegation headers name) and the constituency catalogue search.
class ScopeService
{
public:
    explicit ScopeService(DioClient &client);

    // Every failure gives an empty list and a debug line.
    QCoro::Task<QList<Subject>> fetchOperatesSubjects();
    // The same request, but a failure gives none instead of an empty list, so
    // a caller can keep what it had when the service could not be reached.
    QCoro::Task<std::optional<QList<Subject>>> tryFetchOperatesSubjects();
    // The same request, raising its failure with the service's message, for
    // a caller that says why it could not load.
    QCoro::Task<QList<Subject>> readOperatesSubjects();

    QCoro::Task<QList<CanonicalConstituency>> searchConstituencies(QString country,
        std::optional<QString> level = std::nullopt, std::optional<QString> q = std::nullopt,
        std::optional<QString> state = std::nullopt);

    // These three throw on any failure.
    QCoro::Task<Subject> addOperates(
        std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name);
    QCoro::Task<Subject> renameOperates(QString id, QString name);
    QCoro::Task<void> removeOperates(QString id);

private:
    DioClient &m_client;
};
