// The poultry shed demonstration page: each shed's fixed notes and the
// colours of its counts, the fallback for an unknown shed, a camera that
// only opens and copies, and a layout change that keeps the same feed.
#include "app/routes/demo_routes.h"
#include "async_wait.h"
#include "config/routing/route_tree.h"
#include "page_context_support.h"
#include "pages/demo_floors/farm_shed_page.h"
#include "recording_ui_seams.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using testsupport::waitUntil;

namespace {

// The expected colours are spelled out here instead of being taken from the page, so a changed
// palette fails the tests. The fixture opens shed pages in one shown window with a camera address
// on loopback, and records what is copied. Tones are checked twice: as bare rules at their
// thresholds, and as colours on the tiles of real pages. The layout and theme tests keep one page
// open and change the window around it, since the page must adapt without being built again.
const QColor kRed = QColor::fromRgba(0xFFFF5A5A);
const QColor kAmber = QColor::fromRgba(0xFFD97548);
// The digits are alpha, red, green and blue: here an opaque FF, then 2D, 8B and 3D.
const QColor kGreen = QColor::fromRgba(0xFF2D8B3D);

class FarmShedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(1200, 900);
        window.show();
    }

    FarmShedDetailPage *open(const QString &shed)
    {
        auto *page = new FarmShedDetailPage(context, shed, livefloor::DemoHost { "127.0.0.1", 1, 1 }, &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Visibility is asked relative to the root, so a label counts if showing the root would show
    // it. With the name left out, every ElegantLabel below the root is considered.
    static QStringList texts(QWidget *root, const QString &name = {})
    {
        QStringList out;
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>(name))
            if (label->isVisibleTo(root))
                out.append(label->text());
        return out;
    }

    RecordingClipboard clipboard;
    RecordingNoticeSink notices;
    PageContext context = testPageContext(nullptr, &notices);
    // Destroyed before the members above it, so the pages it owns go while the context and the
    // recorders still exist.
    QWidget window;
};

} // namespace

TEST_F(FarmShedTest, EachShedShowsItsCountsInTheirTones)
{
    struct Case
    {
        const char *shed;
        const char *title;
        const char *camera;
        // The value of the video parameter in the camera's address.
        const char *stream;
        // The tone of the shed as a whole, which can differ from those of its counts: shed A is
        // green although its people count is amber.
        QColor accent;
        QStringList values; // people, mortality, alerts
        QList<QColor> colours;
        // Zero also means that the "Active alerts" heading is absent.
        int alertCards;
        // May be zero, as for the unknown shed; the heading over the advisories is there all the
        // same.
        int advisories;
    };
    // Shed D covers red: 6 deaths pass the limit of 5, and 3 alerts reach the limit of 3. A dash
    // means there is no mortality figure, and it takes the green tone as zero does. The people
    // count is amber in every case, whatever its number.
    const QList<Case> cases {
        { "site-1-shed-c", "Shed C — Site 1", "Site 1 · Shed C · Broiler batch 7", "demo1", kAmber, { "0", "0", "2" },
            { kAmber, kGreen, kAmber }, 2, 2 },
        { "site-1-shed-a", "Shed A — Site 1", "Site 1 · Shed A · Layer batch 4", "demo1", kGreen, { "8", "0", "0" },
            { kAmber, kGreen, kGreen }, 0, 2 },
        { "site-2-shed-d", "Shed D — Site 2", "Site 2 · Shed D · Layer batch 4", "demo2", kRed, { "4", "6", "3" },
            { kAmber, kRed, kRed }, 3, 3 },
        { "storage", "Storage / Packing", "Storage · Crate packing area", "demo1", kAmber, { "1", "—", "0" },
            { kAmber, kGreen, kGreen }, 0, 1 },
        // Exact keys only: any other is the fallback.
        { "Site-1-Shed-A", "Unknown shed", "— · —", "demo1", kAmber, { "0", "—", "0" }, { kAmber, kGreen, kGreen }, 0,
            0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shed);
        FarmShedDetailPage *page = open(c.shed);
        EXPECT_EQ(page->config().title, c.title);
        // Compared as a whole list, so a second camera title would fail too.
        EXPECT_EQ(texts(page->cameraTile(), "cameraTitle"), QStringList { c.camera });
        EXPECT_EQ(page->cameraUrl(), QStringLiteral("http://127.0.0.1:1/?video=%1&mode=video_only").arg(c.stream));
        EXPECT_EQ(farmshed::toneColor(page->config().tone), c.accent);
        const QStringList tiles { "peopleTile", "mortalityTile", "alertsTile" };
        for (int i = 0; i < tiles.size(); ++i) {
            auto *tile = page->findChild<ElegantStatTile *>(tiles.at(i));
            ASSERT_TRUE(tile) << tiles.at(i).toStdString();
            // A tile may hold other labels besides its value, so the value is looked for among
            // them.
            EXPECT_TRUE(texts(tile).contains(c.values.at(i))) << tiles.at(i).toStdString();
            EXPECT_EQ(tile->valueColor(), c.colours.at(i)) << tiles.at(i).toStdString();
        }
        EXPECT_EQ(page->findChildren<QWidget *>("shedAlert").size(), c.alertCards);
        // The heading and the cards must agree: both there or both missing.
        EXPECT_EQ(texts(page, "shedHeading").contains("Active alerts"), c.alertCards > 0);
        EXPECT_TRUE(texts(page, "shedHeading").contains("What I would do next"));
        EXPECT_EQ(page->findChildren<QWidget *>("shedAdvisory").size(), c.advisories);
        // Deleted at once, so the pages of earlier cases do not pile up in the shared window.
        delete page;
    }
}

