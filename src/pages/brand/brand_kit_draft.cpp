/*
 * Holds the editable copy of a brand kit and turns it into the field sets a create or an update
 * sends. A draft is filled from a stored kit by take(), which also keeps that kit as the base;
 * fieldsForUpdate() compares the draft with a stored kit and yields just the differences, and
 * apply() writes such a set back over a draft. rebase() chains the three so that a newer stored
 * kit can come in without losing edits. In a field set an absent value means "unchanged", while a
 * key listed in `cleared` means "emptied". The asset slot table ties the draft's files, keyed by
 * slot, to the wire keys of the kit's file fields.
 */
#include "pages/brand/brand_kit_draft.h"

#include <QJsonValue>

namespace {

// The last return catches every other key, so a wire key without a branch of its own reads the
// watermark. A new slot needs a branch here, in givenFile() and in putFile().
std::optional<QString> storedFile(const BrandKit &kit, const QString &wireKey)
{
    if (wireKey == QLatin1String("logoFileId"))
        return kit.logoFileId;
    if (wireKey == QLatin1String("monogramFileId"))
        return kit.monogramFileId;
    if (wireKey == QLatin1String("letterheadTemplateFileId"))
        return kit.letterheadTemplateFileId;
    if (wireKey == QLatin1String("deckTemplateFileId"))
        return kit.deckTemplateFileId;
    return kit.watermarkFileId;
}

std::optional<QString> givenFile(const BrandKitFields &fields, const QString &wireKey)
{
    if (wireKey == QLatin1String("logoFileId"))
        return fields.logoFileId;
    if (wireKey == QLatin1String("monogramFileId"))
        return fields.monogramFileId;
    if (wireKey == QLatin1String("letterheadTemplateFileId"))
        return fields.letterheadTemplateFileId;
    if (wireKey == QLatin1String("deckTemplateFileId"))
        return fields.deckTemplateFileId;
    return fields.watermarkFileId;
}

// Passing an empty optional leaves the field absent, which an update reads as unchanged; removing
// a stored file goes through `cleared` instead.
void putFile(BrandKitFields &fields, const QString &wireKey, std::optional<QString> id)
{
    std::optional<QString> *field = &fields.watermarkFileId;
    if (wireKey == QLatin1String("logoFileId"))
        field = &fields.logoFileId;
    else if (wireKey == QLatin1String("monogramFileId"))
        field = &fields.monogramFileId;
    else if (wireKey == QLatin1String("letterheadTemplateFileId"))
        field = &fields.letterheadTemplateFileId;
    else if (wireKey == QLatin1String("deckTemplateFileId"))
        field = &fields.deckTemplateFileId;
    *field = std::move(id);
}

// Text that is empty or only spaces counts as no value, and other text loses its outer spaces: "
// Inter " gives "Inter", "   " gives nothing.
std::optional<QString> nonEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

// A kit without colours, a missing key and a value that isn't a string all come out as an empty
// string.
QString colorOf(const BrandKit &kit, const char *key)
{
    return kit.brandColors ? kit.brandColors->value(QLatin1String(key)).toString() : QString();
}

// A text field of an update: sent when it differs from what is stored,
// as null when the user emptied it.
void diffText(BrandKitFields &fields, std::optional<QString> BrandKitFields::*field, const char *wireKey,
    const QString &typed, const std::optional<QString> &stored)
{
    const std::optional<QString> now = nonEmpty(typed);
    // Both sides are normalised the same way, so a stored empty string equals an absent one, and
    // typing only spaces into an empty field sends nothing.
    if (now == nonEmpty(stored.value_or(QString())))
        return;
    if (now)
        fields.*field = now;
    else
        fields.cleared.append(QLatin1String(wireKey));
}

// Only the part after the last dot counts, in lower case: "Logo.final.PNG" gives "png". A name
// without a dot is returned whole, so "png" also gives "png".
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
}

} // namespace

