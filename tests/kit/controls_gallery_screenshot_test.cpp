// Writes the kit's menus, list controls, table, states and skeletons in
// light and dark, wide and compact, for a person to look at:
// build/screenshots/kit_controls_{light,dark}_{wide,compact}.png.
#include "kit_test_support.h"
#include "screenshots.h"
#include "state/modal_presence.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/button.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/elegant_table.h"
#include "theme/ui/elegant_waveform.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"

#include <QBoxLayout>
#include <QPainter>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Row
{
    QString name;
    QString status;
    QString spend;
    QString owner;
};

// Builds a four-column table; the Qt parent owns it and the caller just borrows the pointer. The
// columns use all three kinds of width: Status is fixed at 110 px, Spend takes its width from its
// content, and Campaign and Owner share what is left 2 : 1, so 600 px left over would give them
// 400 and 200. Status and Owner pass an empty sort key, which leaves their headers unsortable.
ElegantTable<Row> *table(QWidget *parent, QList<Row> rows)
{
    auto *t = new ElegantTable<Row>(parent);
    QList<ElegantTableColumn<Row>> columns {
        { "Campaign", [](const Row &r) { return r.name; }, [](const Row &r) { return QVariant(r.name); },
            ElegantColumnSizeFlex { 2 } },
        { "Status", [](const Row &r) { return r.status; }, {}, ElegantColumnSizeFixed { 110 }, Qt::AlignLeft,
            [](QPainter &p, const QRect &box, const Row &r, const ElegantCellState &) {
                // Any status other than exactly "Active" gets the warning tone, an empty or
                // misspelt one included.
                const QColor tone = r.status == "Active" ? AppTheme::successClr() : AppTheme::warningClr();
                p.setRenderHint(QPainter::Antialiasing);
                p.setFont(TextStyle { 12, 600, 0.2, 1.2, {} }.font());
                // The font has to be set before this line, because p.fontMetrics() measures with
                // the painter's current font. A 40 px wide status gives a 56 px chip, 8 px spare
                // on either side, and 22 px of height starting 11 px above the cell's centre.
                const QRect chip(
                    box.left(), box.center().y() - 11, p.fontMetrics().horizontalAdvance(r.status) + 16, 22);
                p.setPen(Qt::NoPen);
                p.setBrush(AppTheme::withOpacity(tone, 0.12));
                p.drawRoundedRect(chip, 4, 4);
                // The pen was switched off so that the chip has no outline; drawText draws with
                // the pen, so it needs one again.
                p.setPen(tone);
                p.drawText(chip, Qt::AlignCenter, r.status);
            } },
        { "Spend", [](const Row &r) { return r.spend; }, [](const Row &r) { return QVariant(r.spend); },
            ElegantColumnSizeContent {}, Qt::AlignRight },
        { "Owner", [](const Row &r) { return r.owner; }, {}, ElegantColumnSizeFlex { 1 } },
    };
    t->setRows(std::move(rows), columns);
    // Columns count from 0, so 2 is Spend. The empty table built from the same columns gets this
    // sort as well.
    t->setSort(ElegantTableSort { 2, ElegantSortDirection::descending });
    return t;
}

// The option list has one entry and the callback does nothing, since the pill is here to be drawn
// and not to filter. The dropdown is a temporary that ends with the return statement.
ListControlsPill pill(const QString &label, std::optional<char32_t> icon = std::nullopt)
{
    return ListControlsDropdown<QString> { label, { { "a", "All" } }, [](const QString &) {}, icon }.pill();
}

