/*
 * Converts brand kits between the service's JSON and a record, using one field table for both
 * directions. Reading goes through the table first and then repairs the two dates, because the
 * table can only leave them invalid. Writing needs no such step, as a kit from fromJson has both
 * dates set.
 */
#include "models/brand_kit.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// Must be text when present; a text that does not parse gives none, which
// fromJson turns into the time of parsing.
constexpr auto brandKitDate = record::parsedText<parseIso8601>;

// Writes through the shared record date format. It takes a plain QDateTime, not an optional, so
// the date rows have no unset state to leave out.
OrderedJson brandKitDateText(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

using record::Emit;
// Emit::unlessNull marks the optional members. For these, unset and empty differ: an unset
// fontFileIds leaves the key out, while an empty list is still a value, just as
// fontLicenseAttested set to false is not the same as unset.
constexpr std::tuple kBrandKitFields {
    record::field<json::optString>("id", &BrandKit::id),
    record::field<json::optString>("userId", &BrandKit::userId),
    record::field<json::optString>("name", &BrandKit::name),
    record::field<json::optBool>("isDefault", &BrandKit::isDefault),
    record::field<json::optString>("logoFileId", &BrandKit::logoFileId, Emit::unlessNull),
    record::field<json::optString>("monogramFileId", &BrandKit::monogramFileId, Emit::unlessNull),
    record::field<json::optString>("letterheadTemplateFileId", &BrandKit::letterheadTemplateFileId, Emit::unlessNull),
    record::field<json::optString>("deckTemplateFileId", &BrandKit::deckTemplateFileId, Emit::unlessNull),
    record::field<json::optString>("watermarkFileId", &BrandKit::watermarkFileId, Emit::unlessNull),
    record::field<json::optStringList>("fontFileIds", &BrandKit::fontFileIds, Emit::unlessNull),
    record::field<json::optObject>("brandColors", &BrandKit::brandColors, Emit::unlessNull),
    record::field<json::optString>("bodyFont", &BrandKit::bodyFont, Emit::unlessNull),
    record::field<json::optString>("headingFont", &BrandKit::headingFont, Emit::unlessNull),
    record::field<json::optString>("legalFooter", &BrandKit::legalFooter, Emit::unlessNull),
    record::field<json::optString>("houseTone", &BrandKit::houseTone, Emit::unlessNull),
    record::field<json::optBool>("fontLicenseAttested", &BrandKit::fontLicenseAttested, Emit::unlessNull),
    record::field<json::optString>("status", &BrandKit::status),
    record::field<brandKitDate, brandKitDateText>("createdAt", &BrandKit::createdAt),
    record::field<brandKitDate, brandKitDateText>("updatedAt", &BrandKit::updatedAt),
};

} // namespace

BrandKit BrandKit::fromJson(const QJsonObject &json)
{
    BrandKit kit = record::read<BrandKit>(json, kBrandKitFields);
    // The table leaves a missing or unreadable date invalid; it means now.
    const QDateTime now = QDateTime::currentDateTime();
    // One clock reading serves both fields, so a kit with neither date gets equal times. As the
    // fallback is the moment of parsing, reading the same JSON twice can give kits that compare
    // unequal.
    if (!kit.createdAt.isValid())
        kit.createdAt = now;
    if (!kit.updatedAt.isValid())
        kit.updatedAt = now;
    return kit;
}

// Dates filled in by fromJson are written like real ones, so after a round trip they can no longer
// be told from dates the service sent.
OrderedJson BrandKit::toJson() const
{
    return record::write(*this, kBrandKitFields);
}
