// Builds the onboarding module picker with 150 capabilities and toggles one,
// then toggles 50 in a row, beside a bare QListWidget of 150 checkable items
// built and toggled in the same run. The goal is the build and first toggle
// within one frame (16.7 ms at 60 Hz); the checks are that every shown entry
// got its row, that each toggle changed the picks, and that no toggle built
// the list again.
//
//   bench_module_picker   prints both timings, their ratio and the verdicts.
#include "bench_support.h"
#include "models/onboarding/walker_records.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "widget_bench.h"
#include "widgets/onboarding/substeps/module_picker_card.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEntries = 150;
// The toggle loop walks the catalog upwards from module-2 and steps over a disabled entry now and
// then, so kEntries has to stay well above this. With 17, 34 and 51 skipped, the 50 toggles end at
// module-54.
constexpr int kToggles = 50;
// One frame at 60 Hz in milliseconds, about 16.67.
constexpr double kBudgetMs = 1000.0 / 60.0;

// The same list on every run, with each trait spread by a divisor of the index: module-51 is
// checked by default (51 = 3 × 17), coming soon and in the "presence" group (51 % 5 = 1). Only
// module-0 is both coming soon and assisted, as 17 and 23 next meet at 391. The entry's position
// equals the number in its id, which the toggle loop in main relies on.
ModulePickerCatalog catalog()
{
    static const char *groups[] = { "listening", "presence", "operational", "business", "other" };
    ModulePickerCatalog catalog;
    for (int i = 0; i < kEntries; ++i) {
        ModulePickerCatalogEntry entry;
        entry.id = QStringLiteral("module-%1").arg(i);
        entry.displayName = QStringLiteral("Capability number %1").arg(i);
        entry.userFacingDescription = QStringLiteral("What capability %1 does for you, in a sentence or two.").arg(i);
        entry.outcomeGroup = QString::fromLatin1(groups[i % 5]);
        entry.defaultChecked = i % 3 == 0;
        if (i % 17 == 0)
            entry.status = QStringLiteral("coming-soon");
        if (i % 23 == 0) {
            entry.requiresAssistedSetup = true;
            entry.assistedCategory = QStringLiteral("crm");
        }
        catalog.entries.append(entry);
    }
    return catalog;
}

double ms(const QElapsedTimer &timer)
{
    // Taken from nanoseconds to keep the fraction; QElapsedTimer's elapsed() gives whole
    // milliseconds, too coarse for a single toggle.
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    const ModulePickerCatalog entries = catalog();
    // The expected row count, worked out from the entries themselves before any timing starts.
    int shown = 0;
    for (const ModulePickerCatalogEntry &entry : entries.entries)
        shown += CapabilityEntry::fromWire(entry).isShown() ? 1 : 0;

    const int rounds = benchsupport::rounds(7);
    std::vector<double> cardFrames;
    std::vector<double> bareFrames;
    std::vector<double> toggleFrames;
    // These flags are only ever and-ed, so one failure in any round lasts to the verdicts.
    bool everyRow = true;
    bool picksChanged = true;
    bool neverRebuilt = true;
    for (int r = 0; r < rounds; ++r) {
        {
            SubstepDescriptor descriptor;
            descriptor.moduleId = QStringLiteral("module-picker");
            descriptor.substepId = QStringLiteral("picker");
            descriptor.answerType = SubstepAnswerType::multiSelect;
            ModulePickerCard card(
                descriptor, [](const SubstepResult &) {},
                std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared()));
            card.resize(720, 900);
            // The catalog arrives: build, lay out, paint, then one toggle and
            // its repaint, as the user's first frame after it would be.
            QElapsedTimer frame;
            frame.start();
            card.applyCatalog(entries);
            card.show();
            // repaint() paints before it returns, where update() would leave the work to the event
            // loop, outside the measured time.
            card.repaint();
            // Not checked by default (1 % 3 = 1) and not coming soon, so finding it among the
            // picks afterwards shows that the toggle took effect.
            const QString first = QStringLiteral("module-1");
            card.togglePick(first);
            card.repaint();
            cardFrames.push_back(ms(frame));
            everyRow = everyRow && card.rows().size() == shown;
            picksChanged = picksChanged && card.picked().contains(first);

            // Read after the first build and toggle, so the comparison below covers just the run
            // of toggles.
            const int builds = card.listBuilds();
            int next = 2;
            for (int t = 0; t < kToggles; ++t, ++next) {
                // Coming-soon rows without a setup cannot be picked: skip them.
                if (CapabilityEntry::fromWire(entries.entries.at(next)).isDisabled())
                    ++next;
                const QString id = QStringLiteral("module-%1").arg(next);
                // Defaults differ along the run, module-3 being checked and module-2 not, so the
                // test is for a change from the earlier state, not for a fixed result.
                const bool before = card.picked().contains(id);
                QElapsedTimer toggle;
                toggle.start();
                card.togglePick(id);
                card.repaint();
                toggleFrames.push_back(ms(toggle));
                picksChanged = picksChanged && card.picked().contains(id) != before;
            }
            neverRebuilt = neverRebuilt && card.listBuilds() == builds;
        }
        {
            // The card has been destroyed by now, so the two widgets are never alive together. The
            // list's construction counts in this figure, while the card is constructed before its
            // clock starts.
            QElapsedTimer frame;
            frame.start();
            QListWidget bare;
            for (const ModulePickerCatalogEntry &entry : entries.entries) {
                // The list passed as parent owns the item and deletes it.
                auto *item = new QListWidgetItem(entry.displayName, &bare);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // An item shows a check box only once it has a check state, so Unchecked is set
                // explicitly too.
                item->setCheckState(entry.defaultChecked ? Qt::Checked : Qt::Unchecked);
            }
            bare.resize(720, 900);
            bare.show();
            bare.repaint();
            // The same entry as the card's first toggle, also unchecked until now.
            bare.item(1)->setCheckState(Qt::Checked);
            bare.repaint();
            bareFrames.push_back(ms(frame));
        }
        // Events still pending are handled off the clock, before the next round's timing.
        QApplication::processEvents();
    }

    const double card = benchsupport::median(cardFrames);
    const double bare = benchsupport::median(bareFrames);
    // Toggles of all rounds are pooled, so the worst figure is the slowest single toggle of the
    // whole run.
    const double toggle = benchsupport::median(toggleFrames);
    const double worstToggle = toggleFrames.empty() ? 0 : *std::max_element(toggleFrames.begin(), toggleFrames.end());
    std::printf("\nmodule picker, %d entries (%d shown), %d rounds\n", kEntries, shown, rounds);
    std::printf("  build + first toggle  card %8.3f ms   bare list %8.3f ms   ratio %.2f\n", card, bare,
        bare > 0 ? card / bare : 0);
    std::printf("  one toggle            median %8.3f ms   worst %8.3f ms\n", toggle, worstToggle);

    benchsupport::Verdicts verdicts;
    verdicts.check("every shown entry got a row", everyRow);
    verdicts.check("every toggle changed the picks", picksChanged);
    verdicts.check("50 toggles in a row never rebuilt the list", neverRebuilt);
    // Judged on the card's median over the rounds; the bare list's time is printed for comparison
    // and decides nothing.
    verdicts.goal("build and first toggle within one frame (16.7 ms)", card <= kBudgetMs);
    return verdicts.exitCode();
}
