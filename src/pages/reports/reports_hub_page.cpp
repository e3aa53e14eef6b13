/*
 * Loads and shows one view of the reports hub, chosen by a kind that is fixed at construction. The
 * constructor describes fetching, wording and sections to a DetailPage, which calls back into
 * content() for the rows once there is data. content() turns the loaded data into keyed entries,
 * each with a print of what it shows and a builder for its widget. Asking for a dossier runs from
 * compileButton through pickPeriodAndCompile to compileSelfDossier, and m_compiling is the state
 * they share: it blocks a second request and is part of the prints of the entries that hold the
 * button.
 */
#include "pages/reports/reports_hub_page.h"

#include "pages/reports/mentions_rules.h"
#include "pages/reports/report_cards.h"
#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "services/reports/mentions_dossier_service.h"
#include "services/reports/reports_service.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using reportrules::ReportsKind;

namespace reports_hub {
namespace {

// An absent slot prints as "-", while a slot with empty texts still prints the separator, so the
// two can be told apart.
QByteArray slotPrint(const std::optional<ReportSlot> &slot)
{
    return slot ? (slot->id + u'\x1f' + slot->summary).toUtf8() : QByteArray("-");
}

// Joins the row's fields into bytes that change when one of them changes. The separator keeps
// neighbouring fields apart: "ab" with "c" and "a" with "bc" would otherwise print the same. A
// field newly drawn on the card has to be added here as well.
QByteArray rowPrint(const SubjectReportRow &row)
{
    return (row.subjectId + u'\x1f' + row.subjectName + u'\x1f' + row.subjectCategory).toUtf8() + '|'
        + slotPrint(row.yesterday) + '|' + slotPrint(row.lastWeek) + '|' + slotPrint(row.lastMonth) + '|'
        + QByteArray::number(row.olderCount);
}

// Follows the pattern of rowPrint for goals, with the name of the anchor subject in place of the
// category.
QByteArray goalPrint(const GoalReportRow &row)
{
    return (row.goalId + u'\x1f' + row.goalName + u'\x1f' + row.anchorSubjectName).toUtf8() + '|'
        + slotPrint(row.yesterday) + '|' + slotPrint(row.lastWeek) + '|' + slotPrint(row.lastMonth) + '|'
        + QByteArray::number(row.olderCount);
}

// A missing subtitle and an empty one print alike. The route is included although it is not plain
// text on the card, because the entry's builder keeps a copy of the item and openSpecial reads the
// route from that copy.
QByteArray specialPrint(const SpecialReportItem &item)
{
    return (item.id + u'\x1f' + item.capabilityLabel + u'\x1f' + item.title + u'\x1f' + item.subtitle.value_or("")
        + u'\x1f' + item.detailRoute)
        .toUtf8();
}

QWidget *loadingBlocks()
{
    return cardSkeletons(3,
        { { SkeletonBar::Width::WindowShare, 0.3, 18, 10 }, { SkeletonBar::Width::Column, 0, 40, 8 },
            { SkeletonBar::Width::Column, 0, 40, 0 } });
}

} // namespace
} // namespace reports_hub