TEST(FarmShedRules, MortalityAndAlertsTurnRedAtTheirThresholds)
{
    struct Case
    {
        // Without a value there is no figure at all, which is not the same as zero deaths.
        std::optional<int> mortality;
        int alerts;
        // Tones are names here; toneColor() turns a name into a colour.
        const char *mortalityTone;
        const char *alertTone;
    };
    // The rows stand on both sides of each limit. Mortality is a success up to 2, a warning at 3
    // and 4, and critical from 5. Alerts are a success at 0, a warning at 1 and 2, and critical
    // from 3.
    for (const Case &c : QList<Case> { { std::nullopt, 0, "success", "success" }, { 2, 1, "success", "warning" },
             { 3, 2, "warning", "warning" }, { 4, 3, "warning", "critical" }, { 5, 9, "critical", "critical" } }) {
        // In the failure message -1 stands for a missing figure.
        EXPECT_EQ(farmshed::mortalityTone(c.mortality), c.mortalityTone) << c.mortality.value_or(-1);
        EXPECT_EQ(farmshed::alertTone(c.alerts), c.alertTone) << c.alerts;
    }
    EXPECT_EQ(farmshed::toneColor("neutral"), kAmber);
    // A name that is no known tone falls back to amber instead of giving an invalid colour.
    EXPECT_EQ(farmshed::toneColor("anything"), kAmber);
    EXPECT_EQ(farmshed::toneColor("info"), QColor::fromRgba(0xFF0078D4));
}

TEST_F(FarmShedTest, NarrowingRestacksTheSameFeedWhichOnlyOpensAndCopies)
{
    FarmShedDetailPage *page = open("site-2-shed-d");
    // The window is 1200 wide, so the page starts with two columns.
    ASSERT_TRUE(waitUntil([page] { return page->isWide(); }));
    LiveCameraTile *tile = page->cameraTile();
    ASSERT_TRUE(tile);
    // The two columns are looked up once and used again after the resize, so the checks below
    // follow the same widgets from side by side to stacked.
    QWidget *left = page->findChild<QWidget *>("shedLeft");
    QWidget *right = page->findChild<QWidget *>("shedRight");
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(waitUntil([left, right] { return right->geometry().left() > left->geometry().left(); }));

    page->resize(600, 900);
    ASSERT_TRUE(waitUntil([page] { return !page->isWide(); }));
    // Stacked means that the right column starts below the last row of the left one.
    EXPECT_TRUE(waitUntil([left, right] { return right->geometry().top() > left->geometry().bottom(); }));
    // The same pointer shows that the tile was moved and not rebuilt; the reload count below shows
    // that the move did not restart its feed.
    EXPECT_EQ(page->cameraTile(), tile);
    EXPECT_EQ(tile->reloadCount(), 0);

    // control() gives null for a button the tile does not have, which is how a missing control is
    // checked.
    EXPECT_FALSE(tile->control("Reload feed"));
    EXPECT_FALSE(tile->control("Expand"));
    ASSERT_TRUE(tile->control("Copy embed URL"));
    tile->control("Copy embed URL")->press();
    EXPECT_EQ(clipboard.copied, QStringList { "http://127.0.0.1:1/?video=demo2&mode=video_only" });
}

TEST_F(FarmShedTest, AnIdThatIsNoShedOpensTheUnknownShed)
{
    RouteTree tree;
    addDemoRoutes(tree, context);
    // The first location names a known shed. The escaped forms decode to ".." and ".", which must
    // still arrive as an id and not be taken as steps in the path.
    for (const char *location :
        { "/farm/shed/site-1-shed-b", "/farm/shed/%2E%2E", "/farm/shed/%2E", "/farm/shed/nope" }) {
        SCOPED_TRACE(location);
        const std::optional<RouteMatch> match = tree.match(QString::fromLatin1(location));
        ASSERT_TRUE(match.has_value());
        RouteState state;
        state.fullPath = match->fullPath;
        state.params = match->params;
        std::unique_ptr<QWidget> page(match->chain.back()->page(state));
        auto *shed = dynamic_cast<FarmShedDetailPage *>(page.get());
        ASSERT_NE(shed, nullptr);
        // Both sides are false for shed B and true for the other three, so one line checks the
        // known shed and the fallback.
        EXPECT_EQ(shed->config().title == "Unknown shed", QByteArray(location) != "/farm/shed/site-1-shed-b");
    }
}

