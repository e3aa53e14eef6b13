/*
 * Builds the kit's widgets directly, drives them with synthetic mouse and enter events, and reads
 * back computed values such as colours, sizes and visible lines, or the pixels of a grab. Most
 * checks follow an event at once, which is why the fixture turns animations off after the base
 * set-up. The theme is shared state switched through AppTheme::setDark, so a test that compares
 * light with dark has to take its light reading first. Widgets whose geometry comes from a layout
 * are shown and given a turn of the event loop before they are measured.
 */
#include "kit_test_support.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/colour_dot.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"

#include <QBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KitWidgets : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Without this, a tint or overlay read straight after an event could still be on its way
        // to its final value.
        KitMotion::setAnimationsEnabled(false);
    }
    void TearDown() override { KitTest::TearDown(); }
};

// Renders the widget anew on each call, so the colour belongs to its state at that moment. The
// point is rounded to whole pixels and then used as an index into the image, which equals a widget
// coordinate while the device pixel ratio is 1.
QColor pixel(QWidget &w, QPointF at)
{
    return w.grab().toImage().pixelColor(at.toPoint());
}

// The table covers the card's look, and the two cards after it cover its reaction to a press. A
// border needs an accent; a shadow depends on the elevation alone, so the red accent changes
// nothing there.
TEST_F(KitWidgets, CardBorderOnlyWithAccentAndFeedbackOnlyWithTap)
{
    struct Case
    {
        std::optional<QColor> accent;
        ElegantElevation elevation;
        bool bordered;
    } cases[] = {
        { std::nullopt, ElegantElevation::Standard, false },
        { QColor(Qt::red), ElegantElevation::Standard, true },
        { std::nullopt, ElegantElevation::Flat, false },
    };
    for (const Case &c : cases) {
        ElegantCard card;
        card.setAccent(c.accent);
        card.setElevation(c.elevation);
        card.resize(200, 100);
        const BoxDecoration box = card.decoration();
        // An invalid QColor is how a decoration says it has no border, so validity is compared
        // before the alpha is looked at.
        EXPECT_EQ(box.borderColor.isValid(), c.bordered);
        if (c.bordered) {
            EXPECT_EQ(box.borderColor.alpha(), 71);
        }
        EXPECT_EQ(box.shadows.isEmpty(), c.elevation == ElegantElevation::Flat);
        // The box is filled with the card colour and nothing beyond it on a flat card.
        if (c.elevation == ElegantElevation::Flat) {
            EXPECT_EQ(card.boxRect(), QRectF(card.rect()));
            EXPECT_EQ(rgba(pixel(card, { 100, 50 })), rgba(AppTheme::bgCard()));
        }
    }

    // No tap handler is set here, so the press must leave the feedback colour fully transparent.
    ElegantCard plain;
    plain.resize(200, 100);
    plain.show();
    QTest::mousePress(&plain, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(plain.feedbackColor().alpha(), 0);

    int taps = 0;
    ElegantCard tappable;
    // A flat card's box covers its whole rectangle, as checked above, so pixel (0, 0) is really
    // the outer corner of the box and no shadow is mixed into the comparison.
    tappable.setElevation(ElegantElevation::Flat);
    tappable.setOnTap([&] { ++taps; });
    tappable.resize(200, 100);
    tappable.show();
    // Taken before the press as the reference. Comparing with it, rather than with fixed colours,
    // keeps the check independent of what lies behind the card.
    const QImage idle = tappable.grab().toImage();
    QTest::mousePress(&tappable, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_GT(tappable.feedbackColor().alpha(), 0);
    // The pressed tint is inside the rounded corners: the very corner stays clear.
    const QImage shot = tappable.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), idle.pixelColor(0, 0));
    EXPECT_NE(shot.pixelColor(100, 50), idle.pixelColor(100, 50));
    QTest::mouseRelease(&tappable, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(taps, 1);
}

TEST_F(KitWidgets, TonesShareOrangeAndStatTileNeutralUsesText)
{
    ElegantToneChip neutral(QStringLiteral("Done"), ElegantTone::Neutral);
    ElegantToneChip warning(QStringLiteral("Done"), ElegantTone::Warning);
    // On chips Neutral and Warning look the same, while on stat tiles they part: a neutral value
    // takes the primary text colour and a warning value keeps its tone.
    EXPECT_EQ(neutral.backgroundColor(), warning.backgroundColor());
    EXPECT_EQ(neutral.textColor(), warning.textColor());
    EXPECT_EQ(neutral.label(), QStringLiteral("Done"));
    // The third argument asks for the filled look, with white text on an opaque tone colour.
    ElegantToneChip filled(QStringLiteral("x"), ElegantTone::Success, true);
    EXPECT_EQ(filled.textColor(), QColor(Qt::white));
    EXPECT_EQ(rgba(filled.backgroundColor()), 0xFF2D8B3Du);

    ElegantStatTile neutralTile(QStringLiteral("12"), QStringLiteral("Today"), ElegantTone::Neutral);
    ElegantStatTile warningTile(QStringLiteral("3"), QStringLiteral("Alerts"), ElegantTone::Warning);
    EXPECT_EQ(neutralTile.valueColor(), AppTheme::txtPrimary());
    EXPECT_EQ(rgba(warningTile.valueColor()), 0xFFD97548u);

    // The tiles were built under the light theme and are asked again after the switch, so a tile
    // that kept its colours from construction would fail the expectations below.
    AppTheme::setDark(true);
    EXPECT_EQ(rgba(toneColor(ElegantTone::Critical)), 0xFFD9534Fu);
    // The divider stays black at alpha 10 in the dark theme as well.
    EXPECT_EQ(rgba(ElegantDivider::lineColor()), qRgba(0, 0, 0, 10));
    EXPECT_EQ(neutralTile.valueColor(), AppTheme::txtPrimary());
    EXPECT_EQ(rgba(neutralTile.decoration().color), 0xFF2D2D2Du);
}

// With three tiles in 416 pixels, two gaps of 8 take 16 and leave 400, or 133.33 for each tile.
// The widths can therefore not all be equal, and a difference of one pixel is allowed.
TEST_F(KitWidgets, StatsRowSharesWidthWithEightPixelGaps)
{
    for (int n : { 0, 1, 3 }) {
        QList<QWidget *> tiles;
        for (int i = 0; i < n; ++i)
            tiles.append(new QWidget);
        ElegantStatsRow row(tiles);
        row.resize(416, 60);
        row.show();
        // Lets the pending layout events run; until then the tiles may not have their final
        // geometry.
        QCoreApplication::processEvents();
        if (n == 0) {
            // An empty list must give a row without any child widget, not one with an empty
            // placeholder.
            EXPECT_TRUE(row.findChildren<QWidget *>().isEmpty());
            continue;
        }
        if (n == 1) {
            EXPECT_EQ(tiles[0]->width(), 416);
        }
        for (int i = 1; i < n; ++i) {
            // QRect's right() is left + width - 1, hence the extra 1. A tile at 0 with width 133
            // has its right at 132, and a neighbour at 141 gives 141 - 132 - 1 = 8.
            EXPECT_EQ(tiles[i]->x() - tiles[i - 1]->geometry().right() - 1, 8);
            EXPECT_NEAR(tiles[i]->width(), tiles[0]->width(), 1);
        }
    }
}

TEST_F(KitWidgets, LabelShowsPlainTextAndElidesToMaxLines)
{
    // Markup is shown letter for letter, so text from elsewhere can't change the label's look.
    ElegantLabel html(QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(html.visibleLines(400), QStringList { QStringLiteral("<b>bold</b>") });

    ElegantLabel title(QStringLiteral("one\ntwo\nthree"));
    title.setMaxLines(2);
    const QStringList lines = title.visibleLines(300);
    // An assertion rather than an expectation, because both lines are indexed next.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("one"));
    // The limit of 2 drops "three", and the last line that remains must show the cut with an
    // ellipsis even though "two" itself would fit.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));

    ElegantLabel message(QStringLiteral("a\nb\nc\nd\ne"));
    message.setMaxLines(3);
    EXPECT_EQ(message.visibleLines(300).size(), 3);
    // Zero means no limit, so all five lines come back.
    message.setMaxLines(0);
    EXPECT_EQ(message.visibleLines(300).size(), 5);
}

TEST_F(KitWidgets, LabelLaysOutAgainWhenItsTextOrLookChanges)
{
    // Every change is asked about at a width already laid out before it.
    constexpr int kWidth = 120;
    ElegantLabel label(QStringLiteral("short"));
    // Asking for the height here and for the lines next gives the label the chance to keep a
    // layout for this width. Each setter after it must discard that layout, or the next answer at
    // the same width would be stale.
    const int oneLine = label.heightForWidth(kWidth);
    EXPECT_EQ(label.visibleLines(kWidth), QStringList { QStringLiteral("short") });

    label.setText(QStringLiteral("a much longer text that has to wrap over several lines at this width"));
    EXPECT_GT(label.heightForWidth(kWidth), oneLine);
    EXPECT_GT(label.visibleLines(kWidth).size(), 1);
    label.setWordWrap(false);
    // The text has no line break of its own, so without wrapping it is one line however narrow the
    // label is.
    EXPECT_EQ(label.visibleLines(kWidth).size(), 1);
    label.setWordWrap(true);
    // Measured again after wrapping is back on, so that the comparison below differs in the style
    // alone and not in the number of words or the wrap mode.
    const int body = label.heightForWidth(kWidth);
    label.setStyle(AppTheme::textStyle(TextRole::HeadlineSmall));
    EXPECT_GT(label.heightForWidth(kWidth), body);
}

// Checks that laying out loses, adds and reorders nothing. Cases whose wrap points depend on the
// font leave the list of lines empty and are checked by joining; the others state their lines
// exactly.
TEST_F(KitWidgets, LabelLinesAreItsTextInOrder)
{
    const QString prose = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running far away");
    struct Case
    {
        const char *name;
        QString text;
        int width;
        bool wrap;
        QStringList lines; // empty: the lines joined give the text without its line breaks
    } cases[] = {
        { "wrapped paragraphs", prose + QStringLiteral("\n") + prose, 90, true, {} },
        { "a word longer than the line", QStringLiteral("Supercalifragilisticexpialidocious"), 40, true, {} },
        { "empty paragraphs stay lines", QStringLiteral("a\n\nb"), 300, true,
            { QStringLiteral("a"), QString(), QStringLiteral("b") } },
        { "a trailing line break", QStringLiteral("one\n"), 300, true, { QStringLiteral("one"), QString() } },
        { "the empty text", QString(), 300, true, { QString() } },
        { "unwrapped lines that fit", QStringLiteral("left\nright"), 300, false,
            { QStringLiteral("left"), QStringLiteral("right") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ElegantLabel label(c.text);
        label.setWordWrap(c.wrap);
        const QStringList lines = label.visibleLines(c.width);
        // The empty text doesn't fall in this branch: its expected list holds one empty string, so
        // the list itself isn't empty and the label must report one blank line.
        if (c.lines.isEmpty()) {
            // The text has one paragraph more than it has line breaks, and a greater count proves
            // that wrapping took place. Two paragraphs must give at least three lines, and the
            // single long word at least two.
            EXPECT_GT(lines.size(), c.text.count(QLatin1Char('\n')) + 1);
            // Joined without a separator, so spaces at the wrap points must stay in the lines. The
            // text is copied first because remove() changes the string it is called on.
            EXPECT_EQ(lines.join(QString()), QString(c.text).remove(QLatin1Char('\n')));
        } else {
            EXPECT_EQ(lines, c.lines);
        }
    }

    // An unwrapped paragraph wider than the label is cut with an ellipsis;
    // its short neighbour is left whole.
    ElegantLabel cut(prose + QStringLiteral("\nshort"));
    cut.setWordWrap(false);
    const QStringList cutLines = cut.visibleLines(80);
    ASSERT_EQ(cutLines.size(), 2);
    EXPECT_TRUE(cutLines[0].endsWith(QChar(0x2026)));
    // With the ellipsis taken off, what is left must be the beginning of the paragraph, so the cut
    // is at the end and not in the middle.
    EXPECT_TRUE(prose.startsWith(cutLines[0].chopped(1)));
    EXPECT_EQ(cutLines[1], QStringLiteral("short"));
}

TEST_F(KitWidgets, LabelPaintsTheTextItHasNow)
{
    // The lines drawn are places in the text: after a new text the label
    // draws the new one, never what the old places point at.
    QWidget host;
    host.resize(200, 80);
    auto *label = new ElegantLabel(QStringLiteral("first text that wraps at this width"), &host);
    // Right alignment makes the drawn position depend on the width of each line, so leftovers of
    // the old layout would show there too.
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setGeometry(0, 0, 120, 80);
    host.show();
    const QImage before = label->grab().toImage();
    // The new text has one character where the old one had 35, so nearly all places kept from the
    // old lines would lie beyond its end.
    label->setText(QStringLiteral("W"));
    const QImage after = label->grab().toImage();
    EXPECT_NE(before, after);
    label->setText(QStringLiteral("first text that wraps at this width"));
    // Going back to the first text must give the same picture to the pixel, which shows that
    // nothing of the short text remains either.
    EXPECT_EQ(label->grab().toImage(), before);
}

// Walks one button through hover, press, release and loss of its action in a single run, because
// the later expectations depend on the earlier state: the pointer stays over the button
// throughout.
TEST_F(KitWidgets, PrimaryButtonStates)
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    int presses = 0;
    auto *button = new PrimaryButton(QStringLiteral("Save"), [&] { ++presses; });
    layout->addWidget(button);
    host.show();

    EXPECT_EQ(button->targetOverlayAlpha(), 0);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // The hover is made by sending the event directly, so the test doesn't depend on where the
    // real pointer is. sendEvent returns after the button has handled it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->targetOverlayAlpha(), 20);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->targetOverlayAlpha(), 46);
    QTest::mouseRelease(button, Qt::LeftButton);
    // Release goes back to the hover value 20 and not to 0, since no leave event was sent.
    EXPECT_EQ(button->targetOverlayAlpha(), 20);
    EXPECT_EQ(presses, 1);

    // Made inert while hovered: grey, tint kept at 90 %, no overlay, no action.
    button->setOnPressed({});
    // An empty function is what makes the button inert; it is still enabled as a widget. The
    // overlay has to go although the button is still hovered.
    EXPECT_TRUE(button->isInert());
    EXPECT_EQ(button->targetOverlayAlpha(), 0);
    EXPECT_EQ(button->cursor().shape(), Qt::ForbiddenCursor);
    // 255 * 0.9 is 229.5, which rounds to 230.
    EXPECT_EQ(button->inertBackground().alpha(), qRound(255 * 0.9));
    QTest::mouseClick(button, Qt::LeftButton);
    // Still the one press from before: the click on the inert button adds nothing.
    EXPECT_EQ(presses, 1);

    // Built without an action, this button was inert from the start and has an opaque grey instead
    // of a kept tint.
    PrimaryButton fresh(QStringLiteral("Go"));
    EXPECT_EQ(rgba(fresh.inertBackground()), 0xFFCCCCCCu);
}

TEST_F(KitWidgets, PrimaryButtonSizes)
{
    PrimaryButton natural(QStringLiteral("Continue"), [] {});
    // The expected width is measured with the same text style instead of being written down, so it
    // holds for whichever font is installed. It is rounded up, as a hint in whole pixels must not
    // be narrower than the text.
    const int label = qCeil(
        QFontMetricsF(TextStyle { 14, 600, 0.2, 1.2, {} }.font()).horizontalAdvance(QStringLiteral("Continue")));
    EXPECT_EQ(natural.sizeHint().width(), label + 48);
    EXPECT_EQ(natural.sizeHint().height(), 44);

    QWidget host;
    host.resize(500, 100);
    auto *layout = new QHBoxLayout(&host);
    // Without this the layout's margins would take part of the 500 pixels and the full width could
    // not be compared with the host's.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *wide = new PrimaryButton(QStringLiteral("Continue"), [] {});
    wide->setWidth(PrimaryButton::fullWidth);
    layout->addWidget(wide);
    host.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(wide->width(), 500);

    // The factory hands back a bare pointer to a button with no parent, so the test takes
    // ownership.
    std::unique_ptr<PrimaryButton> bar(PrimaryButton::topBar(QStringLiteral("New"), [] {}));
    EXPECT_EQ(bar->sizeHint().height(), 34);
}

TEST_F(KitWidgets, TextActionAndCleanButtons)
{
    TextActionButton inert(QStringLiteral("Cancel"));
    // The same enter event goes to a button without an action and to one with an action; just the
    // second may tint its background.
    inert.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&inert, &enter);
    EXPECT_EQ(inert.backgroundColor().alpha(), 0);
    TextActionButton live(QStringLiteral("Cancel"), [] {});
    live.show();
    QCoreApplication::sendEvent(&live, &enter);
    EXPECT_EQ(live.backgroundColor().alpha(), 26);

    int taps = 0;
    CleanButton loading(QStringLiteral("Sign in"), CleanButtonVariant::Primary, [&] { ++taps; });
    loading.resize(160, 48);
    loading.show();
    // Loading blocks the click while the handler stays set, so the same handler runs again as soon
    // as loading ends: taps goes 0, then 1.
    loading.setLoading(true);
    // isVisible() is true only when the ancestors are shown too, which is why the button was shown
    // first.
    EXPECT_TRUE(loading.spinner()->isVisible());
    EXPECT_DOUBLE_EQ(loading.opacity(), 0.38);
    QTest::mouseClick(&loading, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    loading.setLoading(false);
    QTest::mouseClick(&loading, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    struct Case
    {
        CleanButtonVariant variant;
        bool dark;
        QRgb expected;
    } cases[] = {
        { CleanButtonVariant::Primary, false, 0xFFFFFFFF },
        { CleanButtonVariant::Primary, true, 0xFFFFFFFF },
        { CleanButtonVariant::Outline, false, 0xFF1A1A1A },
        { CleanButtonVariant::Ghost, true, 0xFFB8B8B8 },
    };
    for (const Case &c : cases) {
        AppTheme::setDark(c.dark);
        CleanButton button(QStringLiteral("x"), c.variant, [] {});
        EXPECT_EQ(rgba(button.contentColor()), c.expected);
    }
}

// Requires press() and a real mouse click to agree in every state: either both run the action and
// emit activated once, or neither does.
TEST_F(KitWidgets, PressDoesWhatAClickDoes)
{
    struct Case
    {
        const char *name;
        // Puts the button or the panel around it in the state under test, after the window is on
        // screen.
        std::function<void(QWidget &panel, CleanButton &button)> set;
        int runs;
    };
    const Case cases[] = {
        { "live", [](QWidget &, CleanButton &) {}, 1 },
        { "disabled", [](QWidget &, CleanButton &button) { button.setEnabled(false); }, 0 },
        { "in a disabled panel", [](QWidget &panel, CleanButton &) { panel.setEnabled(false); }, 0 },
        { "hidden", [](QWidget &, CleanButton &button) { button.hide(); }, 0 },
        { "in a hidden panel", [](QWidget &panel, CleanButton &) { panel.hide(); }, 0 },
        { "loading", [](QWidget &, CleanButton &button) { button.setLoading(true); }, 0 },
        { "inert", [](QWidget &, CleanButton &button) { button.setOnPressed({}); }, 0 },
    };
    for (const Case &c : cases) {
        for (const bool click : { false, true }) {
            QWidget window;
            window.resize(300, 200);
            auto *panel = new QWidget(&window);
            panel->setGeometry(0, 0, 300, 200);
            int runs = 0;
            auto *button = new CleanButton(
                QStringLiteral("Send"), CleanButtonVariant::Primary, [&] { ++runs; }, panel);
            button->setGeometry(20, 20, 160, 48);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            c.set(*panel, *button);
            // Connected after the state is set, so a signal sent during that change would not be
            // counted.
            QSignalSpy activated(button, &KitButtonBase::activated);
            if (click) {
                // What the window system does: the click goes to the widget
                // shown under the pointer.
                const QPoint at(100, 44);
                // childAt() skips hidden widgets, so with the button hidden the click lands on the
                // panel, and with the panel hidden on the window itself.
                QWidget *target = window.childAt(at) ? window.childAt(at) : &window;
                QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
            } else
                button->press();
            EXPECT_EQ(runs, c.runs) << c.name << (click ? ": a click" : ": press()");
            EXPECT_EQ(activated.size(), c.runs) << c.name << (click ? ": a click" : ": press()");
        }
    }

    // A page built but not shown is pressed as it would be clicked once shown.
    int runs = 0;
    // This page has never been shown, which must not count as hidden: press() still runs the
    // action. Being disabled does stop it, as on a visible page.
    QWidget page;
    auto *button = new PrimaryButton(
        QStringLiteral("Save"), [&] { ++runs; }, &page);
    button->press();
    EXPECT_EQ(runs, 1);
    button->setEnabled(false);
    button->press();
    EXPECT_EQ(runs, 1);
}

TEST_F(KitWidgets, LoaderArcGeometry)
{
    // The start angle moves clockwise through 288° over one cycle, beginning at 12 o'clock.
    // Halfway it is 90 - 144 = -54°, or -864 sixteenths.
    struct Case
    {
        qreal progress;
        int startAngle; // 1/16°, counter-clockwise from 3 o'clock
    } cases[] = { { 0, 90 * 16 }, { 0.5, (90 - 144) * 16 }, { 0.999, qRound((90 - 0.999 * 288) * 16) } };
    for (const Case &c : cases) {
        const auto arc = CircularLoader::arcFor(c.progress, 22, 2);
        ASSERT_TRUE(arc);
        EXPECT_EQ(arc->startAngle, c.startAngle) << c.progress;
        // A negative span runs clockwise in Qt, so the arc is 108° long at any progress.
        EXPECT_EQ(arc->spanAngle, -108 * 16);
        // The circle is drawn along the middle of the stroke. For size 22 and stroke 2 it is inset
        // by 1 on each side, leaving a diameter of 20.
        EXPECT_EQ(arc->circle, QRectF(1, 1, 20, 20));
    }
    // Size 2 less stroke 2 leaves a diameter of 0, so there is no arc to draw.
    EXPECT_FALSE(CircularLoader::arcFor(0, 2, 2));

    // No theme colour: the same pixels in light and dark.
    CircularLoader loader;
    const QImage light = loader.grab().toImage();
    AppTheme::setDark(true);
    EXPECT_EQ(loader.grab().toImage(), light);

    // The animation must follow show and hide, so that a loader nobody sees costs no repaints.
    auto *owned = new CircularLoader;
    owned->show();
    EXPECT_TRUE(owned->isAnimating());
    owned->hide();
    EXPECT_FALSE(owned->isAnimating());
    delete owned;
}

} // namespace

// A dot is asked for its colour on every paint, so a theme colour follows the
// theme; the legend's square fills its corners where the round dot leaves
// them clear.
TEST_F(KitWidgets, ColourDotPaintsItsShapeInTheCurrentColour)
{
    // Rendering with DrawChildren alone leaves out the window background, so pixels the dot
    // doesn't paint stay transparent and their alpha can be tested.
    auto pixels = [](ColourDot &dot) {
        QImage image(dot.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        dot.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    struct Case
    {
        ColourDot::Shape shape;
        bool cornerFilled;
    };
    for (const Case &c : { Case { ColourDot::Shape::Round, false }, Case { ColourDot::Shape::Square, true } }) {
        AppTheme::setDark(false);
        ColourDot dot([] { return AppTheme::txtSecondary(); }, 10, c.shape);
        EXPECT_EQ(dot.size(), QSize(10, 10));
        QImage light = pixels(dot);
        EXPECT_EQ(light.pixelColor(5, 5), AppTheme::txtSecondary());
        // The centre of pixel (1, 1) is about 4.95 from the middle of the dot, just within a
        // radius of 5, while its outer corner lies beyond it. The round dot covers it in part, so
        // the test asks whether it is fully opaque, not whether it is empty.
        EXPECT_EQ(light.pixelColor(1, 1).alpha() == 255, c.cornerFilled);

        AppTheme::setDark(true);
        EXPECT_EQ(pixels(dot).pixelColor(5, 5), AppTheme::txtSecondary());
        // Makes sure the two themes differ in this colour; if they were equal, the line above
        // would prove nothing.
        EXPECT_NE(pixels(dot).pixelColor(5, 5), light.pixelColor(5, 5));
    }
    AppTheme::setDark(false);
}