// The list is built on the first call and lives until the program ends, which is why slotOf() can
// hand out pointers into it. Each wire key must match a branch of the file helpers above,
// character for character.
const QList<BrandAssetSlot> &brandkit::assetSlots()
{
    static const QList<BrandAssetSlot> kAssetSlots {
        { QStringLiteral("logo"), QStringLiteral("Logo"), QStringLiteral("PNG or SVG"),
            { "png", "svg", "jpg", "jpeg", "webp" }, QStringLiteral("logoFileId") },
        { QStringLiteral("monogram"), QStringLiteral("Monogram"), QStringLiteral("PNG or SVG"),
            { "png", "svg", "jpg", "jpeg" }, QStringLiteral("monogramFileId") },
        { QStringLiteral("letterhead"), QStringLiteral("Letterhead"), QStringLiteral(".docx master"), { "docx" },
            QStringLiteral("letterheadTemplateFileId") },
        { QStringLiteral("deck"), QStringLiteral("Deck template"), QStringLiteral(".pptx master"), { "pptx" },
            QStringLiteral("deckTemplateFileId") },
        { QStringLiteral("watermark"), QStringLiteral("Watermark"), QStringLiteral("PNG with transparency"),
            { "png", "svg" }, QStringLiteral("watermarkFileId") },
    };
    return kAssetSlots;
}

// Returns null for an unknown key, so callers must check before using the result.
const BrandAssetSlot *brandkit::slotOf(const QString &key)
{
    for (const BrandAssetSlot &slot : assetSlots())
        if (slot.key == key)
            return &slot;
    return nullptr;
}

