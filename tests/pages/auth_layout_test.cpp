// The sign-in frame and the kit pieces it is built from.
#include "auth_page_fixture.h"
#include "config/brand_config.h"
#include "pages/auth/auth_layout.h"
#include "theme/ui/brand_footer.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/sliced_box.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The largest difference of a colour channel between two images over a
// rectangle of both.
int worstDifference(const QImage &a, const QImage &b, const QRect &within)
{
    int worst = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst
                = std::max({ worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)) });
        }
    }
    return worst;
}

class AuthKitTest : public AuthPageTest
{
};

TEST_F(AuthKitTest, TextFieldLabelBorderAndTextFollowTheState)
{
    auto *holder = show(new QWidget);
    auto *column = new QVBoxLayout(holder);
    auto *field = new ElegantTextField({ .label = QStringLiteral("Name") }, holder);
    auto *other = new ElegantTextField({ .label = QStringLiteral("Other") }, holder);
    auto *off = new ElegantTextField({ .label = QStringLiteral("Off"), .enabled = false }, holder);
    column->addWidget(field);
    column->addWidget(other);
    column->addWidget(off);
    QCoreApplication::processEvents();
    const QColor accent = QColor::fromRgba(0xFFD97548);

    EXPECT_FALSE(field->isLabelFloating());
    EXPECT_EQ(field->labelColor(), AppTheme::txtSecondary());
    EXPECT_EQ(field->borderColor(), AppTheme::bdrLight());
    EXPECT_DOUBLE_EQ(field->borderWidth(), 0.6);

    field->focusField();
    ASSERT_TRUE(waitUntil([&] { return field->hasFieldFocus(); }));
    EXPECT_TRUE(field->isLabelFloating());
    EXPECT_EQ(field->labelColor(), accent);
    EXPECT_EQ(field->borderColor(), accent);
    EXPECT_DOUBLE_EQ(field->borderWidth(), 1.0);

    other->focusField();
    ASSERT_TRUE(waitUntil([&] { return !field->hasFieldFocus(); }));
    EXPECT_FALSE(field->isLabelFloating()) << "an empty field's label comes back down";
    EXPECT_EQ(field->labelColor(), AppTheme::txtSecondary());

    // The field keeps no text of its own: outside writes show at once.
    field->setText(QStringLiteral("Ada"));
    EXPECT_EQ(field->lineEdit()->text(), "Ada");
    EXPECT_TRUE(field->isLabelFloating());

    EXPECT_EQ(off->textColor(), AppTheme::txtTertiary());
    EXPECT_DOUBLE_EQ(off->borderWidth(), 0.5);
    EXPECT_FALSE(off->lineEdit()->isEnabled());
}

TEST_F(AuthKitTest, TextFieldValidationLengthAndGrowth)
{
    auto *holder = show(new QWidget);
    auto *column = new QVBoxLayout(holder);
    auto *name = new ElegantTextField({ .label = QStringLiteral("Name"), .maxLength = 60 }, holder);
    name->setValidator([](const QString &v) -> std::optional<QString> {
        return v.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt;
    });
    auto *notes = new ElegantTextField({ .label = QStringLiteral("Notes"), .maxLines = 4, .minLines = 2 }, holder);
    column->addWidget(name);
    column->addWidget(notes);
    QCoreApplication::processEvents();

    QTest::keyClicks(name->lineEdit(), QString(61, u'x'));
    EXPECT_EQ(name->text().size(), 60);

    name->setText(QStringLiteral("  "));
    EXPECT_FALSE(name->validate());
    EXPECT_EQ(name->errorText(), "Required");
    EXPECT_EQ(name->borderColor(), QColor::fromRgba(0xFFE53E3E));
    name->setText(QStringLiteral("Ada"));
    EXPECT_TRUE(name->validate());
    EXPECT_FALSE(name->errorText().has_value());

    const int twoLines = notes->sizeHint().height();
    notes->setText(QStringLiteral("one\ntwo\nthree"));
    const int threeLines = notes->sizeHint().height();
    notes->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    const int capped = notes->sizeHint().height();
    EXPECT_GT(threeLines, twoLines);
    EXPECT_GT(capped, threeLines);
    notes->setText(QStringLiteral("1\n2\n3\n4"));
    EXPECT_EQ(notes->sizeHint().height(), capped) << "four lines is the most it grows";
}

TEST_F(AuthKitTest, BrandFooterFollowsTheEdition)
{
    struct Case
    {
        QString brand;
        QString asset;
        QString line;
    };
    const Case cases[] = {
        { "velmorin", "assets/icons/flag-india.svg", "Designed and Built in India" },
        { "dunmir", "assets/icons/flag-usa.svg", "Designed and Built in the USA" },
    };
    for (const Case &c : cases) {
        BrandConfig::resetForTesting();
        BrandConfig::initialize(c.brand);
        BrandFooter footer;
        EXPECT_EQ(footer.flagAsset(), c.asset);
        EXPECT_EQ(footer.lineText(), c.line);
        EXPECT_EQ(footer.versionText(), "") << "no version read: a single line";
    }
}

