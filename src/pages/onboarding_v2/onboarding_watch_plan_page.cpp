/*
 * Runs an onboarding step that shows suggested sources to watch, lets the user tick, edit and add
 * rows, and commits the ticked ones. A plan read ends in onPlanChanged(), and applyPlan() turns a
 * ready answer into m_sections or, while suggestions are still being gathered, starts a poll.
 * Handlers change that state and mostly call render(), which rebuilds the column from it; a tick
 * only refreshes its row and the commit button. Rows are addressed by section and row index, and
 * m_rowWidgets follows the same order as m_sections while the rows are on screen. Commits and time
 * zone changes run as detached coroutines that check the page still exists before touching it
 * again.
 */
#include "pages/onboarding_v2/onboarding_watch_plan_page.h"

#include "services/notice_sink.h"
#include "services/onboarding/onboarding_errors.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/owned_popup.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_dropdown_chip.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/row_edit_affordance.h"
#include "widgets/onboarding/tick_tint_row.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <cmath>
#include <utility>

using namespace std::chrono_literals;

namespace {

// Shared by the first load and the warming view, so the wording stays the same when one gives way
// to the other.
const QString kWatchGathering = QStringLiteral("Still gathering suggestions from my research. This takes a minute.");

// A kind the user can choose on an empty plan: kind is the value stored in rows, label appears in
// the chip and its menu, and sectionTitle heads the section made from it.
struct WatchKind
{
    const char *kind;
    const char *label;
    const char *sectionTitle;
};

// News has to stay first. Code that meets an unknown kind falls back to entry 0 for the label and
// title, while addFromEmptyPlan() pairs that title with the literal kind "news".
const WatchKind kWatchKinds[] = {
    { "news", "News feed", "News" },
    { "twitter", "Account on X", "Accounts on X" },
    { "instagram", "Instagram account", "Instagram accounts" },
    { "facebook", "Facebook page", "Facebook pages" },
    { "linkedin", "LinkedIn profile", "LinkedIn profiles" },
    { "reddit", "Reddit community", "Reddit communities" },
    { "youtube", "YouTube channel", "YouTube channels" },
    { "keyword", "Keyword", "Keywords" },
};

// Returns a pointer into the static table, so it stays valid, or null for a kind that is not
// listed; callers must test it.
const WatchKind *watchKind(const QString &kind)
{
    for (const WatchKind &entry : kWatchKinds) {
        if (kind == QLatin1String(entry.kind))
            return &entry;
    }
    return nullptr;
}

// The first string is the zone id that is sent to the profile and compared with m_timezone; the
// second is only the text in the picker.
const std::pair<const char *, const char *> kWatchTimezones[] = {
    { "Asia/Kolkata", "India (IST)" },
    { "America/Los_Angeles", "US Pacific (PST/PDT)" },
    { "America/New_York", "US Eastern (EST/EDT)" },
    { "Europe/London", "UK (GMT/BST)" },
    { "Europe/Berlin", "Central Europe (CET/CEST)" },
    { "Asia/Dubai", "UAE (GST)" },
    { "Asia/Singapore", "Singapore (SGT)" },
    { "Australia/Sydney", "Australia Eastern (AEST/AEDT)" },
    { "UTC", "UTC" },
};

} // namespace

// --- rows ---

OnboardingWatchPlanPage::Row OnboardingWatchPlanPage::Row::fromApi(const WatchTableRow &row, const QString &kind)
{
    // Only what the reply carries is copied. The selected flag is not among it, so a fresh row
    // starts with the default that Row itself sets.
    Row out;
    out.candidateId = row.candidateId;
    out.kind = kind;
    out.label = row.label;
    out.identifier = row.identifier;
    out.rationale = row.rationale;
    out.goalIds = row.forGoalIds;
    out.cadenceOptions = row.cadenceOptions;
    out.cadenceMinutes = row.defaultCadenceMinutes;
    return out;
}

WatchPlanCommitRow OnboardingWatchPlanPage::Row::toCommitRow() const
{
    // Label and cadence are filled in only when they mean something; otherwise they keep the
    // defaults of WatchPlanCommitRow.
    WatchPlanCommitRow out;
    out.candidateId = candidateId;
    out.kind = kind;
    out.identifier = identifier;
    if (!label.isEmpty())
        out.label = label;
    // A row without options is shown as "as it happens", so its minutes are not sent even if the
    // field holds a number.
    if (!cadenceOptions.isEmpty())
        out.cadenceMinutes = cadenceMinutes;
    return out;
}

QJsonObject OnboardingWatchPlanPage::Row::editMap() const
{
    // The keys label, cadenceMinutes and selected are the ones applyPatch() reads back, so both
    // places must use the same names. A row without a candidateId, such as one the user typed in,
    // gives a JSON null there.
    return QJsonObject { { QStringLiteral("candidateId"), candidateId ? QJsonValue(*candidateId) : QJsonValue() },
        { QStringLiteral("kind"), kind }, { QStringLiteral("identifier"), identifier },
        { QStringLiteral("label"), label }, { QStringLiteral("cadenceMinutes"), cadenceMinutes },
        { QStringLiteral("selected"), selected } };
}

