// Writes the markdown view and the shimmer text in light
// and dark, narrow and wide, for a person to look at:
// build/screenshots/kit_markdown_<theme>_<width>.png.
#include "kit_test_support.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/shimmer_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

// Holds one sample of each thing to look at. The list starts at 3 to show that numbers are kept,
// the why box runs over two lines until the relevance line ends it, and the bare address is longer
// than the 50 characters a url box shows in full. The task link needs the blank lines around it:
// directly under text it would stay part of the paragraph.
const char *kReply = R"(## Your week at a glance

Here is what I found in **your calendar** and the *team's notes*, with `three` open items. Details on [the status page](https://status.example.test) ✅

3. Confirm the venue
4. Send the agenda
   - attach last week's minutes
   - ask Priya about ⏰ timing

| Task | Owner | Due |
|---|---|---:|
| Venue | Sam | Mon |
| Agenda | You | Tue |
| Budget | Lee | Fri |

```python
def total(items):
    # sum the open amounts
    return sum(i.amount for i in items if i.open)
```

> Raw <b>HTML</b> stays text.

---

Mail [the organiser](mailto:events@example.test) if anything changes.
**Why This Matters**: the venue decides the date.
Everything else follows from it.
**Relevance**: 8/10
https://docs.example.test/events/2026/offsite/planning/venue-shortlist-final-v3.pdf

[Book the venue](/tasks/42)

That is all for now.)";

// Stands in for the link cards the chat registers.
QWidget *linkCard(const QString &, const QString &label, QWidget *parent)
{
    auto *card = new QLabel(QStringLiteral("Task card: ") + label, parent);
    card->setStyleSheet(QStringLiteral("border: 1px dashed #D97548; padding: 10px; border-radius: 6px;"));
    return card;
}

QWidget *buildGallery(QWidget *parent)
{
    auto *page = new QWidget(parent);
    // A child widget leaves its background to its parent unless told to fill it from its own
    // palette.
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *shimmer = new ShimmerText(
        QStringLiteral("Drafting the agenda from three sources"), TextStyle { 13, 500, -0.1, 1.35, {} }, page);
    // Holds the moving highlight at one phase, so a picture does not depend on when it was taken.
    shimmer->setPhaseForTesting(0.5);
    column->addWidget(shimmer);

    auto *conversation = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation, page);
    conversation->setText(QString::fromUtf8(kReply));
    column->addWidget(conversation);

    const QList<std::pair<MarkdownWidgetVariant, QString>> others = {
        { MarkdownWidgetVariant::Digest,
            QStringLiteral("# Digest heading\n\nA digest paragraph with a [link](https://x.test).") },
        { MarkdownWidgetVariant::Compact, QStringLiteral("### Compact\n\n- small list item\n- another") },
        { MarkdownWidgetVariant::Reasoning, QStringLiteral("#### Reasoning\n\nQuiet reasoning text with `code`.") },
    };
    for (const auto &[variant, text] : others) {
        auto *md = new UnifiedMarkdownWidget(variant, page);
        if (variant == MarkdownWidgetVariant::Reasoning)
            md->setTextColor(AppTheme::warmTextMutedClr());
        md->setText(text);
        column->addWidget(md);
    }
    // Takes up the spare height of a short page, so the views above are not spread apart.
    column->addStretch(1);
    return page;
}

TEST(KitMarkdownGallery, ScreenshotsLightDarkNarrowAndWide)
{
    KitMotion::setAnimationsEnabled(false);
    // Must come before the gallery is built: setText asks for the cards while it runs, and without
    // a builder the task link stays markdown.
    UnifiedMarkdownWidget::setLinkCardBuilder(linkCard);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        for (const int width : { 420, 1000 }) {
            // A new window for each picture, built after the theme was applied, so no widget
            // carries over colours or a layout from the picture before.
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            QWidget *page = buildGallery(&window);
            layout->addWidget(page);
            window.resize(width, 600);
            window.show();
            QCoreApplication::processEvents();
            // The height of wrapped text is known only for a given width, so the window is shown
            // at 600 first and then made as tall as its content. heightForWidth gives -1 when
            // nothing in the layout depends on the width, and the size hint is used instead. A
            // content height of 1500 at width 420 gives 420 by 1500; one of 300 stays at 600.
            window.resize(width,
                std::max(600,
                    layout->heightForWidth(width) > 0 ? layout->heightForWidth(width) : window.sizeHint().height()));
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("kit_markdown_%1_%2")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(width);
            ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(name)));
        }
    }
    // Theme, card builder and animation switch outlive the widgets, so they are put back for the
    // tests that run later in the same process.
    controller.apply(false);
    UnifiedMarkdownWidget::setLinkCardBuilder({});
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
