/*
 * Shows the ad campaigns of a shared view model and starts edits on them. The constructor wires
 * the model into a sections page, and content describes the rows from the model's data plus the
 * platform selection and sort order, which live in the page itself. Model changes redraw through
 * the connected signal, while selection and sort changes must ask for a refresh themselves. A
 * tapped row goes to the navigator; a row's menu leads through openActions to runAction, a
 * coroutine that can outlast the page and checks for that before it touches the page again.
 */
#include "pages/ads/ads_page.h"

#include "config/routing/route_access.h"
#include "pages/ads/ads_parts.h"
#include "pages/ads/campaign_dialogs.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "view_models/ads_view_model.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QAction>
#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace {

// Reduces the parts to a short value that can be compared for change. The separator is a control
// character not expected in normal text, so {"ab", "c"} and {"a", "bc"} give different results.
// The hash serves comparison, not protection.
QByteArray fingerprintOf(const QStringList &parts)
{
    return QCryptographicHash::hash(parts.join(QChar(0x1F)).toUtf8(), QCryptographicHash::Md5);
}

// Joins the row values that count as a change of the table. Rows are taken in the order given, so
// sorting them differently changes the result as well. A value left out here does not alter the
// fingerprint; one that the table starts to show has to be added.
QString campaignsFingerprint(const QList<AdCampaignMetrics> &rows)
{
    QStringList parts;
    for (const AdCampaignMetrics &row : rows) {
        // A missing status becomes an empty part and a missing lock flag counts as unlocked, so
        // each row gives the same number of parts.
        parts << row.platform << row.id << row.name << QString::number(row.metrics.impressions)
              << QString::number(row.metrics.spend) << QString::number(row.metrics.clicks)
              << (row.status ? campaign_status::memberName(*row.status) : QString())
              << QString::number(int(row.accountLocked.value_or(false)));
    }
    return parts.join(u'|');
}

} // namespace

// Context and model are held by reference and must outlive the page. The reload action is created
// before the hub, because the hub's action callback uses it.
AdsPage::AdsPage(const PageContext &context, AdsViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(model)
{
    setObjectName(QStringLiteral("adsPage"));
    m_reload = kit::action(this, QStringLiteral("Reload"), QStringLiteral("adsReload"),
        [this] { detachTask(m_model.load(true), this, "AdsPage::reload"); });
    m_reload->setToolTip(QStringLiteral("Reload"));

    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("Ads"); };
    spec.actions = [this] {
        // One action is reused for the page's whole life, so its enabled state is brought up to
        // date each time the actions are asked for.
        m_reload->setEnabled(!m_model.isLoading());
        return QList<QAction *> { m_reload };
    };
    spec.introCard = new PageIntroCard(QStringLiteral("ads"), QStringLiteral("Ad spend"),
        QStringLiteral("What you're spending on Meta, Google, LinkedIn ads — and what each rupee is buying you."),
        QStringLiteral("What is your"),
        QStringLiteral("your Meta Ads on the \"vote for change\" creative are getting ₹4 per click in Coimbatore "
                       "South."));
    spec.padding = QMargins(16, 8, 16, 24);
    spec.screenSnapshot = [this] { return buildScreenSnapshot(); };
    spec.screenRoute = QStringLiteral("/ads");
    m_hub = new SectionsPage(m_context, std::move(spec));
    pagehost::fill(this, m_hub);

    // The window's one model: shown here, loaded and kept by the window.
    SectionsPage::Shown ads;
    ads.key = QStringLiteral("ads");
    ads.state = [this] {
        SectionsPage::ShownState state;
        // Loading counts only until the first data is in. On a later reload isLoading is true but
        // hasLoaded is too, so this gives false and the rows stay instead of the skeleton.
        state.loading = m_model.isLoading() && !m_model.hasLoaded();
        state.failure = m_model.error();
        return state;
    };
    ads.reload = [this] { return m_model.load(true); };
    ads.skeleton = [] { return adsparts::loadingSkeleton(); };
    // What the model still holds stays under the banner, the window's
    // pills with it, so another window can be tried.
    ads.failureAboveRows = true;
    // The callback passed in is ignored; the banner is built from the error text alone.
    ads.failureView
        = [this](const std::function<void()> &) { return adsparts::errorBanner(m_model.error().value_or(QString())); };
    ads.rows = [this] { return content(); };
    // The model's changed signal is tied to the section here, which is how a finished load or edit
    // gets onto the screen.
    m_hub->addShownSection(&m_model, &AdsViewModel::changed, std::move(ads));
    // After the first frame: a page opened again over loaded data asks for nothing.
    QTimer::singleShot(0, this, [this] { detachTask(m_model.load(), this, "AdsPage::load"); });
}

