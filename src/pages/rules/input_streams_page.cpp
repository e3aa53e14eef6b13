/*
 * Lists the watched sources as cards, all fetched in one request and then searched locally. Each
 * card has a menu that pauses, resumes, stops or changes the cadence of its source through a
 * coroutine. These coroutines end in changed(), which shows a toast and, on success, notifies the
 * refresh bus. The page does not edit its rows after such a change: it listens to the same bus and
 * reloads when the value for sources has moved. Expanded cards are remembered by id in m_expanded,
 * which also feeds the row fingerprint.
 */
#include "pages/rules/input_streams_page.h"

#include "pages/rules/input_stream_texts.h"
#include "pages/rules/rule_pieces.h"
#include "services/goals/input_stream_repository.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page_composer.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
namespace input_streams_page {

// Lower case is part of the agreement with summaryOf, which compares these words with "active",
// "paused" and "failed".
QString lowerStatus(InputStreamRowStatus status)
{
    return toWire(status).toLower();
}

QString lowerKind(InputStreamKind kind)
{
    switch (kind) {
    case InputStreamKind::Webhook:
        return QStringLiteral("webhook");
    case InputStreamKind::Poll:
        return QStringLiteral("poll");
    case InputStreamKind::Clock:
        return QStringLiteral("clock");
    case InputStreamKind::Push:
        return QStringLiteral("push");
    case InputStreamKind::Manual:
        return QStringLiteral("manual");
    }
    return QStringLiteral("poll");
}

// Only paused and failed stand out; the default gives active and archived sources the same tone.
ElegantTone statusTone(InputStreamRowStatus status)
{
    switch (status) {
    case InputStreamRowStatus::paused:
        return ElegantTone::Warning;
    case InputStreamRowStatus::failed:
        return ElegantTone::Critical;
    default:
        return ElegantTone::Success;
    }
}

// An empty search matches every row. The raw source is searched besides the heading because a
// display name replaces it there: a source "acme_hq" shown as "Acme" is still found by its handle.
// The provider label helps in the same way when the heading is only the row's name.
bool matches(const InputStreamRow &row, const QString &search)
{
    const QString needle = search.toLower();
    return needle.isEmpty() || streamtexts::focalHeading(row).toLower().contains(needle)
        || streamtexts::providerLabel(row.provider).toLower().contains(needle) || row.source.toLower().contains(needle);
}

// The service answers {"status": "ok", "data": {items, total}}, one page of
// at most 100 and never more: read item by item.
QCoro::Task<PaginatedResponse<InputStreamRow>> fetchStreams(DioClient *http, QString provider)
{
    // Lives in the coroutine's frame, so it stays valid while the request is pending.
    InputStreamRepository streams(*http);
    QJsonValue reply = co_await streams.listStreamsReply(provider);
    // Only an "ok" reply is reshaped into the form handed to readListReply. Any other reply is
    // passed on untouched, so it is not turned into a success.
    if (reply.isObject() && reply.toObject().value(QStringLiteral("status")) == QLatin1String("ok")) {
        QJsonObject body = reply.toObject();
        body.insert(QStringLiteral("status"), QStringLiteral("success"));
        // toObject returns a copy, so the changed data has to be put back into body, and body into
        // reply, or the added pagination would be lost. If data is missing, the copy starts out
        // empty.
        QJsonObject data = body.value(QStringLiteral("data")).toObject();
        data.insert(QStringLiteral("pagination"), QJsonObject { { QStringLiteral("hasNext"), false } });
        body.insert(QStringLiteral("data"), data);
        reply = body;
    }
    PaginatedResponse<InputStreamRow> page
        = readListReply<InputStreamRow>(reply, &InputStreamRow::fromJson, QStringLiteral("Sources"));
    // A source without an id could be neither paused nor stopped.
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    page.items.removeIf([](const InputStreamRow &row) { return row.id.trimmed().isEmpty(); });
    // Set again for replies that skipped the reshaping, so no further page is asked for in either
    // case.
    page.pagination.hasNext = false;
    co_return page;
}

} // namespace input_streams_page
} // namespace

using namespace input_streams_page;

