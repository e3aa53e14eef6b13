#pragma once

#include "widgets/dashboard/tile/rich_tile_section_factory.h"

#include <QString>

class DioClient;

// The sections a rich tile hosts, drawn by the widgets of this folder. It
// keeps nothing itself: each section's state sits in the module's state
// slots, so a card drawn anew for new module data finds what the user did.
// The decisions its sections take go over the client it is made on.
class DashboardSectionFactory : public RichTileSectionFactory
{
public:
    explicit DashboardSectionFactory(DioClient &http);

    // The slots it uses in a TileModuleState.
    static QString queueSlot() { return QStringLiteral("action-queue"); }
    static QString memoryReviewSlot() { return QStringLiteral("memory-review"); }
    static QString trackingHealthSlot() { return QStringLiteral("tracking-health"); }

    QWidget *createActionQueue(
        const RichTileSectionContext &context, const ActionQueue &queue, QWidget *parent) override;
    QWidget *createMemoryReview(
        const RichTileSectionContext &context, const QList<HomeWidgetPreviewItem> &captures, QWidget *parent) override;
    QWidget *createTrackingHealth(
        const RichTileSectionContext &context, const QList<HomeWidgetPreviewItem> &trackers, QWidget *parent) override;
    QWidget *createPlaybar(
        const RichTileSectionContext &context, const HomeWidgetPlaybar &playbar, QWidget *parent) override;
    QWidget *createAudioProgress(
        const RichTileSectionContext &context, const HomeWidgetPreviewItem &item, QWidget *parent) override;

private:
    DioClient &m_http;
};