int OnboardingWatchPlanPage::Section::tickedCount() const
{
    int n = 0;
    for (const Row &row : rows)
        n += row.selected ? 1 : 0;
    return n;
}

QString OnboardingWatchPlanPage::cadenceChipText(const Row &row)
{
    if (row.cadenceOptions.isEmpty())
        return QStringLiteral("as it happens");
    for (const CadenceOption &option : row.cadenceOptions) {
        if (option.value == row.cadenceMinutes)
            return option.label;
    }
    // An edit may set minutes that none of the options offer. With options 360 and 1440 and a
    // cadence of 90, the chip reads "90m".
    return QString::number(row.cadenceMinutes) + QLatin1Char('m');
}

QString OnboardingWatchPlanPage::kindDisplayName(const QString &kind)
{
    // Gives the wording for the failure note. It also covers "calendar", which the kind picker
    // does not offer, and an unknown kind comes back unchanged.
    static const QHash<QString, QString> names {
        { "news", "news feed" },
        { "twitter", "social account" },
        { "instagram", "Instagram account" },
        { "facebook", "Facebook page" },
        { "linkedin", "LinkedIn profile" },
        { "reddit", "Reddit community" },
        { "keyword", "keyword" },
        { "youtube", "YouTube channel" },
        { "calendar", "event date" },
    };
    return names.value(kind, kind);
}

QString OnboardingWatchPlanPage::addHintForKind(const QString &kind)
{
    static const QHash<QString, QString> hints {
        { "news", "+ add a news feed URL" },
        { "twitter", "+ add an X handle" },
        { "instagram", "+ add an Instagram username" },
        { "facebook", "+ add a Facebook page URL" },
        { "linkedin", "+ add a LinkedIn profile URL" },
        { "reddit", "+ add a Reddit community URL" },
        { "keyword", "+ add a keyword" },
        { "youtube", "+ add a YouTube channel URL" },
    };
    // An unlisted kind still gets a usable field, with the plain hint.
    return hints.value(kind, QStringLiteral("+ add"));
}

QList<CadenceOption> OnboardingWatchPlanPage::defaultCadenceOptionsForKind(const QString &kind)
{
    // No options means no cadence to choose: the row then shows "as it happens" and toCommitRow()
    // leaves the minutes out.
    if (kind == QLatin1String("youtube"))
        return {};
    return { { QStringLiteral("Few times a day"), 360 }, { QStringLiteral("Daily"), 1440 },
        { QStringLiteral("Weekly"), 10080 } };
}

// Minutes between checks for a row typed into an empty plan. The 0 for YouTube goes with its empty
// option list and is neither shown nor sent.
int OnboardingWatchPlanPage::defaultCadenceMinutesForKind(const QString &kind)
{
    if (kind == QLatin1String("news") || kind == QLatin1String("twitter"))
        return 360;
    if (kind == QLatin1String("keyword"))
        return 720;
    if (kind == QLatin1String("youtube"))
        return 0;
    return 1440;
}

// --- the page ---

OnboardingWatchPlanPage::OnboardingWatchPlanPage(QString routePath, DioClient &http, QWidget *parent)
    : OnboardingPlanStepPage(std::move(routePath), http, "watch plan back", parent)
    , m_api(OnboardingClientOverride::choose(http))
{
    // The loader keeps a pointer to a member of this page, so it may run only while the page
    // lives; m_plan is a child of the page for the same reason.
    OnboardingWatchPlanApi *api = &m_api;
    m_plan = new Resource<WatchPlanResponse>([api] { return api->getWatchPlan(); }, {}, this);
    // Connected before bootstrap() starts the first load, so that no change of state is missed.
    connect(m_plan, &ResourceBase::changed, this, &OnboardingWatchPlanPage::onPlanChanged);
    render();
    bootstrap();
}

OnboardingWatchPlanPage::~OnboardingWatchPlanPage() = default;

// The order of the tests is the priority. A running first load hides an earlier error, an error
// hides everything below it, and a confirmed plan wins over a warming one. Ready is simply what
// remains when no flag is set.
OnboardingWatchPlanPage::View OnboardingWatchPlanPage::view() const
{
    if (m_loading)
        return View::Loading;
    if (m_loadError)
        return View::LoadError;
    if (m_confirmed)
        return View::Confirmed;
    if (m_warming)
        return View::Warming;
    return View::Ready;
}

void OnboardingWatchPlanPage::retry()
{
    bootstrap();
}

void OnboardingWatchPlanPage::bootstrap()
{
    // Serves both the first load and a retry, so it puts the flags back to loading, drops the old
    // error and asks for the whole plan rather than just the zone.
    m_loading = true;
    m_loadError = false;
    m_merge = Merge::Whole;
    render();
    // Goal names arrive on their own, before or after the plan. Only the rows of a ready,
    // uncommitted plan show them, so only then is a redraw needed; if the names come first, the
    // render in applyPlan() picks them up.
    readGoalNames("watch plan goal names", [this] {
        if (m_ready && !m_confirmed)
            render();
    });
    m_plan->load();
}