TEST_F(AuthKitTest, LayoutColumnTopSpaceAndDots)
{
    struct Case
    {
        QSize window;
        int cardWidth;
    };
    const Case cases[] = { { { 1200, 1400 }, 440 }, { { 488, 1400 }, 440 }, { { 400, 1400 }, 352 } };
    for (const Case &c : cases) {
        QWidget frame;
        frame.resize(c.window);
        auto *layout = new AuthLayout({ .title = "Title", .subtitle = "Subtitle", .child = new QWidget }, &frame);
        auto *v = new QVBoxLayout(&frame);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(layout);
        frame.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(layout->cardBox().width(), c.cardWidth) << c.window.width();
        EXPECT_EQ(layout->topSpace(), qRound(c.window.height() * 0.08));
    }
    const QList<QPointF> dots = AuthDecorativeBackground::dotCentres(QSizeF(100, 61));
    EXPECT_EQ(dots, (QList<QPointF> { { 20, 20 }, { 60, 20 }, { 20, 60 }, { 60, 60 } }));
}

// The card's look is drawn on the pool from the moment the frame is built,
// and its first paint blits that copy.
TEST_F(AuthKitTest, TheCardsFirstPaintBlitsTheCopyPreparedWhileThePageWasBuilt)
{
    SlicedBox::dropCopies();
    QWidget frame;
    frame.resize(900, 1000);
    // A form's height: a card shorter than its shadows' reach is drawn whole.
    auto *form = new QWidget;
    form->setFixedHeight(240);
    auto *layout = new AuthLayout({ .title = "Title", .subtitle = "Subtitle", .child = form }, &frame);
    auto *v = new QVBoxLayout(&frame);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(layout);
    EXPECT_EQ(SlicedBox::preparedCopiesWaiting(), 1);
    frame.show();
    QCoreApplication::processEvents();
    frame.grab();
    EXPECT_EQ(SlicedBox::preparedCopiesWaiting(), 0);
}

// The decoration's first paint blits glows and line patches drawn on the
// pool while the page was built; it shows what a later paint draws in place,
// in either theme, and in the theme of the paint when the theme changed
// before it.
TEST_F(AuthKitTest, TheDecorationsFirstPaintShowsWhatALaterPaintDrawsInPlace)
{
    struct Case
    {
        const char *name;
        bool builtDark;
        bool paintedDark;
    };
    const Case cases[] = {
        { "light", false, false },
        { "dark", true, true },
        { "built light, painted dark", false, true },
    };
    const auto render = [](AuthDecorativeBackground &background) {
        QImage image(background.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(AppTheme::bg());
        background.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppTheme::setDark(c.builtDark);
        AuthDecorativeBackground background;
        background.resize(900, 640);
        AppTheme::setDark(c.paintedDark);
        const QImage first = render(background);
        const QImage inPlace = render(background);
        EXPECT_LE(worstDifference(first, inPlace, first.rect()), 1);
        // The glows show: the top right corner is not the page's colour.
        EXPECT_NE(first.pixel(first.width() - 30, 30), QColor(AppTheme::bg()).rgb());
    }
    AppTheme::setDark(false);
}

// A caret blinking over the decoration asks it for a few pixels: drawn for
// those alone, every part of it shows there as the whole paint shows it.
TEST_F(AuthKitTest, TheDecorationRepaintedInPiecesShowsWhatTheWholePaintShows)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::setDark(dark);
        AuthDecorativeBackground background;
        background.resize(900, 640);
        const auto render = [&background](const QRegion &region) {
            QImage image(background.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(AppTheme::bg());
            // A region is drawn with its corner at the offset given.
            background.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
            return image;
        };
        render(QRegion()); // the first paint, from the layers drawn ahead
        const QImage whole = render(QRegion());
        int worst = 0;
        int tiles = 0;
        for (int y = 3; y < background.height(); y += 29) {
            for (int x = 5; x < background.width(); x += 31, ++tiles) {
                const QRect tile(x, y, 9, 7);
                worst = std::max(worst, worstDifference(whole, render(QRegion(tile)), tile & whole.rect()));
            }
        }
        EXPECT_LE(worst, 1) << "over " << tiles << " pieces";
    }
    AppTheme::setDark(false);
}

