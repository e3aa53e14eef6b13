/*
 * Checks when an attachment tile's ring turns and when it shows the share sent, first through the
 * static functions that compute it, then on two live strips fed by one staging controller. Each
 * expectation follows its add or update call directly, so the strips have to react within that
 * call, with no event loop turn between.
 */
#include "state/attachment_staging_controller.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/progress_ring.h"
#include "widgets/composer/attachment_tile_strip.h"

#include <gtest/gtest.h>

namespace {

Attachment uploading(const QString &id, int progress)
{
    Attachment a = Attachment::fromLocalFile({ id + ".pdf", id, "/nowhere/" + id + ".pdf", "application/pdf", 10 });
    return a.copyWith({ .uploadProgress = progress, .uploadStatus = UploadStatus::uploading });
}

} // namespace

// The large tiles turn their ring until the first percent is in, then show
// the share sent; the small ones always show the share.
TEST(AttachmentTileRing, ShareShownPerTileSize)
{
    struct Case
    {
        int progress;
        bool large;
        // Empty means the ring has no share to show and turns instead.
        std::optional<qreal> fraction;
    };
    const Case cases[] = {
        { 0, true, std::nullopt },
        { 1, true, 0.01 },
        { 50, true, 0.5 },
        { 140, true, 1.0 },
        { 0, false, 0.0 },
        { 50, false, 0.5 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(AttachmentTileStrip::ringFraction(uploading("a", c.progress), c.large), c.fraction)
            << c.progress << (c.large ? " large" : " small");
    // Spans count sixteenths of a degree, as Qt's arcs do, negative being clockwise; a share of 2
    // is held to one full turn.
    EXPECT_EQ(ProgressRing::spanFor(0.5), -180 * 16);
    EXPECT_EQ(ProgressRing::spanFor(2), -360 * 16);
}

TEST(AttachmentTileRing, TurnsOnlyWhileAnUploadHasNoShareYet)
{
    AttachmentStagingController staging;
    AttachmentTileStrip large(&staging, 72);
    AttachmentTileStrip small(&staging, 56);
    staging.add(uploading("a", 0));
    EXPECT_TRUE(large.isRingTurning());
    EXPECT_FALSE(small.isRingTurning());
    staging.update("a", uploading("a", 30));
    EXPECT_FALSE(large.isRingTurning());

    // Animations off (screenshot runs): the ring stands still.
    KitMotion::setAnimationsEnabled(false);
    staging.add(uploading("b", 0));
    EXPECT_FALSE(large.isRingTurning());
    // The switch is static, so it is put back for later tests.
    KitMotion::setAnimationsEnabled(true);
}