void OnboardingWatchPlanPage::onPlanChanged()
{
    // The page shows what it had while a read runs: a poll after a failure
    // keeps the error until an answer clears it.
    const ResourceState state = m_plan->state();
    if (state == ResourceState::Loading || m_plan->isRefreshing())
        return;
    if (state == ResourceState::Error) {
        // A running poll goes on; a later answer clears the error.
        m_loading = false;
        // Rows and other plan state are left alone here; view() merely puts the error in front of
        // them until the flag is cleared.
        m_loadError = true;
        render();
        return;
    }
    if (state == ResourceState::Ready && m_plan->value())
        applyPlan(*m_plan->value());
}

void OnboardingWatchPlanPage::applyPlan(const WatchPlanResponse &reply)
{
    // The merge mode is used up by the first answer that gets here. Without the reset, a later
    // full read would be taken for a time zone read and its rows would be dropped.
    const Merge merge = std::exchange(m_merge, Merge::Whole);
    if (reply.isReady()) {
        stopPolling();
        m_loading = false;
        m_warming = false;
        m_loadError = false;
        m_timezone = reply.timezone;
        m_timezoneLabel = reply.timezoneRegionLabel;
        // After a time zone change the rows on screen are the user's: the
        // new reply brings only the zone.
        if (!(merge == Merge::TimezoneOnly && m_ready)) {
            m_failures = reply.failures;
            m_automatic = reply.automatic;
            // Replaces m_sections whole, so ticks, cadences and typed-in rows made so far are lost
            // on this path.
            buildSections(reply.sections);
        }
        m_ready = true;
        render();
        return;
    }
    if (m_ready) {
        // Once a ready plan is on screen a late "warming" changes nothing.
        return;
    }
    m_loading = false;
    m_warming = true;
    // Failures are stored even while warming, because that view shows the note too.
    m_failures = reply.failures;
    m_loadError = false;
    render();
    // Each warming answer before the first ready one reaches this call; startPolling() ignores it
    // when a poll is already on.
    startPolling();
}

void OnboardingWatchPlanPage::startPolling()
{
    // Without this guard each warming answer would arm a further poll on top of the running one.
    if (m_polling)
        return;
    m_polling = true;
    // Re-armed before each read: a tick does not wait for the previous
    // read, whose answer the newer one replaces.
    armPoll([this] {
        // A tick wants the full plan, whatever an earlier time zone change left in the field.
        m_merge = Merge::Whole;
        m_plan->reload();
    });
}

void OnboardingWatchPlanPage::stopPolling()
{
    m_polling = false;
    stopPoll();
}

void OnboardingWatchPlanPage::buildSections(const QList<WatchPlanSection> &sections)
{
    m_sections.clear();
    for (const WatchPlanSection &section : sections) {
        // Sections without rows are dropped, so an index into m_sections need not match the reply.
        // Sections with 4, 0 and 2 rows become indices 0 and 1. If all are empty, m_sections is
        // empty too and buildReady() shows the empty card.
        if (section.rows.isEmpty())
            continue;
        Section built { section.key, section.title, section.kind, {} };
        for (const WatchTableRow &row : section.rows)
            built.rows.append(Row::fromApi(row, section.kind));
        m_sections.append(built);
    }
}

int OnboardingWatchPlanPage::tickedCount() const
{
    int n = 0;
    for (const Section &section : m_sections)
        n += section.tickedCount();
    return n;
}

// Collects the ticked rows in display order. An empty result makes commit() return without sending
// anything.
QList<WatchPlanCommitRow> OnboardingWatchPlanPage::commitRows() const
{
    QList<WatchPlanCommitRow> rows;
    for (const Section &section : m_sections) {
        for (const Row &row : section.rows) {
            if (row.selected)
                rows.append(row.toCommitRow());
        }
    }
    return rows;
}

QWidget *OnboardingWatchPlanPage::rowWidget(int section, int row) const
{
    // The check is made against the widgets, not the data: m_rowWidgets is empty in every view
    // that draws no rows, and the answer is then null. A returned pointer is good only until the
    // next render() rebuilds the column.
    if (section < 0 || section >= m_rowWidgets.size() || row < 0 || row >= m_rowWidgets.at(section).size())
        return nullptr;
    return m_rowWidgets.at(section).at(row).view;
}

RowEditAffordance *OnboardingWatchPlanPage::rowEditor(int section, int row) const
{
    if (section < 0 || section >= m_rowWidgets.size() || row < 0 || row >= m_rowWidgets.at(section).size())
        return nullptr;
    return m_rowWidgets.at(section).at(row).editor;
}

void OnboardingWatchPlanPage::toggleRow(int section, int row)
{
    if (section < 0 || section >= m_sections.size() || row < 0 || row >= m_sections.at(section).rows.size())
        return;
    Row &target = m_sections[section].rows[row];
    target.selected = !target.selected;
    // Refreshes in place instead of calling render(), so the row and tick box being clicked are
    // not torn down inside their own click handler.
    refreshRow(section, row);
    refreshCommitButton();
}

void OnboardingWatchPlanPage::setCadence(int section, int row, int minutes)
{
    if (section < 0 || section >= m_sections.size() || row < 0 || row >= m_sections.at(section).rows.size())
        return;
    m_sections[section].rows[row].cadenceMinutes = minutes;
    // A full redraw is needed here because the cadence chip gets its label only when the row is
    // built.
    render();
}

