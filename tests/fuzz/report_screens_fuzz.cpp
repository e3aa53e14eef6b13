// Feeds arbitrary bytes to what the report screens read from a reply before
// they draw it: the live mentions report and a stored dossier turned into
// the mentions view, the dossier's title, date and collecting state, and an
// audit's sentiment split and opportunity lines. The first byte picks the
// reader from kReaders by remainder; the rest is decoded as JSON (an object,
// or a list whose objects are each read). A reader may answer only with a
// view or JsonShapeError; any other exception, a crash or a sanitizer report
// is a fault.
#include "pages/reports/audit_rules.h"
#include "pages/reports/mentions_rules.h"
#include "record_fuzz.h"

#include <QDateTime>
#include <QJsonObject>
#include <cstdint>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("report_screens_fuzz", what);
}

const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC);

void checkView(const MentionsReportViewModel &view)
{
    for (auto it = view.platformCounts.begin(); it != view.platformCounts.end(); ++it)
        if (it.value() <= 0)
            fault("a platform chip without mentions");
    const QList<MentionRowItem> ordered = mentionsrules::richOrder(view.rows);
    if (ordered.size() != view.rows.size())
        fault("the rich order lost or added a row");
    (void)mentionsrules::richLayout(view.rows);
    for (const MentionRowItem &row : view.rows) {
        (void)mentionsrules::richMeta(row);
        (void)mentionsrules::simpleTitle(row);
        (void)mentionsrules::sentimentColour(row.sentiment);
    }
    (void)mentionsrules::platformChips(view.platformCounts);
    (void)mentionsrules::mentionNoun(view.totalMentions);
}

void readLive(const QJsonObject &json)
{
    const MentionsReportViewModel view = mentionsrules::liveViewModel(json, kNow);
    checkView(view);
    if (mentionsrules::liveViewModel(json, kNow) != view)
        fault("the live view differs on a second reading");
    (void)mentionsrules::liveDateLabel(json.value(QStringLiteral("windowStart")), kNow);
}

void readDossier(const QJsonObject &json)
{
    checkView(mentionsrules::dossierViewModel(json));
    (void)mentionsrules::dossierTitle(&json);
    (void)mentionsrules::dossierTitle(nullptr);
    (void)mentionsrules::dossierCollecting(json);
    (void)mentionsrules::dossierDate(json.value(QStringLiteral("completedAt")));
}

void readSentiment(const QJsonObject &json)
{
    const std::optional<auditrules::SentimentSplit> split = auditrules::sentimentSplit(json);
    if (!split)
        return;
    for (const int share : { split->positive, split->neutral, split->negative })
        if (share < 0 || share > 100)
            fault("a sentiment share outside 0 to 100");
}

void readOpportunity(const QJsonObject &json)
{
    const QString detail = auditrules::opportunityDetail(json);
    bool found = false;
    for (const char *key : { "details", "reason", "suggestedAction" })
        found = found || auditrules::textAt(json, key).has_value();
    if (!detail.isEmpty() && !found)
        fault("an opportunity line from no text the item holds");
    (void)auditrules::trendColour(auditrules::textAt(json, "trend").value_or(QString()));
    (void)auditrules::priorityColour(auditrules::textAt(json, "priority").value_or(QString()));
    (void)auditrules::postText(auditrules::textAt(json, "content").value_or(QString()));
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "live mentions", &readLive },
    { "dossier", &readDossier },
    { "sentiment", &readSentiment },
    { "opportunity", &readOpportunity },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("report_screens_fuzz", kReaders, data, size);
}