AdsPage::~AdsPage() = default;

PageFrame *AdsPage::frame() const
{
    return m_hub->frame();
}

// Searches the child widgets, because the campaigns section is created by a builder in content and
// not by the constructor. Before that has run the result is null, so callers have to test it.
CampaignsTable *AdsPage::table() const
{
    auto *section = findChild<adsparts::CampaignsSection *>();
    return section ? section->table() : nullptr;
}

// A context without an access object may manage, and so may a user who is not a team member. A
// team member needs the ads_management permission. The answer decides whether the table is shown
// with its actions.
bool AdsPage::canManage() const
{
    return !m_context.access || !m_context.access->isTeamMember()
        || m_context.access->hasPermission(QStringLiteral("ads_management"));
}

// A platform that is not live cannot be added, but one already selected can still be removed. The
// refresh is explicit because the selection is not part of the model, which therefore sends no
// signal for it.
void AdsPage::toggleFilter(AdsPlatform platform)
{
    if (!adsplatform::isLive(platform) && !m_selection.contains(platform))
        return;
    if (m_selection.contains(platform))
        m_selection.removeAll(platform);
    else
        m_selection.append(platform);
    m_hub->refresh();
}

// The order belongs to the page, so it needs its own refresh too; an empty value drops the chosen
// sort.
void AdsPage::setSort(std::optional<ElegantTableSort> sort)
{
    m_sort = sort;
    m_hub->refresh();
}

std::optional<ScreenSnapshot> AdsPage::buildScreenSnapshot() const
{
    return adsrules::campaignsSnapshot(m_model.campaigns(), m_context.now());
}