void OnboardingWatchPlanPage::addCustomRow(int section, const QString &text)
{
    if (section < 0 || section >= m_sections.size())
        return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    Section &target = m_sections[section];
    Row row;
    row.kind = target.kind;
    // The text serves as label and identifier alike. Because the two are equal, buildRow() shows
    // it once, without a second line.
    row.label = trimmed;
    row.identifier = trimmed;
    if (!target.rows.isEmpty()) {
        // The new row copies the cadence of the section's first row as it stands now, including
        // any change by the user. If that row was switched from 360 to 1440, the new one starts at
        // 1440.
        row.cadenceOptions = target.rows.first().cadenceOptions;
        row.cadenceMinutes = target.rows.first().cadenceMinutes;
    } else {
        row.cadenceMinutes = 360;
    }
    target.rows.append(row);
    // The field survives a redraw with its text, so it must be emptied by hand or the entry just
    // added would reappear in it.
    if (QLineEdit *field = m_addFields.value(target.key))
        field->clear();
    render();
}

void OnboardingWatchPlanPage::setEmptyKind(const QString &kind)
{
    m_emptyKind = kind;
    // Redraws the chip with the new kind; text already typed stays, since the field is kept across
    // redraws.
    render();
}

void OnboardingWatchPlanPage::addFromEmptyPlan(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // An unknown or unset m_emptyKind becomes news. For "twitter", the new section is titled
    // "Accounts on X" and its row gets 360 minutes, which the chip shows as "Few times a day".
    const WatchKind *entry = watchKind(m_emptyKind);
    const QString kind = entry ? m_emptyKind : QStringLiteral("news");
    Section section;
    // The kind doubles as the section key, which also names the section's own add field from now
    // on.
    section.key = kind;
    section.kind = kind;
    section.title = QLatin1String(entry ? entry->sectionTitle : kWatchKinds[0].sectionTitle);
    Row row;
    row.kind = kind;
    row.label = trimmed;
    row.identifier = trimmed;
    row.cadenceOptions = defaultCadenceOptionsForKind(kind);
    row.cadenceMinutes = defaultCadenceMinutesForKind(kind);
    section.rows.append(row);
    // With one section present, the next render() draws the normal section card in place of the
    // empty card.
    m_sections.append(section);
    if (QLineEdit *field = m_addFields.value(QStringLiteral("empty_generic")))
        field->clear();
    render();
}

void OnboardingWatchPlanPage::applyPatch(int section, int row, const RowPatchResult &result)
{
    // The indices were fixed when the row was drawn, and the result may come back after the
    // sections have changed, so they are checked against the present data.
    if (section < 0 || section >= m_sections.size() || row < 0 || row >= m_sections.at(section).rows.size())
        return;
    Row &target = m_sections[section].rows[row];
    // A key missing from the patch gives an undefined value, which fails the type test, so that
    // field keeps what it had. The same holds for minutes and selected below.
    const QJsonValue label = result.patched.value(QStringLiteral("label"));
    if (label.isString())
        target.label = label.toString();
    // Minutes are whole numbers: a fraction is not a cadence.
    const QJsonValue minutes = result.patched.value(QStringLiteral("cadenceMinutes"));
    if (minutes.isDouble()) {
        const double value = minutes.toDouble();
        // The limit of 1e9 keeps the value inside the range of int, where the cast is defined.
        // 1440.0 is taken and 90.5 is ignored.
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) <= 1e9)
            target.cadenceMinutes = int(value);
    }
    const QJsonValue selected = result.patched.value(QStringLiteral("selected"));
    if (selected.isBool())
        target.selected = selected.toBool();
    render();
}

void OnboardingWatchPlanPage::commit()
{
    const QList<WatchPlanCommitRow> rows = commitRows();
    // m_committing stops a second press from sending the plan twice while the first request runs.
    if (rows.isEmpty() || m_committing)
        return;
    m_committing = true;
    m_commitError.reset();
    // Shows the button as busy and takes its action away before the request starts.
    refreshCommitButton();
    detachTask(runCommit(rows), this, "watch plan commit");
}

// The rows are taken by value because commit() returns, and its own list is gone, while the
// request is still running.
QCoro::Task<void> OnboardingWatchPlanPage::runCommit(QList<WatchPlanCommitRow> rows)
{
    QPointer<OnboardingWatchPlanPage> self(this);
    bool done = false;
    bool locked = false;
    try {
        co_await m_api.commitWatchPlan(std::move(rows));
        done = true;
    } catch (const WatchPlanConflictException &) {
        // A conflict means the plan is already committed, so the step counts as done; only the
        // text of the success card differs.
        done = true;
        locked = true;
    } catch (const std::exception &) {
        done = false;
    }
    // The page may have been destroyed during the request, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    m_committing = false;
    if (done) {
        m_confirmed = true;
        m_alreadyLocked = locked;
        render();
        returnToWalker();
        co_return;
    }
    // The ticks are untouched and m_committing is already false, so the redraw brings the button
    // back to life below the error card for another try.
    m_commitError = QStringLiteral("Something went wrong. Please try again.");
    render();
}