namespace {

// The relative luminance of the WCAG contrast rule, from 0 for black to 1 for white. Green weighs
// most and blue least, as the eye sees them.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve, which is straight near black and a power above that. A channel of 0.5
    // becomes about 0.21.
    const auto channel
        = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 keeps
// the divisor above zero: white on black gives 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The theme is shared by the whole process. A destructor puts it back even when an ASSERT leaves
// the test early, so later tests start in the light theme.
struct ThemeRestore
{
    ~ThemeRestore() { AppTheme::setDark(false); }
};

} // namespace

// The shed's cards are its own warm light cards in the light theme and the
// theme's card in the dark one, so the theme's text reads on them in both;
// the same page follows a theme change on its next paint.
TEST_F(FarmShedTest, TheCardsAreTheShedsOwnInTheLightAndReadableInTheDark)
{
    ThemeRestore restore;
    AppTheme::setDark(false);
    // Shed D has alerts; on a shed without them there would be no "shedAlert" card to find.
    FarmShedDetailPage *page = open("site-2-shed-d");
    const char *const cards[] = { "shedActivity", "shedBullets", "shedAlert", "peopleTile", "shedAdvisory" };
    // The page is not reopened between the rounds, so the dark round shows that an open page takes
    // on the new theme.
    for (const bool dark : { false, true }) {
        AppTheme::setDark(dark);
        const QColor fill = dark ? AppTheme::bgCard() : QColor::fromRgba(0xFFFAF8F4);
        for (const char *name : cards) {
            SCOPED_TRACE(std::string(name) + (dark ? " dark" : " light"));
            auto *card = page->findChild<ElegantCard *>(QLatin1String(name));
            ASSERT_TRUE(card);
            const QImage image = card->grab().toImage();
            const QRect box = card->boxRect().toRect();
            // The card's box is in logical pixels and the grabbed image in device pixels. At a
            // ratio of 2 the point (10, 4) is read at (20, 8).
            const qreal ratio = image.devicePixelRatio();
            // Inside the 12 px padding, below the 1 px edge: only the fill.
            const QColor shown = image.pixelColor(int((box.center().x()) * ratio), int((box.top() + 4) * ratio));
            EXPECT_EQ(shown.rgb(), fill.rgb());
            // 4.5 is the WCAG minimum for text of normal size.
            EXPECT_GE(contrast(AppTheme::txtPrimary(), shown), 4.5);
        }
        // The plain cards are edged in black at 40 % in the light, the
        // theme's text at 40 % in the dark.
        const BoxDecoration plain = FarmShedDetailPage::cardLook();
        EXPECT_EQ(plain.color.rgb(), fill.rgb());
        EXPECT_EQ(plain.borderColor.rgb(), (dark ? AppTheme::txtPrimary() : QColor(Qt::black)).rgb());
        // A colour stores its alpha as an integer, so it is compared within a tolerance.
        EXPECT_NEAR(plain.borderColor.alphaF(), 0.4, 0.01);
        EXPECT_EQ(plain.borderWidth, 1);
        EXPECT_EQ(plain.radiusTopLeft, 6);
        // The edge is drawn: the card's left column, half way down, is not
        // its fill.
        auto *activity = page->findChild<ElegantCard *>(QStringLiteral("shedActivity"));
        const QImage image = activity->grab().toImage();
        const QRect box = activity->boxRect().toRect();
        // The edge is partly transparent and blends with what lies under it, so no exact colour is
        // expected, just one that differs from the fill.
        EXPECT_NE(image.pixelColor(box.left(), box.center().y()).rgb(), fill.rgb());
    }
}

// Through the window: a click on the camera's copy button puts the feed's
// address on the clipboard.
TEST_F(FarmShedTest, AClickOnCopyPutsTheFeedOnTheClipboard)
{
    FarmShedDetailPage *page = open("site-1-shed-a");
    // Checked first, because the click below needs a real button.
    ASSERT_TRUE(page->cameraTile()->control("Copy embed URL"));
    QTest::mouseClick(page->cameraTile()->control("Copy embed URL"), Qt::LeftButton);
    EXPECT_EQ(clipboard.copied, QStringList { "http://127.0.0.1:1/?video=demo1&mode=video_only" });
}
