// Writes a gallery of the kit in light and dark for a person to look at:
// build/screenshots/kit_light.png and kit_dark.png.
#include "kit_test_support.h"
#include "screenshots.h"
#include "state/modal_presence.h"
#include "theme/theme_controller.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/toast.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Stacks one row for each group of widgets, from the heading down to a text field. Widgets made
// without a parent, such as the chips and buttons, get the page as parent once their row layout is
// added to the column, so the window ends up owning them all.
QWidget *buildGallery(QWidget *window)
{
    auto *page = new QWidget(window);
    // Makes the page fill itself with its palette's background before its children are drawn.
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(40, 32, 40, 32);
    column->setSpacing(16);
    auto *heading = new ElegantLabel(QStringLiteral("Kit gallery"), page);
    heading->setStyle(AppTheme::textStyle(TextRole::HeadlineLarge));
    heading->setColorFunction([] { return AppTheme::txtPrimary(); });
    column->addWidget(heading);

    // The first tile names no tone and so shows the default one beside Warning and Success.
    auto *stats = new ElegantStatsRow(
        { new ElegantStatTile(QStringLiteral("1,284"), QStringLiteral("Footfall")),
            new ElegantStatTile(QStringLiteral("3"), QStringLiteral("Active alerts"), ElegantTone::Warning),
            new ElegantStatTile(QStringLiteral("92%"), QStringLiteral("On track"), ElegantTone::Success) },
        page);
    column->addWidget(stats);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new ElegantToneChip(QStringLiteral("Done"), ElegantTone::Success));
    chips->addWidget(new ElegantToneChip(QStringLiteral("Time-sensitive"), ElegantTone::Critical));
    chips->addWidget(new ElegantToneChip(QStringLiteral("Draft"), ElegantTone::Info));
    chips->addWidget(new ElegantToneChip(QStringLiteral("CURRENT"), ElegantTone::Neutral, true));
    chips->addStretch(1);
    column->addLayout(chips);

    column->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"),
        QStringLiteral("I paused two posts until you confirm the new schedule."), ElegantTone::Info, page));
    // The card's content goes into the layout it provides, with the card as parent, and not into a
    // layout set on the card from outside.
    auto *card = new ElegantCard(page);
    card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("THIS WEEK"), card));
    card->contentLayout()->addSpacing(8);
    card->contentLayout()->addWidget(
        new ElegantBulletRow(QStringLiteral("Review the three drafts waiting for approval"), card));
    card->contentLayout()->addWidget(new ElegantBulletRow(QStringLiteral("Reply to the review from Friday"), card));
    card->contentLayout()->addSpacing(8);
    card->contentLayout()->addWidget(new ElegantDivider({}, card));
    column->addWidget(card);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // A callback is what makes a button live. Approve gets an empty one so that it looks enabled
    // though it does nothing, while the button labelled Disabled gets none and shows the inert
    // look.
    buttons->addWidget(new PrimaryButton(QStringLiteral("Approve"), [] {}));
    buttons->addWidget(new PrimaryButton(QStringLiteral("Disabled")));
    buttons->addWidget(new TextActionButton(QStringLiteral("Cancel"), [] {}));
    buttons->addWidget(new CleanButton(QStringLiteral("Secondary"), CleanButtonVariant::Secondary, [] {}));
    buttons->addWidget(new CleanButton(QStringLiteral("Outline"), CleanButtonVariant::Outline, [] {}));
    auto *loading = new CleanButton(QStringLiteral("Loading"), CleanButtonVariant::Primary, [] {});
    // The loading state is set after construction, on a button that has a callback, so the picture
    // shows loading and not the inert look.
    loading->setLoading(true);
    buttons->addWidget(loading);
    buttons->addWidget(new CircularLoader);
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto *field = new QLineEdit(page);
    field->setPlaceholderText(QStringLiteral("Search tasks"));
    column->addWidget(field);
    // Collects the spare height at the bottom, so the rows keep their natural heights.
    column->addStretch(1);
    return page;
}

// Saves two pictures of one theme: the bare page, then the same page under a sheet, a dialog and
// two toasts. The window is local, so each call starts without overlays from the one before.
void shoot(ThemeController &controller, bool dark, const QString &file)
{
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildGallery(&window));
    window.show();
    QCoreApplication::processEvents();
    // For kit_light.png the bare picture is named kit_light_plain.png. The replacement edits a
    // copy, because replace changes the string it is called on and the second picture still needs
    // the original name.
    const QString dir = testsupport::screenshotsFolder();
    // The kit on its own, then with a sheet, a dialog and toasts over it.
    ASSERT_TRUE(window.grab().save(
        QDir(dir).filePath(QString(file).replace(QStringLiteral(".png"), QStringLiteral("_plain.png")))));

    auto *sheetContent = new ElegantLabel(QStringLiteral("Pick who should own this task. I will let them know."));
    // The order of opening matters to the picture: the confirmation comes after the sheet, so the
    // two appear as a dialog stacked on a sheet.
    openElegantSheet(&window, sheetContent, { .title = QStringLiteral("Assign to") });
    openElegantConfirm(&window,
        { .title = QStringLiteral("Delete this task?"),
            .confirmLabel = QStringLiteral("Delete"),
            .body = QStringLiteral("I will remove it for everyone on the team.") });
    // One toast has a title and a message only; the next adds a warning tone and an action button,
    // so both forms appear together.
    showSuccess(&window, QStringLiteral("Task saved"), QStringLiteral("I added it to this week's plan."));
    showToast(&window, QStringLiteral("LinkedIn connection expired"),
        { .message = QStringLiteral("Reconnect so I can keep watching your page."),
            .variant = ToastVariant::Warning,
            .actions = { { QStringLiteral("Reconnect"), [] {} } } });
    // The overlays were only just opened; their events have to run before the grab can show them
    // laid out.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.grab().save(QDir(dir).filePath(file)));
    // Clears the open sheet, dialog and toasts while the window they belong to is still alive.
    window.renewOverlays();
}

TEST(KitGallery, WritesLightAndDarkScreenshots)
{
    // Overlays and toasts must stand in their final place when grabbed, not partway through an
    // entrance.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    // The controller keeps a pointer to the provider, so the provider is declared first and
    // destroyed last.
    ThemeController controller(&provider);
    shoot(controller, false, QStringLiteral("kit_light.png"));
    shoot(controller, true, QStringLiteral("kit_dark.png"));
    // Theme and animations are shared by the whole process and are put back for the tests that
    // follow. A failed save returns from shoot alone, so this still runs.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