// Describes the page from top to bottom. An entry has a key, a fingerprint of what it shows, a
// builder and, for some, a function that updates the widget already there. Builders and updaters
// capture copies of the values, since they can run after this method has returned. Whatever an
// entry displays must go into its fingerprint as well.
QList<KeyedColumn::Entry> AdsPage::content()
{
    QList<KeyedColumn::Entry> entries;
    const AdsTimeRange range = m_model.range();
    const bool busy = m_model.isRefreshing();
    // The busy flag is part of the fingerprint, so the picker also changes when a refresh starts
    // or ends with the range unchanged.
    entries.append({ QStringLiteral("range"), fingerprintOf({ adsrange::shortLabel(range), QString::number(busy) }),
        [this, range, busy](QWidget *) {
            return adsparts::timeRangePicker(range, busy, [this](AdsTimeRange next) { m_model.setRange(next); });
        },
        {} });
    const adsrules::SynthesisFigures figures = adsrules::SynthesisFigures::of(m_model);
    const QStringList seen = adsrules::observations(figures);
    QStringList said = seen;
    // The fingerprint is made of the sentences, not of the raw figures. Figures that move without
    // changing an observation or a piece of advice leave it as it was.
    for (const adsrules::Advisory &advice : adsrules::recommendations(figures))
        said << advice.when << advice.text;
    entries.append({ QStringLiteral("synthesis"), fingerprintOf(said),
        [figures](QWidget *) { return adsparts::synthesisBlock(figures); }, {} });

    const QString pillLabel = adsrules::filterLabel(m_selection);
    entries.append({ QStringLiteral("filter"), fingerprintOf({ pillLabel }),
        [this, pillLabel](QWidget *) -> QWidget * {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *pill = new ElegantDropdownButton(pillLabel, row);
            pill->setObjectName(QStringLiteral("adsPlatformFilter"));
            // The items are put together at the tap, so the ticks show the selection of that
            // moment and not the one from when the pill was built.
            pill->setOnTap([this, pill] {
                QList<ElegantPopupItem<AdsPlatform>> items;
                for (const AdsPlatform platform : adsplatform::all()) {
                    ElegantPopupItem<AdsPlatform> item { platform, adsplatform::label(platform) };
                    if (!adsplatform::isLive(platform)) {
                        item.label += QStringLiteral(" (coming soon)");
                        item.enabled = false;
                    }
                    item.svgAsset = adsplatform::iconAsset(platform);
                    item.selected = m_selection.contains(platform);
                    items.append(item);
                }
                ElegantPopupOptions options;
                options.multiSelect = true;
                // Several platforms can be ticked in one go: the popup stays open, and each choice
                // runs toggleFilter at once.
                options.dismissOnSelect = false;
                showElegantPopup<AdsPlatform>(
                    pill, items, [this](const AdsPlatform &platform) { toggleFilter(platform); }, options);
            });
            layout->addWidget(pill);
            layout->addStretch(1);
            return row;
        },
        {} });

    const QString heading = adsrules::sectionHeading(m_selection);
    entries.append({ QStringLiteral("heading"), fingerprintOf({ heading }),
        [heading](QWidget *) -> QWidget * {
            auto *label = makeElegantSectionLabel(heading);
            label->setObjectName(QStringLiteral("adsCampaignsHeading"));
            return label;
        },
        [heading](QWidget *shown) {
            // The cast relies on the builder above making an ElegantLabel for this key. Changing
            // the widget type there means changing it here too.
            static_cast<ElegantLabel *>(shown)->setText(heading);
            return true;
        } });

    // Filtering comes before sorting, so only the rows that will be shown are put in order.
    const QList<AdCampaignMetrics> rows
        = adsrules::sorted(adsrules::filtered(m_model.campaigns(), m_selection), m_sort);
    const QString emptyText = adsrules::emptyCampaignsText(m_selection, adsrules::onlyComingSoon(m_selection));
    const bool withActions = canManage();
    const bool dimmed = m_model.isRefreshing();
    const std::optional<ElegantTableSort> sort = m_sort;
    // Shared by the builder and the updater, so a new section and an existing one are filled in
    // the same way. An existing section keeps its widget and only receives new rows, which leaves
    // its table in place across refreshes.
    const auto fill = [rows, sort, withActions, emptyText, dimmed](QWidget *shown) {
        auto *section = static_cast<adsparts::CampaignsSection *>(shown);
        section->show(rows, sort, withActions, emptyText, dimmed);
        return true;
    };
    // Covers each value that fill passes on. The sort is written as column and direction, so
    // column 3 with direction value 1 gives "31", and no sort gives an empty part.
    entries.append({ QStringLiteral("campaigns"),
        fingerprintOf({ campaignsFingerprint(rows), emptyText, QString::number(withActions), QString::number(dimmed),
            sort ? QString::number(sort->columnIndex) + QString::number(int(sort->direction)) : QString() }),
        [this, fill](QWidget *) -> QWidget * {
            // The hooks are set once, when the section is built. They receive the row as an
            // argument instead of capturing it, so they stay right when later updates bring other
            // rows.
            adsparts::CampaignsSection::Hooks hooks;
            hooks.open = [this](const AdCampaignMetrics &row) { openCampaign(row); };
            hooks.actions = [this](const AdCampaignMetrics &row, const QRect &at) { openActions(row, at); };
            hooks.sort = [this](std::optional<ElegantTableSort> next) { setSort(next); };
            hooks.rejection = [this](const AdRejection &rejection) { adsparts::showRejectionDetails(this, rejection); };
            auto *section = new adsparts::CampaignsSection(std::move(hooks));
            fill(section);
            return section;
        },
        fill });
    return entries;
}

// Platform and id come from the data and are encoded before they become parts of a path. If either
// cannot be encoded, or there is no navigator, the tap does nothing. The campaign travels along
// with the location, so the next page can show it without looking it up.
void AdsPage::openCampaign(const AdCampaignMetrics &campaign)
{
    const std::optional<QString> platform = pathsegment::encode(campaign.platform);
    const std::optional<QString> location
        = platform ? pathsegment::location(QStringLiteral("/ads/") + *platform, campaign.id) : std::nullopt;
    if (!m_context.navigator || !location)
        return;
    m_context.navigator->push(*location, QVariant::fromValue(campaign));
}

