// Feeds arbitrary bytes to the readers of the settings and personalization
// records: notification preferences and their catalogue, provider and
// product connections with their health, a connection's assets and input
// stream, brand kits, the playbook library, the constituency catalogue, the
// assistant's skills, its memory and the help hub's topic words. The first
// byte picks the reader from kReaders by remainder; the rest is decoded as
// JSON (an object, or a list whose objects are each read). A reader may
// answer only with a record or JsonShapeError; any other exception, a crash
// or a sanitizer report is a fault. A record that writes itself must read
// back from what it wrote.
#include "models/brand_kit.h"
#include "models/canonical_constituency.h"
#include "models/connection_stream_settings.h"
#include "models/help_content.h"
#include "models/memory_inventory.h"
#include "models/notification_prefs.h"
#include "models/oauth_assets.h"
#include "models/oauth_connection.h"
#include "models/playbook_library_entry.h"
#include "models/skill_catalog_item.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("settings_records_fuzz", what);
}

void readPreferences(const QJsonObject &json)
{
    // The page sends what it read back with its changes: it must read again.
    const NotificationPrefs prefs = NotificationPrefs::fromJson(json);
    if (!recordfuzz::readsBack(prefs))
        fault("preferences do not read back from what they wrote");
    const CategoryPrefs category = CategoryPrefs::fromJson(json);
    if (!recordfuzz::readsBack(category))
        fault("a category does not read back from what it wrote");
    const QuietHours quiet = QuietHours::fromJson(json);
    if (!recordfuzz::readsBack(quiet))
        fault("quiet hours do not read back from what they wrote");
    const DigestPrefs digest = DigestPrefs::fromJson(json);
    if (!recordfuzz::readsBack(digest))
        fault("brief e-mails do not read back from what they wrote");
}

void readCatalogue(const QJsonObject &json)
{
    (void)NotificationCategoryCatalogEntry::fromJson(json);
}

void readConnections(const QJsonObject &json)
{
    (void)OAuthConnection::fromJson(json);
    const ProductConnection product = ProductConnection::fromJson(json);
    if (product.status.isEmpty() && !json.contains(QStringLiteral("status")))
        fault("a product connection without a status word");
    (void)ProductConnectionAccount::fromJson(json);
    (void)ConnectionHealthIssue::fromJson(json);
}

void readAssets(const QJsonObject &json)
{
    for (const OAuthAvailableAsset &asset : OAuthAvailableAssetsResult::fromJson(json).assets)
        if (asset.name.trimmed().isEmpty())
            fault("an asset without a name to show");
    (void)OAuthAvailableAsset::fromJson(json);
    (void)OAuthAttachAssetsResult::fromJson(json);
}

void readStream(const QJsonObject &json)
{
    const ConnectionStreamSettings stream = ConnectionStreamSettings::fromJson(json);
    (void)stream.isWebhookKind();
    (void)stream.isPollKind();
    (void)stream.isAggregated();
    if (stream.copyWith({}) != stream)
        fault("a stream changed by no changes");
    (void)BoundDecisionSummary::fromJson(json);
    (void)AttachedWidget::fromJson(json).isNew();
}

void readBrandKit(const QJsonObject &json)
{
    const BrandKit kit = BrandKit::fromJson(json);
    if (!recordfuzz::readsBack(kit))
        fault("a brand kit does not read back from what it wrote");
}

void readLibrary(const QJsonObject &json)
{
    const PlaybookLibraryEntry entry = PlaybookLibraryEntry::fromJson(json);
    if (entry.copyWith(!entry.imported).imported == entry.imported)
        fault("an entry's imported mark did not change");
    (void)LibraryPlaybookDetail::fromJson(json);
    (void)PlaybookImportResult::fromJson(json);
}

void readConstituency(const QJsonObject &json)
{
    const CanonicalConstituency entry = CanonicalConstituency::fromJson(json);
    if (!recordfuzz::readsBack(entry))
        fault("a constituency does not read back from what it wrote");
}

void readSkill(const QJsonObject &json)
{
    const SkillCatalogItem skill = SkillCatalogItem::fromJson(json);
    if (skill.withEnabled(!skill.isEnabled).isEnabled == skill.isEnabled)
        fault("a skill's switch did not change");
}

void readMemory(const QJsonObject &json)
{
    const MemoryInventory memory = MemoryInventory::fromJson(json);
    (void)memory.isEmpty();
    for (const MemorySection *section :
        { &memory.playbook, &memory.dailyBriefs, &memory.topicBriefs, &memory.pendingReview })
        for (const MemoryNote &note : section->items)
            if (note.title.isEmpty())
                fault("a memory note without a title to show");
    (void)MemorySection::fromJson(json);
    (void)MemoryNote::fromJson(json);
}

void readHelpWords(const QJsonObject &json)
{
    for (const QString &key : { QStringLiteral("topic"), QStringLiteral("route") }) {
        const QString word = json.value(key).toString();
        if (const std::optional<HelpTopic> topic = help_topic::fromWire(word);
            topic && help_topic::toWire(*topic) != word)
            fault("a help topic word that does not write back as read");
        (void)routeToHelpTopic(word);
    }
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "preferences", &readPreferences },
    { "category catalogue", &readCatalogue },
    { "connections", &readConnections },
    { "assets", &readAssets },
    { "input stream", &readStream },
    { "brand kit", &readBrandKit },
    { "playbook library", &readLibrary },
    { "constituency", &readConstituency },
    { "skill", &readSkill },
    { "memory", &readMemory },
    { "help words", &readHelpWords },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("settings_records_fuzz", kReaders, data, size);
}
