#pragma once

#include "models/onboarding/walker_records.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The client of the server-driven setup walker. It keeps the transport it
// was made with for its life (by default the demonstration run's when one
// is set, else the shared client) and holds nothing else, so several calls
// may be in flight at once.
//
// Failures: HttpError for a failed request, JsonShapeError for a field of
// the wrong kind, OnboardingShapeError for a body of the wrong shape and
// OnboardingIdError for an id that cannot be one path segment, unless a
// call says it never fails.
class OnboardingWalkerApi
{
public:
    explicit OnboardingWalkerApi(std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose());
    // Over that client, or the demonstration run's transport when one is set.
    explicit OnboardingWalkerApi(DioClient &client);

    const std::shared_ptr<OnboardingHttp> &transport() const { return m_http; }

    QCoro::Task<WalkerState> getState() const;
    // The reply object, or an empty one when the body is not an object.
    QCoro::Task<QJsonObject> commitSubstep(QJsonObject editedOutputs, QString moduleId, QString substepId,
        RequestOptions options = {}, std::optional<QString> status = std::nullopt) const;
    QCoro::Task<void> commitConnect(QStringList selectedProviders, bool skipped = false) const;
    QCoro::Task<void> commitConditionalConnect(QStringList selectedProviders, bool skipped) const;
    QCoro::Task<void> commitAchievementPicks(QStringList picks) const;
    QCoro::Task<void> commitAchievementSkip() const;
    QCoro::Task<SubstepGenerateResult> generateSubstep(QString moduleId, QString substepId, bool force = false) const;
    QCoro::Task<WalkerCompletion> complete() const;

    // None on any failure, and for a hint with nothing in it.
    QCoro::Task<std::optional<IdentityHint>> getIdentityHint() const;
    QCoro::Task<QList<ResearchSubstepEntry>> listResearchSubsteps(QString professionType) const;
    QCoro::Task<QList<PersonaConnectionEntry>> listPersonaConnections(QString professionType) const;
    QCoro::Task<LinkedInCompanyAnchor> getLinkedInCompanies() const;
    // Never fails: a failure is only logged.
    QCoro::Task<void> triggerScrape() const;
    // Never fails: any failure reads as no connectors.
    QCoro::Task<QList<IngestionConnectorStatus>> getIngestionStatus() const;
    QCoro::Task<void> requestAssistedConnect(QString category, QStringList vendorNames = {}) const;
    QCoro::Task<ModulePickerCatalog> generateModulePicker() const;

    // Steps the walk back; false when there is no earlier step (the server
    // answers 204 or an empty body), so the caller can hide its back control.
    QCoro::Task<bool> goBack() const;
    QCoro::Task<void> markIntroComplete(std::optional<QJsonObject> data = std::nullopt) const;
    QCoro::Task<void> selectLinkedInCompany(QString slug) const;
    // Never fails: the page goes on whether or not the text was stored.
    QCoro::Task<void> patchResearchContextIdentity(QString identity) const;

private:
    std::shared_ptr<OnboardingHttp> m_http;
};