// The type is taken from the file name alone; the content is not looked at. An unlisted extension
// gives the generic binary type.
QString brandkit::assetMimeType(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    if (extension == QLatin1String("docx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    if (extension == QLatin1String("pptx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation");
    if (extension == QLatin1String("svg"))
        return QStringLiteral("image/svg+xml");
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("application/octet-stream");
}

// Unlike assetMimeType(), every extension without a branch, "ttf" included, is reported as
// TrueType.
QString brandkit::fontMimeType(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    if (extension == QLatin1String("otf"))
        return QStringLiteral("font/otf");
    if (extension == QLatin1String("woff"))
        return QStringLiteral("font/woff");
    if (extension == QLatin1String("woff2"))
        return QStringLiteral("font/woff2");
    return QStringLiteral("font/ttf");
}

// Builds the filter form that Qt file dialogs read: label "Logo" with png and svg gives "Logo
// (*.png *.svg)".
QString brandkit::nameFilter(const QString &label, const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return label + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

BrandKitDraft::BrandKitDraft(QObject *parent)
    : QObject(parent)
{ }

BrandKitDraft::BrandKitDraft(const BrandKit &kit, QObject *parent)
    : QObject(parent)
{
    take(kit);
}

// Overwrites every edit in the draft's fields and makes the kit the new base. Absent optionals
// become empty text, false or an empty list, and each slot gets an entry even when it has no file.
// The uploading marks are left as they are.
void BrandKitDraft::take(const BrandKit &kit)
{
    m_base = kit;
    name = kit.name;
    bodyFont = kit.bodyFont.value_or(QString());
    headingFont = kit.headingFont.value_or(QString());
    legalFooter = kit.legalFooter.value_or(QString());
    houseTone = kit.houseTone.value_or(QString());
    primaryColor = colorOf(kit, "primary");
    secondaryColor = colorOf(kit, "secondary");
    accentColor = colorOf(kit, "accent");
    isDefault = kit.isDefault;
    fontLicenseAttested = kit.fontLicenseAttested.value_or(false);
    fontFileIds = kit.fontFileIds.value_or(QStringList());
    for (const BrandAssetSlot &slot : brandkit::assetSlots())
        m_files.insert(slot.key, storedFile(kit, slot.wireKey));
}

void BrandKitDraft::apply(const BrandKitFields &fields)
{
    // Tells an emptied field from an untouched one, since both have no value in the set.
    const auto has = [&fields](const char *key) { return fields.cleared.contains(QLatin1String(key)); };
    if (fields.name)
        name = *fields.name;
    if (fields.isDefault)
        isDefault = *fields.isDefault;
    for (const BrandAssetSlot &slot : brandkit::assetSlots()) {
        const std::optional<QString> given = givenFile(fields, slot.wireKey);
        if (given)
            m_files.insert(slot.key, given);
        else if (fields.cleared.contains(slot.wireKey))
            m_files.insert(slot.key, std::nullopt);
    }
    if (fields.fontFileIds)
        fontFileIds = *fields.fontFileIds;
    if (fields.fontLicenseAttested)
        fontLicenseAttested = *fields.fontLicenseAttested;
    // Colours travel as one set, so a given object replaces all three: one holding only "primary"
    // empties the secondary and accent colours.
    if (fields.brandColors) {
        primaryColor = fields.brandColors->value(QStringLiteral("primary")).toString();
        secondaryColor = fields.brandColors->value(QStringLiteral("secondary")).toString();
        accentColor = fields.brandColors->value(QStringLiteral("accent")).toString();
    } else if (has("brandColors")) {
        primaryColor.clear();
        secondaryColor.clear();
        accentColor.clear();
    }
    // Pairs each text field of the set with the draft member it fills, so that one loop handles
    // value, cleared and untouched alike.
    const std::pair<const char *, std::pair<const std::optional<QString> *, QString *>> texts[]
        = { { "bodyFont", { &fields.bodyFont, &bodyFont } }, { "headingFont", { &fields.headingFont, &headingFont } },
              { "legalFooter", { &fields.legalFooter, &legalFooter } },
              { "houseTone", { &fields.houseTone, &houseTone } } };
    for (const auto &[key, pair] : texts) {
        if (*pair.first)
            *pair.second = **pair.first;
        else if (has(key))
            pair.second->clear();
    }
}

// Example: the base has footer "A" and tone "X", the user typed footer "B", and the new kit has
// footer "C" and tone "Y". The difference is footer "B" alone, so the draft ends with footer "B"
// and tone "Y". Without a base there is nothing to compare, and the stored values simply replace
// the draft's.
void BrandKitDraft::rebase(const BrandKit &stored)
{
    if (m_base && *m_base == stored)
        return;
    // What the user changed against the old base goes back over the new one.
    const std::optional<BrandKitFields> changes = m_base ? std::optional(fieldsForUpdate(*m_base)) : std::nullopt;
    // The changes must be worked out before this call, because it overwrites both the base and the
    // edited fields.
    take(stored);
    if (changes)
        apply(*changes);
}

// `cleared` has to be checked too, as an update that only empties a field carries no value. A
// field missing from this test would let a change to it alone pass as nothing to send.
bool BrandKitDraft::sendsNothing(const BrandKitFields &fields)
{
    return !fields.name && !fields.isDefault && !fields.logoFileId && !fields.monogramFileId
        && !fields.letterheadTemplateFileId && !fields.deckTemplateFileId && !fields.watermarkFileId
        && !fields.fontFileIds && !fields.brandColors && !fields.bodyFont && !fields.headingFont && !fields.legalFooter
        && !fields.houseTone && !fields.fontLicenseAttested && fields.cleared.isEmpty();
}

// An empty id is stored as an entry of its own; fieldsForUpdate() then lists the slot's wire key
// in `cleared` if the stored kit had a file there.
void BrandKitDraft::setFileId(const QString &slot, const std::optional<QString> &id)
{
    m_files.insert(slot, id);
}

void BrandKitDraft::setUploading(const QString &slot, bool uploading)
{
    if (uploading)
        m_uploading.insert(slot);
    else
        m_uploading.remove(slot);
}

// Emptied colours are left out rather than stored as empty strings, so an empty object means that
// no colour is set.
QJsonObject BrandKitDraft::brandColors() const
{
    QJsonObject colors;
    const std::pair<const char *, const QString *> fields[]
        = { { "primary", &primaryColor }, { "secondary", &secondaryColor }, { "accent", &accentColor } };
    for (const auto &[key, text] : fields)
        if (const std::optional<QString> value = nonEmpty(*text))
            colors.insert(QLatin1String(key), *value);
    return colors;
}

// Nothing is ever put in `cleared` here, since a new kit has no stored values to empty; blank
// fields just stay absent. The name is not part of the result.
BrandKitFields BrandKitDraft::fieldsForCreate() const
{
    BrandKitFields fields;
    const QJsonObject colors = brandColors();
    if (!colors.isEmpty())
        fields.brandColors = colors;
    fields.bodyFont = nonEmpty(bodyFont);
    fields.headingFont = nonEmpty(headingFont);
    fields.legalFooter = nonEmpty(legalFooter);
    fields.houseTone = nonEmpty(houseTone);
    // The licence answer is sent only along with fonts, even if the box is ticked.
    if (!fontFileIds.isEmpty()) {
        fields.fontFileIds = fontFileIds;
        fields.fontLicenseAttested = fontLicenseAttested;
    }
    fields.isDefault = isDefault;
    for (const BrandAssetSlot &slot : brandkit::assetSlots())
        putFile(fields, slot.wireKey, fileId(slot.key));
    return fields;
}

BrandKitFields BrandKitDraft::fieldsForUpdate(const BrandKit &stored) const
{
    BrandKitFields fields;
    // An emptied name goes out as an empty string, not through `cleared` as the other texts do.
    if (name.trimmed() != stored.name)
        fields.name = name.trimmed();
    if (isDefault != stored.isDefault)
        fields.isDefault = isDefault;
    for (const BrandAssetSlot &slot : brandkit::assetSlots()) {
        const std::optional<QString> now = fileId(slot.key);
        if (now == storedFile(stored, slot.wireKey))
            continue;
        if (now)
            putFile(fields, slot.wireKey, now);
        else
            fields.cleared.append(slot.wireKey);
    }
    // An absent font list equals an empty one, so a kit without fonts shows no change. Removing
    // the last font sends an empty list, and since lists compare in order, reordering counts as a
    // change.
    const QStringList storedFonts = stored.fontFileIds.value_or(QStringList());
    if (fontFileIds != storedFonts)
        fields.fontFileIds = fontFileIds;
    // The licence goes with the fonts it covers: it is sent whenever fonts
    // are sent, and when the box changed for fonts already stored.
    if (!fontFileIds.isEmpty()
        && (fields.fontFileIds || fontLicenseAttested != stored.fontLicenseAttested.value_or(false)))
        fields.fontLicenseAttested = fontLicenseAttested;
    // The stored colours pass through the same filter as the draft's, so a stored empty string or
    // a key besides these three causes no difference.
    const QJsonObject colors = brandColors();
    QJsonObject storedColors;
    for (const char *key : { "primary", "secondary", "accent" })
        if (const std::optional<QString> value = nonEmpty(colorOf(stored, key)))
            storedColors.insert(QLatin1String(key), *value);
    // One changed colour sends the whole set: with primary "#111" and secondary "#222" stored,
    // emptying the secondary sends an object with just the primary. Emptying both lists
    // "brandColors" as cleared.
    if (colors != storedColors) {
        if (colors.isEmpty())
            fields.cleared.append(QStringLiteral("brandColors"));
        else
            fields.brandColors = colors;
    }
    diffText(fields, &BrandKitFields::bodyFont, "bodyFont", bodyFont, stored.bodyFont);
    diffText(fields, &BrandKitFields::headingFont, "headingFont", headingFont, stored.headingFont);
    diffText(fields, &BrandKitFields::legalFooter, "legalFooter", legalFooter, stored.legalFooter);
    diffText(fields, &BrandKitFields::houseTone, "houseTone", houseTone, stored.houseTone);
    return fields;
}
