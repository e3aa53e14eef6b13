/*
 * Converts catalogue entries from their wire form and arranges them into titled sections for
 * display. Status and cadence words go through word tables with a fallback, so an unknown word
 * does not fail the entry. The sections are built in two passes: entries are first sorted into
 * buckets by outcome group, then each non-empty bucket is ordered by rank and given its title.
 */
#include "models/onboarding/capability_entry.h"

#include "utils/wire_words.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array kStatusWords {
    WireWord { CapabilityStatus::shipped, "shipped" },
    WireWord { CapabilityStatus::partial, "partial" },
    WireWord { CapabilityStatus::comingSoon, "coming-soon", "comingSoon" },
};

constexpr std::array kCadenceWords {
    WireWord { CapabilityCadenceOption::realTime, "real-time", "realTime" },
    WireWord { CapabilityCadenceOption::twiceDaily, "twice-daily", "twiceDaily" },
    WireWord { CapabilityCadenceOption::onceDaily, "once-daily", "onceDaily" },
};

struct Group
{
    const char *word;
    const char *title;
};
// The order here is the order of the sections. The words are matched exactly, including case,
// while the titles are only shown.
constexpr std::array kGroups {
    Group { "listening", "STAY ON TOP OF WHAT'S BEING SAID" },
    Group { "presence", "SHOW UP WHERE YOUR AUDIENCE LIVES" },
    Group { "operational", "WATCH WHAT'S HAPPENING ON THE GROUND" },
    Group { "business", "STAY ON TOP OF YOUR NUMBERS" },
};

} // namespace

CapabilityStatus CapabilityStatusX::fromWire(const QString &word)
{
    // An unknown status counts as shipped, so it does not push the entry down to the coming-soon
    // rank.
    return wire::valueOf(kStatusWords, std::optional<QString>(word)).value_or(CapabilityStatus::shipped);
}

QString CapabilityStatusX::printed(CapabilityStatus status)
{
    return wire::debugName("CapabilityStatus", kStatusWords, status);
}

CapabilityCadenceOption CapabilityCadenceOptionX::fromWire(const QString &word)
{
    return wire::valueOf(kCadenceWords, std::optional<QString>(word)).value_or(CapabilityCadenceOption::onceDaily);
}

QString CapabilityCadenceOptionX::printed(CapabilityCadenceOption option)
{
    return wire::debugName("CapabilityCadenceOption", kCadenceWords, option);
}

CapabilityEntry CapabilityEntry::fromWire(const ModulePickerCatalogEntry &entry)
{
    CapabilityEntry out;
    out.id = entry.id;
    out.displayName = entry.displayName;
    out.description = entry.userFacingDescription;
    out.status = CapabilityStatusX::fromWire(entry.status);
    out.isUserPickable = entry.isUserPickable;
    out.requiresAssistedSetup = entry.requiresAssistedSetup;
    out.outcomeGroup = entry.outcomeGroup;
    out.assistedCategory = entry.assistedCategory;
    out.defaultChecked = entry.defaultChecked;
    // An absent list stays empty as an optional, distinct from a list that was sent with no words.
    // Each word gives one option, unknown ones becoming onceDaily.
    if (entry.cadenceOptions) {
        QList<CapabilityCadenceOption> options;
        for (const QString &word : *entry.cadenceOptions)
            options.append(CapabilityCadenceOptionX::fromWire(word));
        out.cadenceOptions = options;
    }
    return out;
}

// Lower comes first: 0 for preselected entries, 1 for the others, 2 for coming soon. The status is
// tested first, so a coming-soon entry ranks 2 even when it is checked by default.
int CapabilityEntry::rank() const
{
    if (status == CapabilityStatus::comingSoon)
        return 2;
    return defaultChecked ? 0 : 1;
}

QList<CapabilitySection> capabilities::sections(const QList<CapabilityEntry> &entries)
{
    std::array<QList<CapabilityEntry>, kGroups.size()> grouped;
    QList<CapabilityEntry> more;
    for (const CapabilityEntry &entry : entries) {
        if (!entry.isShown())
            continue;
        bool placed = false;
        // The test of outcomeGroup in the loop condition guards the dereference below; an entry
        // without a group skips the loop and stays unplaced.
        for (size_t g = 0; g < kGroups.size() && entry.outcomeGroup; ++g) {
            if (*entry.outcomeGroup == QLatin1String(kGroups[g].word)) {
                grouped[g].append(entry);
                placed = true;
                break;
            }
        }
        // Takes entries with no group and those whose group word is not in the table, so a new
        // group from the service still shows up.
        if (!placed)
            more.append(entry);
    }
    // Compares rank alone, so the sort must be stable to keep the catalogue order among equals: A,
    // B, C, D with ranks 1, 0, 2, 0 become B, D, A, C.
    const auto byRank = [](const CapabilityEntry &a, const CapabilityEntry &b) { return a.rank() < b.rank(); };
    QList<CapabilitySection> out;
    for (size_t g = 0; g < kGroups.size(); ++g) {
        if (grouped[g].isEmpty())
            continue;
        std::stable_sort(grouped[g].begin(), grouped[g].end(), byRank);
        out.append({ QString::fromLatin1(kGroups[g].title), grouped[g] });
    }
    // Added after the named groups, so this section is last whenever it has entries.
    if (!more.isEmpty()) {
        std::stable_sort(more.begin(), more.end(), byRank);
        out.append({ QStringLiteral("MORE WAYS WE HELP"), more });
    }
    return out;
}