// clang-tidy 16 takes this constructor's parameters for a coroutine's.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ReportsPage::ReportsPage(const PageContext &context, ReportsKind kind, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_kind(kind)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("reportsPage"));
    // Decides which request the fetch makes: with a capability it lists special reports, without
    // one the periodic list. content() branches on isSpecial() instead, so both rules have to
    // agree for a kind, or the page would look for rows in the half that was not loaded.
    const std::optional<QString> capability = reportrules::capabilityOf(kind);
    DetailPage<ReportsHubData>::Spec spec;
    spec.subject = QStringLiteral("your reports");
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [capability, client = &m_context.http]() -> QCoro::Task<ReportsHubData> {
        // This lambda is itself a coroutine and reads capability and client from its closure, so
        // the closure has to stay alive until the fetch has finished. The service object lives in
        // the coroutine's own frame and lasts across the wait.
        ReportsService service(*client);
        // Only one half gets filled; the other stays empty, and readers pick the half by kind.
        ReportsHubData data;
        if (capability)
            data.special = (co_await service.listSpecial(capability)).rows;
        else
            data.periodic = co_await service.list();
        co_return data;
    };
    // An answer with no rows is drawn as the view's own empty card.
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.isEmpty = [](const ReportsHubData &) { return false; };
    spec.title = [kind](const ReportsHubData *) { return reportrules::titleOf(kind); };
    spec.maxWidth = 880;
    // The introduction scrolls with the rows, above every state.
    spec.header = new PageIntroCard(reportrules::introIdOf(kind), QStringLiteral("REPORTS"),
        reportrules::introDescription(kind), QStringLiteral("What are"), reportrules::introExample(kind));
    spec.skeleton = [] { return reports_hub::loadingBlocks(); };
    spec.failure = PageFailureWords { QStringLiteral("I couldn't load your reports."), QString(),
        QStringLiteral("Try again"), {} };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const ReportsHubData &) { return content(); };
    spec.onBack = pagehost::backPops(m_context);
    m_view = new DetailPage<ReportsHubData>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    // Registered after m_view is set, because the snapshot builder reads the data through m_view.
    // Without a screen context there is nothing to register with and m_screen stays null.
    if (m_context.screenContext)
        m_screen = std::make_unique<ScreenContextRegistrar>(
            this, m_context.screenContext, [this] { return buildScreenSnapshot(); }, reportrules::routeOf(kind));
}

// Defined here and not in the header, where ScreenContextRegistrar is only declared: destroying
// the unique_ptr needs the complete type.
ReportsPage::~ReportsPage() = default;

Resource<ReportsHubData> *ReportsPage::resource() const
{
    return m_view->resource();
}

PageFrame *ReportsPage::frame() const
{
    return m_view->frame();
}

std::optional<ScreenSnapshot> ReportsPage::buildScreenSnapshot() const
{
    // Before the first load there is no value, so the snapshot is made from empty lists instead of
    // being withheld.
    const ReportsHubData data = resource()->value().value_or(ReportsHubData {});
    return reportrules::hubSnapshot(m_kind, data.periodic, data.special, m_context.now());
}

// Does nothing when the id yields no valid location or when there is no navigator.
void ReportsPage::openReport(const QString &id)
{
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/reports"), id);
    if (location && m_context.navigator)
        m_context.navigator->push(*location);
}

// The route comes from the service, so it passes through inAppLocation with the route table's test
// before it is pushed. An empty route is ignored silently, and one that fails the test is logged
// and not opened.
void ReportsPage::openSpecial(const SpecialReportItem &item)
{
    if (item.detailRoute.isEmpty())
        return;
    const std::optional<QString> location = reportrules::inAppLocation(item.detailRoute, m_setup.knowsRoute);
    if (!location) {
        qWarning().noquote() << "[ReportsPage] not opening a special report's route the app does not know:"
                             << item.detailRoute;
        return;
    }
    if (m_context.navigator)
        m_context.navigator->push(*location);
}

// m_compiling is still false while the popup is open, so the check here does not cover that wait;
// compileSelfDossier checks the flag again before it sends anything.
QCoro::Task<void> ReportsPage::pickPeriodAndCompile(QWidget *anchor)
{
    if (m_compiling)
        co_return;
    QList<ElegantPopupItem<QString>> items;
    for (const reportrules::PeriodChoice &choice : reportrules::dossierPeriods())
        items.append({ choice.value, choice.label, std::nullopt, std::nullopt });
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    // The page can be destroyed while the popup waits for a choice. The guarded pointer turns null
    // then, and it has to be tested before a member is used. Closing the popup without a choice
    // ends the request too.
    QPointer<ReportsPage> self(this);
    const std::optional<QString> period = co_await chooseElegantPopup(anchor, items, options);
    if (!self || !period)
        co_return;
    co_await compileSelfDossier(*period);
}

