#pragma once

#include "models/chat_substrate_contract/strategy_draft.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the two strategy draft cards derive from their payloads: the accounts
// and topics of a draft, how often it checks, the one-line action titles and
// the cadence options of a committed stream.
namespace strategy_text {

struct Account
{
    QString handle;
    QString platform;
    bool operator==(const Account &) const = default;
};

// A list's trimmed non-blank texts, a text as a one-element list, else [].
QStringList coerceList(const QJsonValue &value);

// Per subject, in the fixed platform order twitter, linkedin, youtube,
// website; duplicates stay.
QList<Account> allAccounts(const StrategyDraftPayloadV1 &payload);
// Subjects' "keywords" then decisions' "keyword:" bindings, each once.
QStringList allTopics(const StrategyDraftPayloadV1 &payload);
std::optional<QString> accountsReasoning(const StrategyDraftPayloadV1 &payload);
std::optional<QString> topicsReasoning(const StrategyDraftPayloadV1 &payload);

// The smallest cadence above 0; 0 when none.
qint64 minCadenceMinutes(const StrategyDraftPayloadV1 &payload);
QString frequencyPhrase(qint64 minutes);
QString objectPhrase(bool hasAccounts, bool hasTopics);

// An action's one-line title: cut at the first ". ", " — " or ", " when it
// falls in range, else at 87 characters with "…".
QString summary(const QString &text);

QString displayHandle(const QString &platform, const QString &handle);

struct Bullet
{
    int index = 0;
    QString title;
    QString body;
    std::optional<QString> cadenceLabel;
    bool expandable = false;
};
QList<Bullet> bullets(const StrategyDraftPayloadV1 &payload);

// The cadence a stream row starts at: one of 15, 60, 360, 1440.
int snapCadence(std::optional<qint64> minutes);
QString cadenceLabel(int minutes);
inline const QList<int> kCadenceOptions { 15, 60, 360, 1440 };

} // namespace strategy_text
