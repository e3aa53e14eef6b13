// Feeds arbitrary bytes to the subjects step's configuration readers: a
// whole step configuration (the proposal and catalog lists), one proposal,
// one connector. A reader may answer only with records or JsonShapeError,
// and every connector slug it keeps must resolve to a sign-in or to none
// without throwing.
#include "pages/onboarding_v2/subjects_step_records.h"
#include "record_fuzz.h"

#include <QJsonObject>

namespace {

void readConfig(const QJsonObject &json)
{
    for (const char *key : { "subjectProposals", "catalogOptions" }) {
        for (const subjectsstep::ProposalEntry &entry : subjectsstep::proposalList(json, QLatin1String(key))) {
            for (const subjectsstep::ConnectorEntry &connector : entry.connectors) {
                const std::optional<subjectsstep::OAuthCall> call = subjectsstep::resolveOAuthCall(connector.slug);
                if (call && call->provider.isEmpty())
                    recordfuzz::fault("subjects_step_fuzz", "a sign-in without a provider");
                (void)subjectsstep::slugHasNativeLaunch(connector.slug);
            }
            if (entry.description && entry.description->trimmed() != *entry.description)
                recordfuzz::fault("subjects_step_fuzz", "a description kept its blanks");
        }
    }
}

void readProposal(const QJsonObject &json)
{
    (void)subjectsstep::ProposalEntry::fromJson(json);
}

void readConnector(const QJsonObject &json)
{
    (void)subjectsstep::ConnectorEntry::fromJson(json);
}

const recordfuzz::Reader kReaders[] = {
    { "config", &readConfig },
    { "proposal", &readProposal },
    { "connector", &readConnector },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("subjects_step_fuzz", kReaders, data, size);
}
