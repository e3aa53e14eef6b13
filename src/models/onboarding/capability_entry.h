#pragma once

#include "models/onboarding/walker_records.h"

#include <QList>
#include <QString>
#include <optional>

enum class CapabilityStatus { shipped, partial, comingSoon };
enum class CapabilityCadenceOption { realTime, twiceDaily, onceDaily };

namespace CapabilityStatusX {
// Exact words; any other word is shipped.
CapabilityStatus fromWire(const QString &word);
QString printed(CapabilityStatus status);
} // namespace CapabilityStatusX

namespace CapabilityCadenceOptionX {
// Exact words; any other word is once a day.
CapabilityCadenceOption fromWire(const QString &word);
QString printed(CapabilityCadenceOption option);
} // namespace CapabilityCadenceOptionX

// One capability of the module picker as the card uses it.
struct CapabilityEntry
{
    QString id;
    QString displayName;
    QString description;
    CapabilityStatus status = CapabilityStatus::shipped;
    bool isUserPickable = true;
    bool requiresAssistedSetup = false;
    std::optional<QString> outcomeGroup;
    std::optional<QString> assistedCategory;
    bool defaultChecked = false;
    // Carried only: the card shows no cadence.
    std::optional<QList<CapabilityCadenceOption>> cadenceOptions;

    static CapabilityEntry fromWire(const ModulePickerCatalogEntry &entry);

    // Drawn when pickable or coming soon.
    bool isShown() const { return isUserPickable || status == CapabilityStatus::comingSoon; }
    // Coming soon without a hand-made setup cannot be picked.
    bool isDisabled() const { return status == CapabilityStatus::comingSoon && !requiresAssistedSetup; }
    // 0 default-checked, 1 any other, 2 coming soon.
    int rank() const;
};

// One section of the picker: its title and its entries in display order.
struct CapabilitySection
{
    QString title;
    QList<CapabilityEntry> entries;
};

namespace capabilities {
// The sections of the shown entries: the four outcome groups in their
// order, then "MORE WAYS WE HELP"; each stable-sorted by rank; empty
// sections left out.
QList<CapabilitySection> sections(const QList<CapabilityEntry> &entries);
} // namespace capabilities