// The base class is built from spec and rows before this page's own members exist. Both therefore
// only store the page pointer in closures, and members such as m_expanded may be read only when
// those closures run later.
InputStreamsPage::InputStreamsPage(
    const PageContext &context, std::optional<QString> provider, QString search, QWidget *parent)
    : ListPage<InputStreamRow>(context, spec(this, provider), rows(this, &context.http, provider), parent)
{
    setObjectName(QStringLiteral("inputStreamsPage"));
    auto *add = kit::action(
        this, QStringLiteral("Watch a new source"), QStringLiteral("watchNewSource"), [this] { askForSource(); });
    setActions({ add });
    shareRowsWithComposer<InputStreamRow>(this, m_context.screenContext,
        { QStringLiteral("input-streams.list"), QStringLiteral("Sources I watch"), QStringLiteral("sources"),
            QStringLiteral("Not watching anything yet."), &InputStreamsPage::summaryOf },
        &InputStreamsPage::forComposer, ComposerRows::OnReset);
    // Taken before connecting, so the first signal is compared with the state at the time the page
    // was built.
    m_seenSources = context.refreshBus.sourceAdapters();
    // The signal carries no detail about what changed, so the value for sources is compared with
    // the last one seen, and signals about other things cause no request. With this page as the
    // context object, the connection ends when the page is destroyed.
    connect(&context.refreshBus, &EntityRefreshBus::changed, this, [this] {
        if (m_seenSources == m_context.refreshBus.sourceAdapters())
            return;
        // Stored before the reload, so a further signal with the same value does not start a
        // second one.
        m_seenSources = m_context.refreshBus.sourceAdapters();
        reload();
    });
    // The search typed before the provider changed stays.
    if (!search.isEmpty() && searchField())
        searchField()->lineEdit()->setText(search);
}

QString InputStreamsPage::pageTitle(const std::optional<QString> &provider)
{
    if (!provider || provider->isEmpty())
        return QStringLiteral("Sources I'm watching");
    return streamtexts::providerLabel(inputStreamProviderFromWire(*provider)) + QStringLiteral(" — what I'm watching");
}

// Names only the groups that have members: two active and one failed source give "2 active, 1
// failing". The words compared are the lower-case ones forComposer writes.
QString InputStreamsPage::summaryOf(const QList<QJsonObject> &items)
{
    int active = 0;
    int paused = 0;
    int failing = 0;
    for (const QJsonObject &item : items) {
        const QString status = item.value(QStringLiteral("status")).toString();
        active += status == QLatin1String("active");
        paused += status == QLatin1String("paused");
        failing += status == QLatin1String("failed");
    }
    QStringList parts;
    if (active)
        parts.append(QString::number(active) + QStringLiteral(" active"));
    if (paused)
        parts.append(QString::number(paused) + QStringLiteral(" paused"));
    if (failing)
        parts.append(QString::number(failing) + QStringLiteral(" failing"));
    return parts.join(QStringLiteral(", "));
}

QString InputStreamsPage::composerSeed()
{
    return QStringLiteral("Watch the ");
}

ListPageBase::Spec InputStreamsPage::spec(InputStreamsPage *page, const std::optional<QString> &provider)
{
    Spec spec = rulepieces::listSpec(
        pageTitle(provider), QStringLiteral("Search what I watch"), QStringLiteral("I couldn't load your sources"));
    spec.failure.actionLabel = QStringLiteral("Try again");
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.empty = [page](const ListQuery &query) -> QWidget * {
        // Tested first, because a search without hits does not mean that nothing is being watched.
        if (!query.search.isEmpty())
            return rulepieces::emptyCard(
                QStringLiteral("Nothing matches your search."), QStringLiteral("Try a handle, a provider or a topic."));
        return rulepieces::emptyCard(
            QStringLiteral("Not watching anything yet"),
            QStringLiteral("Type below to connect a Twitter feed, news topic, or YouTube channel."),
            QStringLiteral("Watch a new source"), [page] { page->askForSource(); }, QStringLiteral("emptyWatchSource"));
    };
    return spec;
}