// Sends the request, reports the outcome in a toast and, on success, reloads the list. Every path
// that sets m_compiling and still has a page clears it again: at once on failure, after the reload
// on success.
QCoro::Task<void> ReportsPage::compileSelfDossier(QString period)
{
    if (m_compiling || !m_setup.client)
        co_return;
    m_compiling = true;
    // The refresh follows the flag, so content() runs with the busy print and the button is drawn
    // as loading.
    m_view->frame()->refresh();
    QPointer<ReportsPage> self(this);
    MentionsDossierService service(*m_setup.client);
    // The handlers below only store the text. Showing it needs the page, and whether that still
    // exists is checked after the try block, in one place for success and failure.
    std::optional<QString> failure;
    SelfDossierResult result;
    try {
        result = co_await service.requestSelfDossier(period);
    } catch (const DossierRejected &rejected) {
        failure = rejected.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Nothing of the page may be touched before this check, since the request may have outlived
    // it.
    if (!self)
        co_return;
    if (failure) {
        m_context.toast(ToastVariant::Error, QStringLiteral("I couldn't start your dossier"),
            reportrules::dossierFailureText(*failure));
        m_compiling = false;
        m_view->frame()->refresh();
        co_return;
    }
    // The service's own message is shown if it sent one; an empty message falls back to a fixed
    // phrase.
    m_context.toast(ToastVariant::Success, QStringLiteral("On it"),
        result.message.isEmpty() ? QStringLiteral("I'm on it.") : result.message);
    // The button stays busy until the list has the new dossier's row.
    m_view->resource()->load();
    onceSettled(m_view->resource(), this, [this] {
        m_compiling = false;
        m_view->frame()->refresh();
    });
}

// Made anew whenever its entry is rebuilt, so the busy state is read once here. While a request
// runs, the button shows as loading and has no press handler.
QWidget *ReportsPage::compileButton()
{
    auto *button = new CleanButton(QStringLiteral("Compile mine now"), CleanButtonVariant::Primary);
    button->setObjectName(QStringLiteral("compileDossier"));
    button->setLoading(m_compiling);
    // Guards the popup's anchor: a rebuild may have removed this button, and then the press does
    // nothing.
    QPointer<CleanButton> anchor(button);
    if (!m_compiling)
        button->setOnPressed([this, anchor] {
            if (anchor)
                detachTask(pickPeriodAndCompile(anchor), this, "asking for a mentions dossier");
        });
    return button;
}

// A role callback in the setup takes precedence, even when it returns no role; the session is not
// asked in that case. With neither a callback nor a signed-in user, the rule gets no role.
bool ReportsPage::isAdministrator() const
{
    std::optional<QString> role;
    if (m_setup.role)
        role = m_setup.role();
    else if (m_context.session.user())
        role = m_context.session.user()->role;
    return mentionsrules::isAdministrator(role);
}

QWidget *ReportsPage::orderDossierBar()
{
    // Administrators order dossiers about any subject on their own page;
    // the service refuses everyone else, so no one else is led there.
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("orderDossierBar"));
    auto *row = new QHBoxLayout;
    auto *text = kit::text(TextRole::BodyMedium, QStringLiteral("Admin tool"), [] { return AppTheme::txtSecondary(); });
    row->addWidget(text, 1, Qt::AlignVCenter);
    auto *open = new TextActionButton(
        QStringLiteral("Mentions Dossier"), [this] { m_context.navigator->push(QStringLiteral("/mentions")); });
    open->setObjectName(QStringLiteral("openMentionsDossier"));
    row->addWidget(open, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

// The holder fills the width of the page while the card inside stops at 480. The mentions view
// adds the compile button here, because content() leaves out its compile bar when the list is
// empty.
QWidget *ReportsPage::emptyCard()
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 24, 0, 0);
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("reportsEmpty"));
    card->setMaximumWidth(480);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    column->addWidget(makeElegantSectionLabel(QStringLiteral("NOTHING HERE YET")));
    auto *text
        = kit::text(TextRole::BodyMedium, reportrules::emptyText(m_kind), [] { return AppTheme::txtSecondary(); });
    text->setWordWrap(true);
    column->addWidget(text);
    if (m_kind == ReportsKind::mentions)
        column->addWidget(compileButton(), 0, Qt::AlignLeft);
    row->addWidget(card);
    return holder;
}