void OnboardingWatchPlanPage::changeTimezone()
{
    detachTask(pickTimezone(), this, "watch plan time zone");
}

QCoro::Task<void> OnboardingWatchPlanPage::pickTimezone()
{
    QPointer<OnboardingWatchPlanPage> self(this);
    QList<ElegantPickerItem<QString>> items;
    for (const auto &[value, label] : kWatchTimezones)
        items.append({ QString::fromLatin1(value), QString::fromLatin1(label) });
    const std::optional<PickerChoice<QString>> choice
        = co_await showElegantPicker<QString>(this, QStringLiteral("Time zone"), items, m_timezone.value_or(QString()));
    // The page can go away while the picker is open, and a dismissed picker gives no choice;
    // either way nothing changes.
    if (!self || !choice)
        co_return;
    applyTimezone(choice->value);
}

void OnboardingWatchPlanPage::applyTimezone(const QString &zone)
{
    // Choosing the current zone again costs no request, and a second change has to wait until the
    // first has finished.
    if (zone == m_timezone.value_or(QString()) || m_timezoneSaving)
        return;
    m_timezoneSaving = true;
    render();
    detachTask(runTimezone(zone), this, "watch plan time zone");
}

QCoro::Task<void> OnboardingWatchPlanPage::runTimezone(QString zone)
{
    QPointer<OnboardingWatchPlanPage> self(this);
    // Both handlers only note the message, so the test for a vanished page below covers failure
    // and success alike.
    std::optional<QString> failure;
    try {
        // The profile lives on the real account; a demonstration run must
        // not change it.
        OnboardingClientOverride::refuseDuringRun();
        const std::shared_ptr<OnboardingHttp> http = OnboardingHttp::over(this->http());
        const QJsonObject body { { QStringLiteral("timezone"), zone } };
        const QByteArray method = QByteArray("PUT");
        const QString path = QStringLiteral("/user/profile");
        const QUrlQuery query;
        const RequestBody profile = RequestBody::json(body);
        co_await http->request(method, path, query, profile);
    } catch (const DemoRunRefusal &refusal) {
        failure = QString::fromUtf8(refusal.what());
    } catch (const std::exception &) {
        failure = QStringLiteral("Could not update your time zone. Please try again.");
    }
    if (!self)
        co_return;
    if (failure) {
        NoticeSink::toast(ToastVariant::Error, *failure);
        m_timezoneSaving = false;
        render();
        co_return;
    }
    // Must be set before the reload so that applyPlan() finds it with the answer. The chosen zone
    // is not stored here: it arrives with its region label in that answer, while the rows on
    // screen stay.
    m_merge = Merge::TimezoneOnly;
    m_plan->reload();
    onceSettled(m_plan, this, [this] {
        // Until the reread settles, the strip shows a loader in place of "change" and
        // applyTimezone() turns down further changes.
        m_timezoneSaving = false;
        render();
    });
}

QString OnboardingWatchPlanPage::timezoneLine() const
{
    if (!m_timezone)
        return QString();
    // A missing or empty region label falls back to the zone id: "Asia/Dubai" without a label
    // gives "Times shown in Asia/Dubai time".
    const QString name = (m_timezoneLabel && !m_timezoneLabel->isEmpty()) ? *m_timezoneLabel : *m_timezone;
    return QStringLiteral("Times shown in ") + name + QStringLiteral(" time");
}

QString OnboardingWatchPlanPage::failureNote() const
{
    if (m_failures.isEmpty())
        return QString();
    QStringList names;
    for (const WatchPlanFailure &failure : m_failures)
        names.append(kindDisplayName(failure.kind));
    return QStringLiteral("I could not gather ") + names.join(QStringLiteral(", "))
        + QStringLiteral(" suggestions this time. You can add them manually below.");
}

// --- drawing ---

QLineEdit *OnboardingWatchPlanPage::fieldFor(const QString &key, const QString &hint)
{
    // One field is kept per key for the life of the page; later calls return the same widget with
    // its text.
    QLineEdit *field = m_addFields.value(key);
    if (!field) {
        field = new QLineEdit(this);
        field->setFrame(false);
        field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        m_addFields.insert(key, field);
    }
    field->setPlaceholderText(hint);
    // Each redraw connects a new handler to the same field. If the old ones stayed, one press of
    // Enter after three redraws would run several handlers and add the entry more than once.
    QObject::disconnect(field, &QLineEdit::returnPressed, nullptr, nullptr);
    return field;
}