// Returns the page, owned by window, and writes two pointers for the caller to aim the mouse and
// the menu at. Both out parameters are written without a check, so neither may be null, and what
// they point to lives no longer than the page.
QWidget *buildGallery(QWidget *window, ElegantTable<Row> **mainTable, ElegantDropdownButton **menuAnchor)
{
    auto *page = new QWidget(window);
    // A child QWidget paints no background by default; this fills the page from its palette.
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *toolbar = new ElegantListControls(
        { .search = new PageSearchField(QStringLiteral("Search campaigns")),
            .filters = { pill("Status: All", 0xE151), pill("Owner") },
            .sort = pill("Newest"),
            .actions = { new CleanButton(QStringLiteral("Export"), CleanButtonVariant::Outline, [] {}) },
            .primaryAction = new PrimaryButton(QStringLiteral("New campaign"), [] {}) },
        page);
    column->addWidget(toolbar);
    *menuAnchor = toolbar->sortPill();

    auto *segments = new ElegantSegmentedControl<int>({ { 1, "1x size" }, { 2, "2x size" }, { 3, "3x size" } }, 2, {});
    auto *filterRow = new QWidget;
    auto *filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(segments);
    auto *dropdown = new ElegantDropdownButton(QStringLiteral("This week"));
    dropdown->setIcon(char32_t(0xE0A0));
    filterLayout->addWidget(dropdown);
    // Takes up the spare width, so the two controls stay at the left at both picture widths.
    filterLayout->addStretch(1);
    column->addWidget(new ElegantFilterBar(filterRow, page));

    *mainTable = table(page,
        { { "Spring launch", "Active", "$12,400.00", "Dana" },
            { "Retargeting, returning visitors from the newsletter", "Paused", "$3,020.50", "Ari" },
            { "Holiday teaser", "Active", "$980.00", "Kim" }, { "Brand search", "Active", "$7,115.25", "Dana" },
            { "Webinar sign-ups", "Paused", "$450.00", "Lee" } });
    (*mainTable)->setMinimumHeight(44 * 6 + 8);
    column->addWidget(*mainTable);
    // No rows at all: the header stays and a grey line of text stands under it. The minimum of 44
    // * 2 + 24 = 112 px keeps the column layout from squeezing that line away.
    auto *empty = table(page, {});
    empty->setMinimumHeight(44 * 2 + 24);
    column->addWidget(empty);

    auto *states = new QHBoxLayout;
    states->setSpacing(16);
    // Just the kind of failure is set; the other details keep their defaults.
    FailureDetails timeout;
    timeout.httpKind = HttpError::Kind::ConnectionTimeout;
    states->addWidget(new FriendlyErrorView(timeout, QStringLiteral("your notes"), [] {}), 1);
    states->addWidget(new ElegantEmptyState(0xE176, QStringLiteral("No drafts waiting on you"),
                          QStringLiteral("Once you approve a reply, it shows up here.")),
        1);
    column->addLayout(states);

    auto *skeletons = new QHBoxLayout;
    skeletons->addWidget(new ShimmerListItem(3), 1);
    skeletons->addWidget(new TrackerItemSkeleton, 1);
    column->addLayout(skeletons);
    column->addWidget(new PaginationLoadingIndicator);

    auto *media = new QHBoxLayout;
    media->setSpacing(16);
    auto *waveform = new ElegantWaveform(true);
    // Sets the phase by hand, so the waveform has the same shape in each picture.
    waveform->setPhaseForTesting(0.3, 0.5);
    waveform->setFixedSize(300, 300);
    media->addWidget(waveform, 0, Qt::AlignTop);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    // Read once and passed to the rows as their present moment too, so their ages come out as
    // exactly 5 minutes, 2 hours and 9 days however long the page takes to build.
    const QDateTime now = QDateTime::currentDateTime();
    rows->addWidget(new CleanChatListItem({ "Plan the spring launch",
                                              "Let's move the date to the 14th and tell the "
                                              "team on Monday, once the budget is in.",
                                              "assets/icons/conversation.svg", now.addSecs(-300) },
        nullptr, now));
    rows->addWidget(
        new CleanNotificationListItem({ "Your weekly digest is ready", "Five stories you should see before Monday.",
                                          now.addSecs(-7200), false, "digest_ready" },
            nullptr, now));
    rows->addWidget(new CleanNotificationListItem(
        { "Approve the reply to Dana", "She asked about the new opening hours.", now.addDays(-9), true, "task" },
        nullptr, now));
    auto *update = new CleanUpdateListItem({ .title = "Central bank holds rates steady for a third month",
        .summary = "Analysts expect a cut in the summer as inflation cools.",
        .platform = "news",
        .date = "05 Mar",
        .imageUrl = "https://example.invalid/rates.jpg",
        .author = "Ana Ruiz",
        .relevanceScore = 7.25,
        .relevanceReason = "Your pricing page mentions financing" });
    // The picture is painted here and handed to the row, so the gallery needs no network; the
    // row's image address uses the reserved .invalid domain, which never resolves.
    QImage picture(400, 100, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 400, 100);
    sky.setColorAt(0, QColor(0xFF3D4A94));
    sky.setColorAt(1, QColor(0xFFD97548));
    // A new QImage starts with undefined pixels, so the gradient has to cover the whole rectangle.
    painter.fillRect(picture.rect(), sky);
    painter.end();
    update->setImage(picture);
    rows->addWidget(update);
    rows->addWidget(new CleanUpdateListItem({ .title = "A post without a picture",
        .summary = "The picture address was empty.",
        .platform = "website",
        .date = "04 Mar",
        .imageUrl = QString() }));
    media->addLayout(rows, 1);
    column->addLayout(media);

    auto *limited = new ElegantTextField({ .label = QStringLiteral("Notes"),
        .helperText = QStringLiteral("Up to 60 characters"),
        .maxLines = 3,
        .minLines = 2,
        .maxLength = 60 });
    // The text is 48 characters, each emoji counting as one QChar, so it stays under the limit of
    // 60.
    limited->setText(QStringLiteral("Launch on Monday ✅ once the budget is approved ⏰"));
    column->addWidget(limited);
    column->addStretch(1);
    return page;
}

