// Writes the profile card (with its overflow menu open), the icon grid, the
// brand footer and the setup list page's three bodies in light and dark,
// wide and compact, for a person to look at: /tmp/shots/kit/.
#include "kit_test_support.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/brand_footer.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/icon_grid.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/popup_layer.h"
#include "theme/ui/setup_list_page.h"
#include "theme/ui/velmorin_card.h"

#include <QBoxLayout>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString shotPath(const QString &name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots/kit"));
    return QStringLiteral("/tmp/shots/kit/%1.png").arg(name);
}

class Avatar : public QWidget
{
public:
    explicit Avatar(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::avatarBg());
        p.drawEllipse(QRectF(rect()));
        p.setPen(AppTheme::avatarFg());
        p.setFont(TextStyle { 16, 600, 0, 1.2, {} }.font());
        p.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("NB"));
    }
};

TextActionButton *action(const QString &text)
{
    auto *button = new TextActionButton(text, [] {});
    button->setFontPx(14, 600);
    return button;
}

SetupListPage *setupPage(SetupListPageState state)
{
    SetupListPageOptions options;
    options.title = QStringLiteral("Message templates");
    options.introId = QStringLiteral("gallery.templates");
    options.introEyebrow = QStringLiteral("What are");
    options.introTitle = QStringLiteral("Templates");
    options.introDescription = QStringLiteral("Replies I reuse so answers stay consistent.");
    options.skeletonCount = 3;
    options.itemBuilder = [](QWidget *parent, int index) -> QWidget * {
        auto *row = new ElegantLabel(QStringLiteral("Template %1: thanks for your review").arg(index + 1), parent);
        row->setStyle(TextStyle { 16, 500, 0.2, 1.55, {} });
        row->setColorFunction([] { return AppTheme::txtPrimary(); });
        row->setMinimumHeight(44);
        return row;
    };
    options.controls = new ElegantListControls({ .search = new PageSearchField(QStringLiteral("Search templates")) });
    return new SetupListPage(std::move(options), state);
}

void shoot(ThemeController &controller, bool dark, QSize size, const QString &name)
{
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(size);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *top = new QHBoxLayout;
    top->setSpacing(24);
    auto *card = new VelmorinCardView({ .avatar = new Avatar,
        .title = QStringLiteral("Northside Bikes"),
        .subtitle = QStringLiteral("@northside.bikes · Instagram"),
        .description = QStringLiteral("Repairs, rentals and Saturday rides along the river. Family run since 1998, "
                                      "with a workshop that takes walk-ins."),
        .actions = { action("Edit"), action("Share"), action("Archive"), action("Remove") },
        .onTap = [] {} });
    card->setMaximumWidth(460);
    top->addWidget(card, 1, Qt::AlignTop);
    QList<IconGridItem> items;
    const char *names[] = { "calendar", "account", "activity", "analytics", "audit", "business", "campaign", "ccc" };
    for (int i = 0; i < 8; ++i)
        items.append(
            { QString::fromLatin1(names[i]), std::nullopt, QString::fromLatin1(names[i]).toUpper(), [] {}, i == 1 });
    items.append({ std::nullopt, char32_t(0xE151), QStringLiteral("Search everything"), [] {} });
    auto *grid = new IconGrid(items);
    grid->setMaximumWidth(400);
    top->addWidget(grid, 1, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(new BrandFooter);
    auto *pages = new QHBoxLayout;
    pages->addWidget(setupPage({ true, std::nullopt, 0, true }));
    pages->addWidget(
        setupPage({ false, QStringLiteral("I couldn't load your templates. Pull to try again."), 0, true }));
    pages->addWidget(setupPage({ false, std::nullopt, 6, true }));
    column->addLayout(pages, 1);
    window.show();
    QTest::qWait(30);
    card->openOverflowMenu();
    QTest::qWait(30);
    ASSERT_TRUE(window.grab().save(shotPath(name)));
    for (auto *layer : window.findChildren<PopupLayer *>())
        layer->deleteLater();
    window.renewOverlays();
    QCoreApplication::processEvents();
}

TEST(KitCardsGallery, ScreenshotsLightAndDarkWideAndCompact)
{
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(controller, dark, QSize(1400, 1100), QStringLiteral("cards_%1_wide").arg(theme));
        shoot(controller, dark, QSize(700, 1300), QStringLiteral("cards_%1_compact").arg(theme));
    }
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
