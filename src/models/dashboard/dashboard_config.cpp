/*
 * Reads the dashboard configuration, its per-widget customizations and the widget catalog entries,
 * and defines the cycle of view modes. Unknown words for sizes, groups and modes fall back to a
 * default, while a missing shape id, layout id or order throws JsonShapeError. Reading and writing
 * are not symmetric: a configuration is read whole, but only a list of customizations is written,
 * through customizationsBody.
 */
#include "models/dashboard/dashboard_config.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {
const QString kShapeId = QStringLiteral("shapeId");

QString requiredText(const QJsonObject &json, const QString &key)
{
    // A null value ends up as missing, just like an absent key. Empty text passes, since only the
    // presence of a value is tested.
    std::optional<QString> value = json::optString(json, key);
    if (!value)
        throw JsonShapeError(QStringLiteral("\"%1\" is missing").arg(key));
    return *value;
}
} // namespace

WidgetSizeOption widgetSizeOptionFromWire(const std::optional<QString> &word)
{
    return wire::valueOr(WireEnum<WidgetSizeOption>::words, word, WidgetSizeOption::medium);
}

CatalogGroup catalogGroupFromWire(const std::optional<QString> &word)
{
    return wire::valueOr(WireEnum<CatalogGroup>::words, word, CatalogGroup::general);
}

DashboardViewMode dashboardViewModeFromStored(const std::optional<QString> &word)
{
    return wire::valueOr(WireEnum<DashboardViewMode>::words, word, DashboardViewMode::briefing);
}

DashboardViewMode nextViewMode(DashboardViewMode mode)
{
    // The cycle is briefing, grid, list and back to briefing. A new mode needs a case of its own
    // and a predecessor that leads to it, or switching never reaches it.
    switch (mode) {
    case DashboardViewMode::briefing:
        return DashboardViewMode::grid;
    case DashboardViewMode::grid:
        return DashboardViewMode::list;
    case DashboardViewMode::list:
        return DashboardViewMode::briefing;
    }
    // Reached only by a value outside the three modes, for example one made by a cast.
    return DashboardViewMode::briefing;
}

// Names the mode the switch leads to, not the current one: from grid, with "list" as the wire word
// of the next mode, it reads "Switch to List view".
QString viewModeSwitchTooltip(DashboardViewMode current)
{
    QString name = toWire(nextViewMode(current));
    // Writes to the first character in place, so each mode needs a non-empty wire word.
    name[0] = name[0].toUpper();
    return QStringLiteral("Switch to %1 view").arg(name);
}

namespace {
OrderedJson sizeText(const WidgetSizeOption &size)
{
    return ordered_json::text(toWire(size));
}

int requiredTruncated(const QJsonObject &json, const QString &key)
{
    const std::optional<int> value = jsonrules::optTruncated(json, key);
    // Tests the optional and not the number, so an order of 0 is accepted.
    if (!value)
        throw JsonShapeError(QStringLiteral("\"%1\" is missing").arg(key));
    return *value;
}

// An unknown size is read as medium, so toJson writes it back as medium too.
constexpr std::tuple kCustomizationFields {
    record::field<requiredText>("shapeId", &WidgetCustomization::shapeId),
    record::field<record::wordField<widgetSizeOptionFromWire>, sizeText>("size", &WidgetCustomization::size),
    record::field<requiredTruncated>("order", &WidgetCustomization::order),
    record::field<json::optBool>("hidden", &WidgetCustomization::hidden),
};

// shapeId has no row, so copyWith cannot turn a customization into one for another widget.
constexpr std::tuple kCustomizationChanges {
    record::change(&WidgetCustomization::Changes::hidden, &WidgetCustomization::hidden),
    record::change(&WidgetCustomization::Changes::order, &WidgetCustomization::order),
    record::change(&WidgetCustomization::Changes::size, &WidgetCustomization::size),
};

// Read only: the service is sent customizationsBody.
constexpr std::tuple kConfigFields {
    record::field<requiredText>("seedLayoutId", &DashboardConfig::seedLayoutId),
    record::field<record::checkedRecords<WidgetCustomization>>("customizations", &DashboardConfig::customizations),
};
} // namespace

WidgetCustomization WidgetCustomization::fromJson(const QJsonObject &json)
{
    return record::read<WidgetCustomization>(json, kCustomizationFields);
}

OrderedJson WidgetCustomization::toJson() const
{
    return record::write(*this, kCustomizationFields);
}

WidgetCustomization WidgetCustomization::copyWith(const Changes &changes) const
{
    return record::copyWith(*this, changes, kCustomizationChanges);
}

DashboardConfig DashboardConfig::fromJson(const QJsonObject &json)
{
    return record::read<DashboardConfig>(json, kConfigFields);
}

OrderedJson DashboardConfig::customizationsBody(const QList<WidgetCustomization> &customizations)
{
    // Starts as an explicit array, so an empty list is sent as [] and not as null.
    OrderedJson list = OrderedJson::array();
    for (const WidgetCustomization &customization : customizations)
        list.push_back(customization.toJson());
    OrderedJson out = OrderedJson::object();
    out["customizations"] = std::move(list);
    return out;
}

CatalogEntry CatalogEntry::fromJson(const QJsonObject &json)
{
    CatalogEntry out;
    // Has to be read before the title, which falls back to it.
    out.shapeId = requiredText(json, kShapeId);
    out.moduleId = json::optString(json, QStringLiteral("moduleId"));
    out.title = json::string(json, QStringLiteral("title"), out.shapeId);
    out.group = catalogGroupFromWire(json::optString(json, QStringLiteral("group")));
    if (auto matches = json::optArray(json, QStringLiteral("matches"))) {
        for (const QJsonValue &element : *matches) {
            // Nulls are dropped before the conversion to text, so the list can be shorter than the
            // one sent.
            if (!element.isNull())
                out.matches.append(json::textForm(element));
        }
    }
    // The flag is not kept in the entry; the call only checks the type of its value.
    jsonrules::checkBool(json, QStringLiteral("alreadyOnDashboard"));
    return out;
}
