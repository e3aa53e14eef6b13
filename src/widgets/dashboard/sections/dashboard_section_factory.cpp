/*
 * Builds the sections a rich tile asks for and connects them to what outlives a redraw. For the
 * action queue and the two review sections, the lasting state is first looked up in the module's
 * slots, or created there, and then passed to the new widget as a raw pointer. The two audio
 * strips need no slot and take only the current audio state, when there is one. Widgets go to the
 * given parent.
 */
#include "widgets/dashboard/sections/dashboard_section_factory.h"

#include "widgets/dashboard/sections/action_queue_card.h"
#include "widgets/dashboard/sections/action_queue_state.h"
#include "widgets/dashboard/sections/digest_audio_strips.h"
#include "widgets/dashboard/sections/review_sections.h"

#include <memory>

namespace {

// One queue state per module, kept also when the number of items changes
// (the tile then draws a new card): an item arriving on the stream must not
// throw away a draft being edited or a send in flight.
ActionQueueState *queueStateFor(TileModuleState &module, DioClient &http)
{
    // The reference matters: assigning to it below stores the new state in the module, so the next
    // call finds it. The client is used only on that first call.
    auto &held = module.slot<std::shared_ptr<ActionQueueState>>(DashboardSectionFactory::queueSlot());
    if (!held)
        held = std::make_shared<ActionQueueState>(http);
    // The slot keeps the ownership; whoever receives the pointer must not delete it.
    return held.get();
}

ReviewHandledRows *handledRowsFor(TileModuleState &module, const QString &key)
{
    // The key separates the sections, so memory review and tracking health each keep their own
    // handled rows.
    auto &held = module.slot<std::shared_ptr<ReviewHandledRows>>(key);
    if (!held)
        held = std::make_shared<ReviewHandledRows>();
    return held.get();
}

QWidget *reviewSection(ReviewSection::Kind kind, DioClient &http, const QString &slot,
    const RichTileSectionContext &context, const QList<HomeWidgetPreviewItem> &items, QWidget *parent)
{
    // Checked first because handledRowsFor is given the dereferenced state below.
    if (!context.state)
        return nullptr;
    auto *section = new ReviewSection(
        kind, http, items, context.rowColor, handledRowsFor(*context.state, slot), context.onRefresh, parent);
    if (context.audio)
        section->setAudioState(context.audio);
    return section;
}

} // namespace

// Only a reference is kept, so the client must outlive the factory.
DashboardSectionFactory::DashboardSectionFactory(DioClient &http)
    : m_http(http)
{ }

QWidget *DashboardSectionFactory::createActionQueue(
    const RichTileSectionContext &context, const ActionQueue &queue, QWidget *parent)
{
    // Without module state there is nowhere to keep drafts, so no card is made and the caller gets
    // null.
    if (!context.state)
        return nullptr;
    return new ActionQueueCard(
        queue, context.accent, context.onOpenRoute, queueStateFor(*context.state, m_http), parent);
}

QWidget *DashboardSectionFactory::createMemoryReview(
    const RichTileSectionContext &context, const QList<HomeWidgetPreviewItem> &captures, QWidget *parent)
{
    return reviewSection(ReviewSection::Kind::memoryReview, m_http, memoryReviewSlot(), context, captures, parent);
}

QWidget *DashboardSectionFactory::createTrackingHealth(
    const RichTileSectionContext &context, const QList<HomeWidgetPreviewItem> &trackers, QWidget *parent)
{
    return reviewSection(ReviewSection::Kind::trackingHealth, m_http, trackingHealthSlot(), context, trackers, parent);
}

QWidget *DashboardSectionFactory::createPlaybar(
    const RichTileSectionContext &context, const HomeWidgetPlaybar &playbar, QWidget *parent)
{
    auto *strip = new PlaybarStrip(playbar, context.accent, context.onOpenRoute, parent);
    // Without audio the strip stays in the idle look its constructor set.
    if (context.audio)
        strip->setAudioState(*context.audio);
    return strip;
}

QWidget *DashboardSectionFactory::createAudioProgress(
    const RichTileSectionContext &context, const HomeWidgetPreviewItem &item, QWidget *parent)
{
    auto *strip = new AudioProgressStrip(item, context.accent, parent);
    if (context.audio)
        strip->setAudioState(*context.audio);
    return strip;
}