// Each dot of the decoration is one stamp of a dot drawn once: it must land
// on its centre, in both themes, whatever the glows under it. A centre lies
// on a pixel corner, so the dot covers the four pixels around it; each of
// them stands out from the pixel two to its right, past the dot's edge, by
// several levels (darker in the light theme, lighter in the dark one), while
// the glows change by a level at most over two pixels.
TEST_F(AuthKitTest, DecorationDotsSitOnTheirCentres)
{
    for (const bool dark : { false, true }) {
        AppTheme::setDark(dark);
        AuthDecorativeBackground background;
        background.resize(400, 300);
        QImage painted(background.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(dark ? Qt::black : Qt::white);
        background.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto level = [&painted](QPoint at) { return qGray(painted.pixel(at)); };
        for (const QPointF &centre : AuthDecorativeBackground::dotCentres(background.size())) {
            const QPoint corner = centre.toPoint();
            for (const QPoint covered :
                { corner + QPoint(-1, -1), corner + QPoint(0, -1), corner + QPoint(-1, 0), corner }) {
                const int past = level(QPoint(corner.x() + 2, covered.y()));
                const int stand = dark ? level(covered) - past : past - level(covered);
                EXPECT_GE(stand, 3) << "dot at " << corner.x() << "," << corner.y() << (dark ? " dark" : " light");
            }
        }
    }
    AppTheme::setDark(false);
}

// The mark is drawn in the theme's ink with the artwork's alpha as its
// coverage: each drawn pixel lies between the background and the ink as far
// as the artwork covers it there (its 2 x 2 source pixels averaged), with no
// speckled edge pixels, in both themes, and in the new theme's ink once the
// theme changes under a login already drawn.
TEST_F(AuthKitTest, BrandLogoEdgesFollowTheArtworksCoverage)
{
    const QImage artwork = QImage(ShellLook::assetFile(BrandConfig::asset(QStringLiteral("splash_logo.png"))))
                               .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(artwork.size(), QSize(240, 240));
    QWidget frame;
    frame.resize(800, 900);
    for (const bool dark : { false, true, false }) {
        AppTheme::setDark(dark);
        if (frame.layout() == nullptr) {
            auto *layout = new AuthLayout({ .title = "Title", .subtitle = "Subtitle", .child = new QWidget }, &frame);
            auto *v = new QVBoxLayout(&frame);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(layout);
            frame.show();
        }
        QCoreApplication::processEvents();
        auto *logo = frame.findChild<QWidget *>(QStringLiteral("authBrandLogo"));
        ASSERT_NE(logo, nullptr);
        ASSERT_EQ(logo->size(), QSize(120, 120));
        const QImage drawn = logo->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor background = drawn.pixelColor(0, 0);
        const QColor ink = AppTheme::txtPrimary();
        int worst = 0;
        QPoint worstAt;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                const qreal coverage
                    = (qAlpha(artwork.pixel(2 * x, 2 * y)) + qAlpha(artwork.pixel(2 * x + 1, 2 * y))
                          + qAlpha(artwork.pixel(2 * x, 2 * y + 1)) + qAlpha(artwork.pixel(2 * x + 1, 2 * y + 1)))
                    / (4.0 * 255);
                const qreal expected = background.red() + (ink.red() - background.red()) * coverage;
                const int off = qAbs(qRound(expected) - drawn.pixelColor(x, y).red());
                if (off > worst) {
                    worst = off;
                    worstAt = QPoint(x, y);
                }
            }
        }
        EXPECT_LE(worst, 8) << (dark ? "dark" : "light") << " at " << worstAt.x() << "," << worstAt.y();
    }
}

TEST_F(AuthKitTest, PressOutsideFieldsClearsTheFocus)
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    auto *field = new ElegantTextField({ .label = QStringLiteral("Email") }, form);
    column->addWidget(field);
    auto *layout = show(new AuthLayout({ .title = "Title", .subtitle = "Subtitle", .child = form }));
    field->focusField();
    ASSERT_TRUE(waitUntil([&] { return field->hasFieldFocus(); }));

    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    EXPECT_TRUE(field->hasFieldFocus());

    QWidget *card = layout->card();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 40)); // on the title
    EXPECT_FALSE(field->hasFieldFocus());
    field->focusField();
    ASSERT_TRUE(waitUntil([&] { return field->hasFieldFocus(); }));
    QTest::mouseClick(layout, Qt::LeftButton, {}, QPoint(10, layout->height() - 10)); // the background
    EXPECT_FALSE(field->hasFieldFocus());
}

} // namespace

namespace {

TEST_F(AuthKitTest, TopBarShowsHelpOnlyWhenThePageHasOne)
{
    int helped = 0;
    struct Case
    {
        bool withHelp;
        QStringList actions;
    };
    const Case cases[] = {
        { false, { "themeToggleAction", "terminalToggleAction" } },
        { true, { "themeToggleAction", "terminalToggleAction", "helpContactAction" } },
    };
    for (const Case &c : cases) {
        AuthLayout::Options options { .title = "Title", .subtitle = "Subtitle", .child = new QWidget };
        if (c.withHelp)
            options.onHelp = [&helped] { ++helped; };
        auto *layout = show(new AuthLayout(std::move(options)));
        QStringList names;
        for (ChromeIconButton *button : layout->topBar()->findChildren<ChromeIconButton *>()) {
            if (button->isVisible())
                names.append(button->objectName());
        }
        EXPECT_EQ(names, c.actions);
        if (c.withHelp) {
            for (ChromeIconButton *button : layout->topBar()->findChildren<ChromeIconButton *>("helpContactAction"))
                button->click();
            EXPECT_EQ(helped, 1);
        }
        delete page;
    }
}

} // namespace