void OnboardingWatchPlanPage::render()
{
    // The add fields outlive a redraw, with what the user typed in them.
    for (QLineEdit *field : std::as_const(m_addFields)) {
        // Qt deletes child widgets with their parent, so the fields are moved back to the page
        // before clearPlanColumn() empties the column. They stay hidden until a card takes them in
        // and shows them again.
        field->hide();
        field->setParent(this);
    }
    // These point at widgets that are about to be cleared. Resetting them first lets refreshRow()
    // and refreshCommitButton() see that there is nothing to update in views without rows.
    m_rowWidgets.clear();
    m_commitButton = nullptr;
    clearPlanColumn(frame().column);
    QVBoxLayout *body = frame().column;

    switch (view()) {
    case View::Loading:
        body->addWidget(planpage::shimmerBar(0, 28));
        body->addWidget(planpage::shimmerBar(220, 16), 0, Qt::AlignLeft);
        body->addWidget(planpage::paragraph(kWatchGathering));
        body->addWidget(planpage::shimmerCard({ 0, 220, 220 }));
        body->addWidget(planpage::shimmerCard({ 0, 220, 220 }));
        break;
    case View::LoadError:
        body->addWidget(planpage::messageCard(QStringLiteral("I had trouble loading your watch suggestions."),
            QStringLiteral("Check your connection and try again."), QStringLiteral("Try again"), [this] { retry(); }));
        break;
    case View::Confirmed:
        body->addWidget(planpage::successCard(m_alreadyLocked
                ? QStringLiteral("Already locked in from an earlier pass.")
                : QStringLiteral("Locked in. I will start watching these when you finish setup.")));
        break;
    case View::Warming:
    case View::Ready: {
        body->addWidget(planpage::heading(QStringLiteral("What I'll watch")));
        body->addWidget(planpage::paragraph(
            QStringLiteral("I found these worth watching. Untick anything you don't want, add anything I missed.")));
        if (m_timezone)
            body->addWidget(buildTimezoneStrip());
        if (!m_failures.isEmpty())
            body->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"), failureNote(), ElegantTone::Warning));
        // A warming plan shares the heading and notes with a ready one but ends here with
        // placeholders, so no rows or commit button exist yet.
        if (view() == View::Warming) {
            body->addWidget(planpage::paragraph(kWatchGathering));
            for (int i = 0; i < 3; ++i)
                body->addWidget(planpage::shimmerCard({ 0, 220, 220 }));
            break;
        }
        body->addWidget(buildReady());
        if (!m_automatic.isEmpty()) {
            auto *card = new ElegantCard;
            card->setPadding(QMargins(16, 16, 16, 16));
            card->contentLayout()->setSpacing(8);
            card->contentLayout()->addWidget(
                makeElegantSectionLabel(QStringLiteral("Watched automatically, nothing to choose")));
            for (int i = 0; i < m_automatic.size(); ++i) {
                if (i > 0)
                    card->contentLayout()->addWidget(new ElegantDivider);
                auto *line = new QHBoxLayout;
                line->setSpacing(8);
                line->addWidget(new OnboardingGlyph(
                    onboardingglyph::kCheck, [] { return AppTheme::successClr(); }, 16));
                line->addWidget(
                    kit::text(
                        TextRole::BodyMedium, m_automatic.at(i).label, [] { return AppTheme::txtPrimary(); }, 400),
                    1);
                card->contentLayout()->addLayout(line);
            }
            body->addWidget(card);
        }
        auto *commitArea = new QVBoxLayout;
        commitArea->setSpacing(8);
        if (m_commitError)
            commitArea->addWidget(
                new ElegantAdvisoryCard(QStringLiteral("Error"), *m_commitError, ElegantTone::Critical));
        // Created without a label; refreshCommitButton() below supplies label, busy state and
        // action, and needs m_commitButton set by then.
        m_commitButton = new OnboardingBusyButton(QString());
        commitArea->addWidget(m_commitButton, 0, Qt::AlignRight);
        body->addLayout(commitArea);
        refreshCommitButton();
        break;
    }
    }
    body->addStretch(1);
}

QWidget *OnboardingWatchPlanPage::buildTimezoneStrip()
{
    auto [strip, line] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 6);
    line->addWidget(new OnboardingGlyph(
        onboardingglyph::kCalendar, [] { return AppTheme::txtTertiary(); }, 14));
    line->addWidget(kit::text(
        TextRole::BodySmall, timezoneLine(), [] { return AppTheme::txtSecondary(); }, 400));
    line->addWidget(kit::text(
        TextRole::BodySmall, QStringLiteral("·"), [] { return AppTheme::txtTertiary(); }, 400));
    // Swapping the link for a loader leaves nothing to press while a change is being saved.
    if (m_timezoneSaving) {
        line->addWidget(new CircularLoader(strip, 14, 2));
    } else {
        auto *change = new TextActionButton(QStringLiteral("change"), [this] { changeTimezone(); });
        change->setPadding(QMargins(2, 0, 2, 0));
        change->setObjectName(QStringLiteral("timezoneChange"));
        line->addWidget(change);
    }
    line->addStretch(1);
    return strip;
}

QWidget *OnboardingWatchPlanPage::buildReady()
{
    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 16);
    if (m_sections.isEmpty()) {
        column->addWidget(buildEmptyCard());
        return holder;
    }
    for (int i = 0; i < m_sections.size(); ++i) {
        // The list for a section must exist before buildSection() runs, because buildRow() appends
        // to m_rowWidgets at that index.
        m_rowWidgets.append(QList<RowWidgets>());
        column->addWidget(buildSection(i));
    }
    return holder;
}

