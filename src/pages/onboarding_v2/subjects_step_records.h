#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What the subjects step reads from its configuration and sends back. The
// readers are strict: a present key of another JSON kind throws
// JsonShapeError and fails the whole load.
namespace subjectsstep {

// One account source of a subject; `slug` decides how it is connected.
struct ConnectorEntry
{
    QString slug;
    QString label;
    QString rationale;
    bool integrated = false; // the service can connect it itself

    static ConnectorEntry fromJson(const QJsonObject &json);
};

// One suggested subject or catalog option.
struct ProposalEntry
{
    QString id;
    QString label;
    QString category;
    QList<ConnectorEntry> connectors;
    std::optional<QString> description; // trimmed; none when empty
    std::optional<QString> watchNote; // trimmed; none when empty

    static ProposalEntry fromJson(const QJsonObject &json);
};

// Reads the objects of a list key ("subjectProposals", "catalogOptions");
// other elements are skipped, a key that is not a list throws.
QList<ProposalEntry> proposalList(const QJsonObject &config, const QString &key);

// A subject the service's team is to set a tool up for by hand.
struct FdeNeed
{
    QString subjectLabel;
    std::optional<QString> toolName;
    std::optional<QString> category;

    QJsonObject toJson() const;
};

// An account connected from the page: the subject's id and the slug.
struct ConnectedProvider
{
    QString seedId;
    QString provider;

    QJsonObject toJson() const;
    bool operator==(const ConnectedProvider &) const = default;
};

// The web sign-in a connector slug runs: a provider and, for the suites'
// apps and the Meta and Google products, the product. None when the slug
// has no web sign-in.
struct OAuthCall
{
    QString provider;
    std::optional<QString> product;

    bool operator==(const OAuthCall &) const = default;
};
std::optional<OAuthCall> resolveOAuthCall(const QString &slug);

// A wizard slug ("razorpay", the two store consoles) or a slug with a web
// sign-in.
bool slugHasNativeLaunch(const QString &slug);

} // namespace subjectsstep