// Takes one picture. The theme is applied before any widget exists, so the page is built under it
// from the start. The function returns void because ASSERT_TRUE needs that; a failed save leaves
// this function alone, and the test goes on to the next picture.
void shoot(ThemeController &controller, bool dark, QSize size, const QString &name)
{
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(size);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    ElegantTable<Row> *mainTable = nullptr;
    ElegantDropdownButton *anchor = nullptr;
    layout->addWidget(buildGallery(&window, &mainTable, &anchor));
    window.show();
    // Lets the show and the layout finish, since the row position and the menu anchor used below
    // are meaningless before that.
    QCoreApplication::processEvents();

    // A hovered row, the sort menu open under its pill, and a context menu
    // at the window's right edge.
    QTableView *view = mainTable->tableView();
    // Row 2 is the third row; the point is in viewport coordinates, 20 px below the row's top
    // edge.
    QTest::mouseMove(view->viewport(), QPoint(40, view->rowViewportPosition(2) + 20));
    ElegantPopupHandle menu = showElegantPopup<int>(anchor,
        { { 1, "Newest", char32_t(0xE0A0), {}, true, false, true }, { 2, "Oldest" },
            { 3, "Name A to Z", char32_t(0xE151) }, { 4, "Archived", {}, {}, false },
            { 5, "Delete view", char32_t(0xE18E), {}, true, true } },
        [](const int &) {}, { .align = PopupAlign::end, .menuWidth = 220 });
    // The point is 20 px inside the right edge. In the 600 px window that is x = 580, where a 180
    // px menu would run to 760 unless it is moved back inside.
    ElegantPopupHandle context = showElegantPopupRowsAt(&window, window.mapToGlobal(QPoint(size.width() - 20, 120)),
        { { .label = "Delete", .icon = char32_t(0xE18E), .destructive = true } }, {}, { .menuWidth = 180 });
    QCoreApplication::processEvents();
    // grab() renders this window and its children, so the menus reach the picture by living inside
    // the window.
    ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(name)));
    menu.dismiss();
    context.dismiss();
    window.renewOverlays();
    // Delivers what the dismissals posted while the window still exists; it is destroyed on
    // return.
    QCoreApplication::processEvents();
}

TEST(KitControlsGallery, ScreenshotsLightAndDarkWideAndCompact)
{
    // With animations off a grab shows the finished state and not a frame on the way. The switch
    // is static and so shared with other tests in the process, hence it goes back on at the end,
    // after the light theme is restored.
    KitMotion::setAnimationsEnabled(false);
    // Declared before the controller, which keeps to its address: locals are destroyed in reverse
    // order, so the provider goes last.
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(controller, dark, QSize(1400, 2300), QStringLiteral("kit_controls_%1_wide").arg(theme));
        shoot(controller, dark, QSize(600, 2900), QStringLiteral("kit_controls_%1_compact").arg(theme));
    }
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