void AdsPage::openActions(const AdCampaignMetrics &campaign, const QRect &at)
{
    CampaignsTable *shown = table();
    if (!shown)
        return;
    // The popup needs a widget to hang on, but a table cell is only a rectangle, so an empty
    // widget is laid over it. It is a child of the table's viewport and goes with it; the guarded
    // pointer is then null and the next call makes a new one.
    if (!m_menuAnchor) {
        m_menuAnchor = new QWidget(shown->tableView()->viewport());
        // Without this the empty widget would catch the clicks meant for the row below it.
        m_menuAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_menuAnchor->setGeometry(at);
    // A child created after its parent is on screen stays hidden until it is shown.
    m_menuAnchor->show();
    QList<ElegantPopupItem<adsrules::AdsAction>> items;
    for (const adsrules::AdsAction action : adsrules::allActions()) {
        ElegantPopupItem<adsrules::AdsAction> item { action, adsrules::actionLabel(action) };
        item.icon = adsrules::actionGlyph(action);
        item.enabled = adsrules::actionEnabled(action, campaign);
        item.destructive = action == adsrules::AdsAction::remove;
        items.append(item);
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    // The campaign is captured as a copy, because the rows can be replaced by a reload while the
    // menu is open.
    showElegantPopup<adsrules::AdsAction>(
        m_menuAnchor, items,
        [this, campaign](
            const adsrules::AdsAction &action) { detachTask(runAction(action, campaign), this, "AdsPage::runAction"); },
        options);
}

// The campaign is taken by value so that it lives in the coroutine across each wait. Editing comes
// first, as it needs just a link and works without an ad account; the other actions go through the
// account check. Budget, schedule and dayparting end in a dialog, while delete, pause and resume
// call the model here and report the outcome in a toast.
QCoro::Task<void> AdsPage::runAction(adsrules::AdsAction action, AdCampaignMetrics campaign)
{
    using adsrules::AdsAction;
    QPointer<AdsPage> self(this);
    // Context and model are picked up before the first wait, so the code after a wait need not
    // read them through a page that may be gone.
    const PageContext context = m_context;
    AdsViewModel &model = m_model;
    if (action == AdsAction::edit) {
        if (const auto url = adsrules::externalEditUrl(campaign))
            ExternalUrlOpener::open(*url);
        else
            context.toast(ToastVariant::Warning, QStringLiteral("No external editor wired for this platform yet."));
        co_return;
    }
    if (action == AdsAction::remove) {
        const QString title = QStringLiteral("Delete this campaign?");
        const QString body = adsrules::deleteBody(campaign);
        const QString confirmLabel = QStringLiteral("Delete");
        // The page can be closed while the question is open. The guarded pointer is then null, and
        // nothing is deleted even if the answer was yes.
        const bool agreed = co_await confirmDestructive(this, title, body, confirmLabel);
        if (!agreed || !self)
            co_return;
    }
    // Only an absent id is caught here; an empty one reaches the view model,
    // which refuses it with the fallback sentence.
    if (!campaign.adAccountId) {
        context.toast(ToastVariant::Error, adsrules::missingAccountText(action));
        co_return;
    }
    switch (action) {
    case AdsAction::adjustBudget:
        showBudgetDialog(context, this, model, campaign);
        co_return;
    case AdsAction::changeSchedule:
        showScheduleDialog(context, this, model, campaign);
        co_return;
    case AdsAction::setDayparting:
        showDaypartingDialog(context, this, model, campaign);
        co_return;
    default:
        break;
    }
    AdMutationResult result;
    QString success;
    if (action == AdsAction::remove) {
        auto deleting = model.deleteCampaign(campaign.adAccountId, campaign.id, campaign.platform);
        result = co_await std::move(deleting);
        success = QStringLiteral("Deleted. The platform keeps a soft-archive copy.");
    } else {
        // By now the editor link, the dialogs and delete have been dealt with, so whatever is not
        // resume is sent as a pause. A new AdsAction needs its own branch further up, or it would
        // pause the campaign.
        const bool resume = action == AdsAction::resume;
        auto changing = model.setCampaignActive(resume, campaign.adAccountId, campaign.id, campaign.platform);
        result = co_await std::move(changing);
        success = (resume ? QStringLiteral("Live again on ") : QStringLiteral("Paused on ")) + campaign.platform + u'.';
    }
    // The edit and its reload finish in the view model; a page that left
    // shows nothing.
    if (!self)
        co_return;
    // The reason that came with the result is preferred; the general sentence for the action fills
    // in when there is none.
    if (result.ok)
        context.toast(ToastVariant::Success, success);
    else
        context.toast(ToastVariant::Error, result.reason.value_or(adsrules::fallbackFailure(action)));
}