ListPage<InputStreamRow>::Rows InputStreamsPage::rows(
    InputStreamsPage *page, DioClient *http, const std::optional<QString> &provider)
{
    Rows rows;
    rows.pageSize = 100;
    // The paging parameters and the query are ignored, since one request brings the whole list. A
    // missing provider is sent as an empty string.
    rows.fetch = [http, wanted = provider.value_or(QString())](
                     PaginationParams, ListQuery) { return fetchStreams(http, wanted); };
    // The search filters what was read; it asks for nothing again.
    rows.matches = [](const InputStreamRow &row, const ListQuery &query) { return matches(row, query.search); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const InputStreamRow &row) { return row.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [page](const InputStreamRow &row) {
        // Collects the texts a card shows, plus a mark for being expanded. Without that mark,
        // opening a card would leave the fingerprint as it was, because the source itself has not
        // changed. Something new on the card that can vary belongs in here too.
        QStringList parts { streamtexts::focalHeading(row), toWire(row.status), streamtexts::cadenceLine(row),
            row.description.value_or(QString()), row.lastError.value_or(QString()),
            page->m_expanded.contains(row.id) ? QStringLiteral("open") : QString() };
        for (const auto &[label, value] : streamtexts::detailRows(row))
            parts.append(label + u'=' + value);
        return parts.join(u'|').toUtf8();
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const InputStreamRow &row, ListRowState) { return page->card(row); };
    return rows;
}

// Builds one card from the row and from whether its id is in m_expanded. Optional parts such as
// the description, the subject, the error and the detail grid are left out entirely when they do
// not apply.
QWidget *InputStreamsPage::card(const InputStreamRow &row)
{
    auto *made = new ElegantCard;
    made->setObjectName(QStringLiteral("stream:") + row.id);
    QVBoxLayout *column = made->contentLayout();
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *chip = new ElegantToneChip(streamtexts::statusLabel(row.status), statusTone(row.status));
    chip->setObjectName(QStringLiteral("streamStatus"));
    top->addWidget(chip, 0, Qt::AlignTop);
    auto *heading = kit::text(TextRole::BodyLarge, streamtexts::focalHeading(row), {}, 700);
    heading->setObjectName(QStringLiteral("streamHeading"));
    heading->setMaxLines(2);
    heading->setWordWrap(true);
    top->addWidget(heading, 1);
    auto *manage
        = rulepieces::compactButton(QStringLiteral("⋯"), QStringLiteral("Manage"), QStringLiteral("manageStream"), {});
    // Copied because the menu opens long after this call, when the reference may no longer be
    // valid. The menu thus acts on the source as the card showed it.
    const InputStreamRow shown = row;
    manage->setOnPressed([this, manage, shown] { openMenu(manage, shown); });
    top->addWidget(manage, 0, Qt::AlignTop);
    column->addLayout(top);
    if (const QString description = row.description.value_or(QString()).trimmed(); !description.isEmpty()) {
        auto *about = kit::text(TextRole::BodyMedium, description, [] { return AppTheme::txtSecondary(); });
        about->setMaxLines(2);
        about->setWordWrap(true);
        column->addWidget(about);
    }
    auto *cadence
        = kit::text(TextRole::BodySmall, streamtexts::cadenceLine(row), [] { return AppTheme::txtSecondary(); });
    cadence->setObjectName(QStringLiteral("cadenceLine"));
    column->addWidget(cadence);
    // The id alone decides whether this line appears; the name may be missing or blank, and then a
    // general wording is used.
    if (row.subjectId) {
        const QString name = row.subjectName.value_or(QString()).trimmed();
        auto *anchored = kit::text(
            TextRole::BodySmall,
            name.isEmpty() ? QStringLiteral("Anchored to a subject") : QStringLiteral("Watching: ") + name,
            [] { return AppTheme::txtSecondary(); }, 500);
        anchored->setObjectName(QStringLiteral("anchoredChip"));
        column->addWidget(anchored);
    }
    // An error left over from earlier is not shown once the source has recovered. The test for
    // text also proves that lastError holds a value, which the -> below relies on. Of a message of
    // 350 characters the first 200 are kept, and the label then limits it to two lines.
    if (row.status == InputStreamRowStatus::failed && !row.lastError.value_or(QString()).isEmpty()) {
        auto *error = kit::text(TextRole::BodySmall, QStringLiteral("Last error: ") + row.lastError->left(200),
            [] { return AppTheme::withOpacity(toneColor(ElegantTone::Critical), 0.85); });
        error->setItalic(true);
        error->setMaxLines(2);
        error->setWordWrap(true);
        error->setObjectName(QStringLiteral("lastError"));
        column->addWidget(error);
    }
    if (m_expanded.contains(row.id)) {
        column->addWidget(new ElegantDivider);
        rulepieces::DetailLook look;
        look.labelRole = TextRole::LabelSmall;
        look.labelColor = [] { return AppTheme::txtSecondary(); };
        look.labelWeight = 600;
        look.valueRole = TextRole::BodyMedium;
        look.valuePrefix = QStringLiteral("detail:");
        column->addWidget(rulepieces::detailLines(streamtexts::detailRows(row), QStringLiteral("detailGrid"), look));
    }
    // The tap changes m_expanded and the refresh brings the card up to date; the card does not
    // fold or unfold by itself.
    rulepieces::toggleOnTap(made, row.id, m_expanded, [this] { frame()->refresh(); });
    return rulepieces::spacedRow(made, 12);
}

// Offers only what fits the source's state. A paused polled source gets Resume, Change cadence and
// Stop; a failed webhook gets Pause and Stop; an archived one gets nothing, and then no menu
// opens.
void InputStreamsPage::openMenu(QWidget *anchor, const InputStreamRow &row)
{
    enum Choice { Pause, Resume, Cadence, Stop };
    QList<ElegantPopupItem<int>> items;
    const bool archived = row.status == InputStreamRowStatus::archived;
    if (row.status != InputStreamRowStatus::paused && !archived)
        items.append({ Pause, QStringLiteral("Pause") });
    if (row.status == InputStreamRowStatus::paused)
        items.append({ Resume, QStringLiteral("Resume") });
    if (row.kind == InputStreamKind::Poll && !archived)
        items.append({ Cadence, QStringLiteral("Change cadence") });
    if (!archived)
        items.append({ Stop, QStringLiteral("Stop watching"), std::nullopt, std::nullopt, true, true });
    if (items.isEmpty())
        return;
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    // The popup can answer after the page is gone, so the handler holds a guarded pointer instead
    // of this.
    QPointer<InputStreamsPage> self(this);
    showElegantPopup<int>(
        anchor, items,
        [self, row](const int &choice) {
            if (!self)
                return;
            switch (choice) {
            case Pause:
                detachTask(self->pause(row), self, "pausing a source");
                break;
            case Resume:
                detachTask(self->resume(row), self, "resuming a source");
                break;
            case Cadence:
                detachTask(self->changeCadence(row), self, "changing a source's cadence");
                break;
            // Stop is the default branch, so a new menu entry needs a case of its own or choosing
            // it would lead to stopping the source.
            default:
                detachTask(self->stop(row), self, "stopping a source");
                break;
            }
        },
        options);
}

// The shared ending of pause, resume, stop and changeCadence. Success notifies the bus, and the
// constructor's connection then reloads the list; a failure leaves the bus alone, so the rows stay
// as they are.
void InputStreamsPage::changed(bool done, const QString &success, const QString &failure)
{
    // Either way one plain line, as a snack bar says it: the sentence
    // itself tells how it went.
    if (!done) {
        m_context.toast(ToastVariant::Info, failure);
        return;
    }
    m_context.refreshBus.notifySourceAdaptersChanged();
    m_context.toast(ToastVariant::Info, success);
}

// The row is taken by value because the coroutine continues after the menu handler, and the row it
// held, may be gone.
QCoro::Task<void> InputStreamsPage::pause(InputStreamRow row)
{
    QPointer<InputStreamsPage> self(this);
    InputStreamRepository streams(m_context.http);
    const bool done = co_await streams.pauseStream(row.id);
    // changed() uses the page's members, so it is called only if the page outlived the request.
    // The request itself is not undone when the page closes.
    if (self)
        changed(done, QStringLiteral("Paused — I'll stop checking until you resume."),
            QStringLiteral("I couldn't pause that one — please try again."));
}

QCoro::Task<void> InputStreamsPage::resume(InputStreamRow row)
{
    QPointer<InputStreamsPage> self(this);
    InputStreamRepository streams(m_context.http);
    const bool done = co_await streams.resumeStream(row.id);
    if (self)
        changed(done, QStringLiteral("Resumed — back to watching."),
            QStringLiteral("I couldn't resume that one — please try again."));
}

QCoro::Task<void> InputStreamsPage::stop(InputStreamRow row)
{
    QPointer<InputStreamsPage> self(this);
    const QString title = QStringLiteral("Stop watching ") + row.name + u'?';
    const QString body = QStringLiteral("I'll stop checking this source. You can ask me to watch it again any time.");
    const QString confirmLabel = QStringLiteral("Stop watching");
    const QString cancelLabel = QStringLiteral("Keep watching");
    // The question comes before any request, so declining leaves the source as it was and shows no
    // toast.
    if (!co_await confirmDestructive(this, title, body, confirmLabel, cancelLabel))
        co_return;
    InputStreamRepository streams(m_context.http);
    const bool done = co_await streams.archiveStream(row.id);
    if (self)
        changed(done, QStringLiteral("Stopped watching ") + row.name + u'.',
            QStringLiteral("I couldn't stop that one — please try again."));
}

// Shows the offered cadences in a dialog, waits for one to be picked and sends only that value.
// Closing the dialog without a choice sends nothing.
QCoro::Task<void> InputStreamsPage::changeCadence(InputStreamRow row)
{
    // A source without a cadence is treated as hourly, both for the mark in the list and for the
    // comparison after the choice. A cadence that is not offered, such as 45, leaves all the
    // options unmarked.
    const qint64 current = row.cadenceMinutes.value_or(60);
    auto *panel = new ElegantCard;
    panel->setObjectName(QStringLiteral("cadenceDialog"));
    panel->setMinimumWidth(320);
    QVBoxLayout *column = panel->contentLayout();
    column->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("How often should I check this?"), {}, 600));
    for (const auto &[minutes, label] : streamtexts::cadenceOptions()) {
        const bool chosen = minutes == current;
        // A plain copy for the closure, since not every compiler lets a lambda capture a
        // structured binding.
        const int value = minutes;
        // Each option closes the dialog with its own minutes as the answer, and that answer is
        // what the co_await below receives.
        auto *option = new TextActionButton((chosen ? QStringLiteral("◉  ") : QStringLiteral("○  ")) + label,
            [panel, value] { closeModal(panel, QVariant(value)); });
        option->setObjectName(QStringLiteral("cadence:") + QString::number(minutes));
        column->addWidget(option, 0, Qt::AlignLeft);
    }
    QPointer<InputStreamsPage> self(this);
    QPointer<ModalOverlay> overlay = m_context.modals.open(this, panel);
    const std::optional<QVariant> answer = co_await ModalHost::result(overlay);
    // Covers three ways to end here: the page was closed, the dialog gave no answer, or its answer
    // holds no value. Without the last test an invalid QVariant would convert to 0 minutes.
    if (!self || !answer || !answer->isValid())
        co_return;
    const qint64 picked = answer->toLongLong();
    // Picking the marked option again changes nothing, so neither a request nor a toast follows.
    if (picked == current)
        co_return;
    InputStreamRepository streams(m_context.http);
    const bool done = co_await streams.patchStream(row.id, std::nullopt, picked);
    if (self)
        changed(done, QStringLiteral("I'll check this one ") + streamtexts::cadenceLabel(picked).toLower() + u'.',
            QStringLiteral("I couldn't update the cadence — please try again."));
}

// Uses the same heading and provider label as the card, so the source goes by the same name in
// both places. The cadence and the subject are left out when absent, instead of being sent as
// empty values.
QJsonObject InputStreamsPage::forComposer(const InputStreamRow &row)
{
    QJsonObject item { { QStringLiteral("id"), row.id }, { QStringLiteral("name"), streamtexts::focalHeading(row) },
        { QStringLiteral("provider"), streamtexts::providerLabel(row.provider) },
        { QStringLiteral("status"), lowerStatus(row.status) }, { QStringLiteral("kind"), lowerKind(row.kind) } };
    if (row.cadenceMinutes)
        item.insert(QStringLiteral("cadenceMinutes"), *row.cadenceMinutes);
    if (const QString subject = row.subjectName.value_or(QString()).trimmed(); !subject.isEmpty())
        item.insert(QStringLiteral("anchoredTo"), subject);
    return item;
}

// Only starts a sentence in the composer for the user to finish; no source is added here. Without
// a composer the click does nothing.
void InputStreamsPage::askForSource()
{
    if (m_context.composer)
        m_context.composer->focus(composerSeed());
}