// Builds the entries for the current kind. Special kinds show a flat list, goals show one card per
// goal, and the remaining case groups subjects by region.
QList<KeyedColumn::Entry> ReportsPage::content()
{
    ReportsPage *self = this;
    // m_view stays null until the constructor has created the view, so a call before that, or
    // before data has arrived, yields no entries.
    if (!m_view || !m_view->record())
        return {};
    const ReportsHubData &data = *m_view->record();
    const QByteArray busy = m_compiling ? "busy" : "idle";
    auto open = [self](const QString &id) { self->openReport(id); };
    QList<KeyedColumn::Entry> entries;
    // The outer lambda captures by reference and is used only within this call. The builder it
    // returns captures just the page pointer, so it can run later.
    auto emptyEntry = [&] {
        return KeyedColumn::Entry { QStringLiteral("empty"), busy, [self](QWidget *) { return self->emptyCard(); },
            {} };
    };
    if (reportrules::isSpecial(m_kind)) {
        // Added before the test for an empty list, so an administrator gets this bar even when
        // there are no dossiers.
        if (m_kind == ReportsKind::mentions && isAdministrator())
            entries.append({ QStringLiteral("orderDossier"), {},
                [self](QWidget *) -> QWidget * { return self->orderDossierBar(); }, {} });
        if (data.special.isEmpty()) {
            entries.append(emptyEntry());
            return entries;
        }
        // Reached only with at least one dossier. The empty case has its button in emptyCard(), so
        // the page has one compile button either way.
        if (m_kind == ReportsKind::mentions) {
            entries.append({ QStringLiteral("compileBar"), busy,
                [self](QWidget *) -> QWidget * {
                    auto *card = new ElegantCard;
                    card->setObjectName(QStringLiteral("compileBar"));
                    auto *row = new QHBoxLayout;
                    auto *text
                        = kit::text(TextRole::BodyMedium, QStringLiteral("Want a fresh dossier on top of these?"));
                    text->setWordWrap(true);
                    row->addWidget(text, 1);
                    row->addWidget(self->compileButton(), 0, Qt::AlignVCenter);
                    card->contentLayout()->addLayout(row);
                    return card;
                },
                {} });
        }
        // Builders may run after this function has returned, so they copy the item instead of
        // referring to data.
        for (const SpecialReportItem &item : data.special)
            entries.append({ QStringLiteral("special:") + item.id, reports_hub::specialPrint(item),
                [self, item](QWidget *) { return specialReportCard(item, [self, item] { self->openSpecial(item); }); },
                {} });
        return entries;
    }
    if (m_kind == ReportsKind::goals) {
        if (data.periodic.goals.isEmpty())
            return { emptyEntry() };
        for (const GoalReportRow &row : data.periodic.goals)
            entries.append({ QStringLiteral("goal:") + row.goalId, reports_hub::goalPrint(row),
                [row, open](QWidget *) { return goalReportCard(row, open); }, {} });
        return entries;
    }
    if (data.periodic.subjects.isEmpty())
        return { emptyEntry() };
    // layout is a local, which is why the builders below copy their group or row.
    const reportrules::SubjectsLayout layout = reportrules::fileByRegion(data.periodic.subjects);
    for (const reportrules::RegionGroup &group : layout.regions) {
        // Spells out the whole region: a district "North" with two rows prints as North{row;row;}.
        // A row that changes, moves to another district or changes place gives a different print,
        // and the region is one entry, so it is rebuilt as a whole.
        QByteArray print;
        for (const reportrules::District &district : group.districts) {
            print += district.name.toUtf8() + '{';
            for (const SubjectReportRow &row : district.rows)
                print += reports_hub::rowPrint(row) + ';';
            print += '}';
        }
        entries.append({ QStringLiteral("region:") + group.state, print,
            [group, open](QWidget *) { return new RegionSection(group, open); }, {} });
    }
    // Subjects that could not be filed under a region follow after the regions, each as an entry
    // of its own.
    for (const SubjectReportRow &row : layout.unregioned)
        entries.append({ QStringLiteral("subject:") + row.subjectId, reports_hub::rowPrint(row),
            [row, open](QWidget *) { return subjectReportCard(row, open); }, {} });
    return entries;
}