QWidget *OnboardingWatchPlanPage::buildSection(int index)
{
    const Section &section = m_sections.at(index);
    auto *card = new ElegantCard;
    card->setPadding(QMargins(16, 16, 16, 12));
    card->contentLayout()->setSpacing(4);
    card->contentLayout()->addWidget(makeElegantSectionLabel(section.title));
    for (int r = 0; r < section.rows.size(); ++r) {
        if (r > 0)
            card->contentLayout()->addWidget(new ElegantDivider);
        card->contentLayout()->addWidget(buildRow(index, r));
    }
    auto *add = new QHBoxLayout;
    add->setSpacing(8);
    add->addWidget(new OnboardingGlyph(
        onboardingglyph::kPlus, [] { return AppTheme::txtTertiary(); }, 14));
    QLineEdit *field = fieldFor(section.key, addHintForKind(section.kind));
    // The handler keeps the key and looks the index up when Enter is pressed, so it does not
    // depend on the section's place at drawing time.
    const QString key = section.key;
    connect(field, &QLineEdit::returnPressed, this, [this, key, field] {
        for (int i = 0; i < m_sections.size(); ++i) {
            if (m_sections.at(i).key == key) {
                addCustomRow(i, field->text());
                return;
            }
        }
    });
    add->addWidget(field, 1);
    // render() hid the field when it moved it out of the old card.
    field->show();
    card->contentLayout()->addLayout(add);
    return card;
}

QString OnboardingWatchPlanPage::tintKey(const QString &sectionKey, int row)
{
    // The key depends on section and position, not on a widget, so it is the same after a redraw:
    // row 2 of section "news" is "row-2-news". The section key is joined on after arg(), so a
    // percent sign in it is left alone.
    return QStringLiteral("row-%1-").arg(row) + sectionKey;
}

QWidget *OnboardingWatchPlanPage::buildRow(int sectionIndex, int rowIndex)
{
    // This reference is for building only. The handlers below capture indices instead, because the
    // row may have moved in memory or been replaced by the time they run.
    const Row &row = m_sections.at(sectionIndex).rows.at(rowIndex);
    // The tick box, texts, goal chips and cadence chip of a row.
    auto *view = new TickTintRow(tweens(), tintKey(m_sections.at(sectionIndex).key, rowIndex), kRowTintMs,
        [this, sectionIndex, rowIndex] { toggleRow(sectionIndex, rowIndex); });
    auto *line = new QHBoxLayout(view);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(12);
    auto *tick = new QCheckBox(view);
    tick->setChecked(row.selected);
    tick->setObjectName(QStringLiteral("watchRowTick"));
    // QCheckBox emits clicked for a user's press but not for setChecked(), so the correction in
    // refreshRow() does not toggle the row a second time.
    connect(tick, &QCheckBox::clicked, this, [this, sectionIndex, rowIndex] { toggleRow(sectionIndex, rowIndex); });
    line->addWidget(tick, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kit::text(
        TextRole::BodyMedium, row.label.isEmpty() ? row.identifier : row.label, [] { return AppTheme::txtPrimary(); },
        600));
    if (!row.rationale.isEmpty()) {
        ElegantLabel *why = kit::text(
            TextRole::BodySmall, row.rationale, [] { return AppTheme::txtSecondary(); }, 400);
        why->setMaxLines(2);
        texts->addWidget(why);
    }
    // The identifier gets its own line only when it adds something; with an empty label it already
    // stands as the title.
    if (!row.label.isEmpty() && row.label != row.identifier) {
        ElegantLabel *id = kit::text(
            TextRole::BodySmall, row.identifier, [] { return AppTheme::txtTertiary(); }, 400);
        id->setMaxLines(1);
        kit::setPlainToolTip(id, row.identifier);
        texts->addWidget(id);
    }
    QStringList known;
    for (const QString &id : row.goalIds) {
        // Goals whose names are not known, or not loaded yet, are left out rather than shown as
        // bare ids.
        if (goalNames().contains(id))
            known.append(goalNames().value(id));
    }
    if (!known.isEmpty()) {
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 4, 4);
        flow->setContentsMargins(0, 4, 0, 0);
        for (const QString &name : known)
            flow->addWidget(new ElegantToneChip(name, ElegantTone::Neutral));
        texts->addWidget(chips);
    }
    line->addLayout(texts, 1);

    if (row.cadenceOptions.isEmpty()) {
        line->addWidget(
            kit::text(
                TextRole::BodySmall, QStringLiteral("as it happens"), [] { return AppTheme::txtTertiary(); }, 400),
            0, Qt::AlignTop);
    } else {
        auto *chip = new OnboardingDropdownChip;
        chip->setLabel(cadenceChipText(row));
        // A redraw can delete the chip, so the handler holds a guarded pointer and opens no menu
        // on a chip that is gone.
        QPointer<QWidget> anchor(chip);
        chip->setOnPressed([this, sectionIndex, rowIndex, anchor] {
            if (anchor)
                showCadencePicker(sectionIndex, rowIndex, anchor);
        });
        line->addWidget(chip, 0, Qt::AlignTop);
    }

    RowEditParams params;
    params.surface = QStringLiteral("watch-row");
    params.row = row.editMap();
    params.locked = false;
    // The edit result may arrive after the page is gone, so the callback checks a guarded pointer
    // instead of capturing the page directly.
    QPointer<OnboardingWatchPlanPage> self(this);
    params.onPatched = [self, sectionIndex, rowIndex](const RowPatchResult &result) {
        if (self)
            self->applyPatch(sectionIndex, rowIndex, result);
    };
    auto *editor = new RowEditAffordance(view, std::move(params));
    // Rows are built in order, so the appended entry lands at rowIndex. It has to be there before
    // refreshRow(), which finds the widgets through this list.
    m_rowWidgets[sectionIndex].append({ view, editor });
    refreshRow(sectionIndex, rowIndex);
    // The affordance is what goes into the card; the tinted row is handed to it and is reached
    // later through m_rowWidgets.
    return editor;
}

