// Writes the intro card, accordions, list section card, pagination footer
// and the paged list (rows with the loading row, and its placeholders) in
// light and dark, wide and compact, for a person to look at: /tmp/shots/kit/.
#include "kit_test_support.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/lazy_widget_list.h"
#include "theme/ui/pagination/paginated_list_view.h"
#include "theme/ui/pagination/pagination_footer.h"
#include "theme/ui/skeletons.h"

#include <QBoxLayout>
#include <QCoroTimer>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Creates the folder on each call; mkpath also succeeds when it is already there, so the shots
// need no setup step.
QString shotPath(const QString &name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots/kit"));
    return QStringLiteral("/tmp/shots/kit/%1.png").arg(name);
}

// The colour is handed over as a function and not as a fixed value, so the label can ask AppTheme
// for it when needed. The parent may be null for labels that are passed on to another widget.
ElegantLabel *text(const QString &s, QWidget *parent, int px = 14, int weight = 400)
{
    auto *label = new ElegantLabel(s, parent);
    label->setStyle(TextStyle { qreal(px), weight, 0.2, 1.4, {} });
    label->setColorFunction([] { return AppTheme::txtPrimary(); });
    return label;
}

ElegantLabel *caption(const QString &s, QWidget *parent)
{
    auto *label = new ElegantLabel(s, parent);
    label->setStyle(TextStyle { 12, 600, 0.6, 1.4, {} });
    label->setColorFunction([] { return AppTheme::txtSecondary(); });
    return label;
}

// Page 1 at once; later pages take a while, so the loading row shows.
QCoro::Task<PaginatedResponse<int>> fetch(PaginationParams params)
{
    // The parameters are taken by value, so the coroutine keeps its own copy while it sleeps. A
    // later page ends in an empty answer after 300 ms.
    if (params.page > 1) {
        co_await QCoro::sleepFor(300ms);
        co_return PaginatedResponse<int> {};
    }
    PaginatedResponse<int> page;
    for (int i = 0; i < 4; ++i)
        page.items.append(i);
    page.pagination = { 1, 4, 40, 10, true, false };
    co_return page;
}

// Builds a list of goals that either loads its first page at once or, with slowFirst, stays on its
// placeholders long enough to be captured.
PaginatedListView<int> *pagedList(QWidget *parent, bool slowFirst)
{
    PaginatedListView<int>::Options options;
    // The slow variant ignores what the list asks for and requests page 2, which is the page
    // number that makes fetch() sleep. The other branch is spelled out as a std::function because
    // a lambda and a function name have no common type for the conditional operator.
    options.fetchPage = slowFirst ? [](PaginationParams) -> QCoro::Task<PaginatedResponse<int>> {
        return fetch({ 2, 4 }); // slow: the placeholders show
    }
    : std::function<QCoro::Task<PaginatedResponse<int>>(PaginationParams)>(fetch);
    // Items run from 0 to 3 and the label adds one, so the rows read Goal 1 to Goal 4.
    options.itemBuilder = [](QWidget *rowParent, const int &item, int) -> QWidget * {
        auto *row
            = new ElegantLabel(QStringLiteral("Goal %1: reply to every review within a day").arg(item + 1), rowParent);
        row->setStyle(TextStyle { 14, 500, 0.2, 1.4, {} });
        row->setColorFunction([] { return AppTheme::txtPrimary(); });
        row->setMaxLines(1);
        row->setMinimumHeight(40);
        return row;
    };
    options.emptyWidget = text(QStringLiteral("No goals yet"), nullptr);
    options.skeletonBuilder = [] { return new ShimmerListItem(2); };
    options.skeletonCount = 3;
    options.padding = { 16, 8, 16, 8 };
    // Matches the four items that fetch() puts on its first page.
    options.pageSize = 4;
    auto *list = new PaginatedListView<int>(std::move(options), parent);
    // Four rows of at least 40 need 160 or more, so at a height of 150 the loaded list must
    // scroll, which shoot() relies on to reach the loading row.
    list->setFixedHeight(slowFirst ? 260 : 150);
    return list;
}