void OnboardingWatchPlanPage::refreshRow(int section, int row)
{
    if (section >= m_rowWidgets.size() || row >= m_rowWidgets.at(section).size())
        return;
    const Row &state = m_sections.at(section).rows.at(row);
    // The list stores the row under a more general type; the cast holds because buildRow() puts
    // only TickTintRow objects there.
    auto *view = static_cast<TickTintRow *>(m_rowWidgets.at(section).at(row).view);
    view->setLook(state.selected, true, row % 2 == 1);
    // A press on the box has already flipped it, whereas a press elsewhere on the row has not, so
    // the box is set only when it disagrees with the data.
    if (auto *tick = view->findChild<QCheckBox *>(QStringLiteral("watchRowTick"));
        tick && tick->isChecked() != state.selected)
        tick->setChecked(state.selected);
    // The editor was given a copy of the row at build time, so it needs the new values after each
    // toggle.
    m_rowWidgets.at(section).at(row).editor->setRow(state.editMap());
}

void OnboardingWatchPlanPage::refreshCommitButton()
{
    // The button exists only in the ready view.
    if (!m_commitButton)
        return;
    const int n = tickedCount();
    // The count covers all sections: three ticked rows give "Watch these for me (3)", and none
    // gives the text without a number.
    m_commitButton->setLabel(
        n > 0 ? QStringLiteral("Watch these for me (%1)").arg(n) : QStringLiteral("Watch these for me"));
    m_commitButton->setBusy(m_committing);
    // Withholding the action keeps the button idle with nothing ticked or a commit under way;
    // commit() tests for the same two cases itself.
    if (n > 0 && !m_committing)
        m_commitButton->setAction([this] { commit(); });
    else
        m_commitButton->setAction({});
}

void OnboardingWatchPlanPage::showCadencePicker(int section, int row, QWidget *anchor)
{
    const Row &state = m_sections.at(section).rows.at(row);
    QList<ElegantPopupItem<int>> items;
    // The last value marks the current cadence. If the row's minutes match none of the options, no
    // entry is marked.
    for (const CadenceOption &option : state.cadenceOptions)
        items.append({ option.value, option.label, onboardingglyph::kCalendar, std::nullopt, true, false,
            option.value == state.cadenceMinutes });
    ElegantPopupOptions options;
    options.menuWidth = 200;
    // The menu outlives this call, so its callback carries indices rather than the row reference,
    // and setCadence() checks them again.
    showOwnedPopup<int>(
        this, anchor, items, [this, section, row](const int &minutes) { setCadence(section, row, minutes); }, options);
}

QWidget *OnboardingWatchPlanPage::buildEmptyCard()
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(16, 16, 16, 16));
    card->contentLayout()->setSpacing(10);
    card->contentLayout()->addWidget(planpage::paragraph(
        QStringLiteral("I did not find anything worth watching yet. Add anything you want me to keep an eye on.")));
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    const WatchKind *entry = watchKind(m_emptyKind);
    auto *chip = new OnboardingDropdownChip;
    chip->setLabel(QLatin1String(entry ? entry->label : kWatchKinds[0].label));
    QPointer<QWidget> anchor(chip);
    chip->setOnPressed([this, anchor] {
        if (anchor)
            showKindPicker(anchor);
    });
    line->addWidget(chip);
    // addFromEmptyPlan() clears the field under this same key, so the two strings must match.
    QLineEdit *field = fieldFor(QStringLiteral("empty_generic"), QStringLiteral("+ add something to watch"));
    // The plain pointer is enough here because the page keeps its add fields for as long as it
    // lives.
    connect(field, &QLineEdit::returnPressed, this, [this, field] { addFromEmptyPlan(field->text()); });
    line->addWidget(field, 1);
    field->show();
    card->contentLayout()->addLayout(line);
    return card;
}

void OnboardingWatchPlanPage::showKindPicker(QWidget *anchor)
{
    QList<ElegantPopupItem<QString>> items;
    for (const WatchKind &entry : kWatchKinds)
        items.append({ QString::fromLatin1(entry.kind), QString::fromLatin1(entry.label), std::nullopt, std::nullopt,
            true, false, m_emptyKind == QLatin1String(entry.kind) });
    ElegantPopupOptions options;
    options.menuWidth = 220;
    showOwnedPopup<QString>(
        this, anchor, items, [this](const QString &kind) { setEmptyKind(kind); }, options);
}