// Puts the samples in one column, with the intro cards at full width and the rest inside side
// margins of 32. The tree hangs from the given window, which deletes it.
QWidget *buildGallery(QWidget *window)
{
    auto *page = new QWidget(window);
    // Without this a plain child widget paints no background of its own, and the window's would
    // show through in the shot.
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(12);
    column->addWidget(new PageIntroCard(QStringLiteral("gallery.calendar"), QStringLiteral("Calendar"),
        QStringLiteral("I keep your deadlines, meetings and local dates in one place and remind you before they "
                       "matter."),
        QStringLiteral("What is on your"), QStringLiteral("the Friday market or a supplier's delivery")));
    // The last text is only spaces, to show how the card looks when it is given a blank one.
    column->addWidget(new PageIntroCard(QStringLiteral("gallery.ads"),
        QStringLiteral("Ads that I run for you across the channels you connected"),
        QStringLiteral("Budgets, results and what I would change next."), QStringLiteral("   ")));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(32, 0, 32, 0);
    body->setSpacing(12);
    column->addLayout(body);
    body->addWidget(caption(QStringLiteral("ACCORDIONS: OPEN, CLOSED WITH LEADING AND TRAILING"), page));
    auto *openBody = text(QStringLiteral("Reviews fell 12 % after the price change; I paused the discount ads until "
                                         "you decide."),
        nullptr);
    openBody->setWordWrap(true);
    body->addWidget(
        new ElegantAccordion({ .header = text(QStringLiteral("Why we paused the campaign"), nullptr, 16, 500),
            .body = openBody,
            .initiallyExpanded = true }));
    // Starts closed, so the word in its body should not be seen in the picture.
    body->addWidget(new ElegantAccordion({ .header = text(QStringLiteral("Three decisions waiting"), nullptr, 16, 500),
        .body = text(QStringLiteral("Hidden"), nullptr),
        .trailing = caption(QStringLiteral("3 NEW"), nullptr) }));

    body->addWidget(caption(QStringLiteral("LIST SECTION CARD"), page));
    // The rows differ in their icon: one from an SVG file, one from a character code, one with
    // none. The last also has an empty callback and a title too long for its two lines.
    QList<ElegantListRow> rows;
    rows.append({ QStringLiteral("assets/icons/calendar.svg"), std::nullopt, QStringLiteral("Calendar"),
        caption(QStringLiteral("4"), nullptr), true, [] {} });
    rows.append({ std::nullopt, char32_t(0xE151), QStringLiteral("Search everything I know about your business"),
        nullptr, false, [] {} });
    rows.append({ std::nullopt, std::nullopt,
        QStringLiteral("A row without an icon keeps its title in line with the others, and a long title stops after "
                       "two lines with an ellipsis so rows stay tidy"),
        nullptr, false, {} });
    body->addWidget(new ElegantListSectionCard(QStringLiteral("WORKSPACE"), rows));

    body->addWidget(caption(QStringLiteral("PAGINATION FOOTER: PAGES 1, 5 AND 10 OF 10"), page));
    // The first, a middle and the last page, where the footer's ways back and forward differ.
    for (const qint64 current : { 1, 5, 10 })
        body->addWidget(new PaginationFooter(current, 10, [](qint64) {}));

    body->addWidget(caption(QStringLiteral("PAGED LIST: ROWS AND THE LOADING ROW; PLACEHOLDERS"), page));
    auto *lists = new QHBoxLayout;
    auto *loaded = pagedList(page, false);
    // Equal stretch gives both lists half the width each.
    lists->addWidget(loaded, 1);
    lists->addWidget(pagedList(page, true), 1);
    body->addLayout(lists);
    // Takes up the height that is left, so the samples are not pulled apart in a tall window.
    column->addStretch(1);
    return page;
}

// Builds a new gallery for each picture, after the theme has been applied, and waits out its
// pending loads before returning. The waits up to the picture add up to 50 + 2 * 50 = 150 ms,
// which is meant to fall within the 300 ms that a slow page takes.
void shoot(ThemeController &controller, bool dark, QSize size, const QString &name)
{
    controller.apply(dark);
    QWidget window;
    window.resize(size);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildGallery(&window));
    window.show();
    QTest::qWait(50);
    // Scroll the loaded list to its end: the next page starts loading, and
    // its loading row comes into view.
    for (int i = 0; i < 2; ++i) {
        // Done twice because a loading row added after the first scroll can raise the maximum; the
        // second pass then moves on to the new end.
        for (auto *list : window.findChildren<PaginatedListViewBase *>()) {
            QScrollBar *bar = list->list()->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
        QTest::qWait(50);
    }
    // A fatal assertion in a helper returns from the helper only, so when one picture cannot be
    // saved the test still tries the others.
    ASSERT_TRUE(window.grab().save(shotPath(name)));
    window.hide();
    // Let the slow answers arrive (and be dropped) before the next shot.
    QTest::qWait(400);
}

TEST(KitListsGallery, ScreenshotsLightAndDarkWideAndCompact)
{
    KitMotion::setAnimationsEnabled(false);
    // Declared before the controller, which holds its address, so it is destroyed after it.
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Two themes in two sizes give four files, from lists_light_wide.png to
    // lists_dark_compact.png.
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(controller, dark, QSize(1400, 1500), QStringLiteral("lists_%1_wide").arg(theme));
        shoot(controller, dark, QSize(600, 1900), QStringLiteral("lists_%1_compact").arg(theme));
    }
    // Puts the light theme and the animations back, since both settings would otherwise carry over
    // to tests that run later in the same process.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
