/*
 * Runs one channel's list page: reads the templates, keeps them in m_templates, and derives the
 * visible rows in m_shown from the search, status and sort. Changes to these end in redraw(),
 * which recomputes m_shown and gives SetupListPage a new state, and that page asks item() for its
 * rows. Network work runs in coroutines that hold a QPointer to the page and test it after each
 * wait, because the page may be closed meanwhile. List reads draw a number from m_loads so that an
 * overtaken answer is not applied. WhatsApp pages also sync with WhatsApp, sharing one last-sync
 * time across the process.
 */
#include "pages/templates/template_list_page.h"

#include "pages/templates/template_row.h"
#include "services/message_template_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/setup_list_page.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace templatelist;

namespace {

// When the automatic WhatsApp sync last started: one for every list of the
// process, so leaving and opening the page again does not ask WhatsApp again
// within two minutes.
std::optional<QDateTime> g_lastTemplateSync;
// Emptying the time makes the next autoSync() behave as if none had run before.
const ProcessWide::Registrar kLastTemplateSyncReset("TemplateListPage.lastSync", [] { g_lastTemplateSync.reset(); });

// In milliseconds, 120000. The check in autoSync() is a strict "less than", so a page opened
// exactly two minutes later syncs again.
constexpr qint64 kSyncGapMs = 2 * 60 * 1000;

// Takes a QPointer so that a refresh asked for after the page has gone does nothing; once started,
// load() does its own checks.
QCoro::Task<void> refreshList(QPointer<TemplateListPage> page)
{
    if (page)
        co_await page->load();
}

// Shown in place of rows when the channel has no templates at all; a search without matches gets a
// plain line from item() instead.
QWidget *emptyCard(const Channel &channel, std::function<void()> create)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("templatesEmpty"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    column->setAlignment(Qt::AlignHCenter);
    const char32_t glyph = channel.icon;
    auto *icon = new QLabel(QString::fromUcs4(&glyph, 1));
    icon->setFont(AppTheme::iconFont(40));
    QPalette palette = icon->palette();
    QColor accent = QColor::fromRgba(0xFFD97548);
    accent.setAlphaF(0.55F);
    palette.setColor(QPalette::WindowText, accent);
    icon->setPalette(palette);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = kit::text(TextRole::HeadlineSmall, channel.emptyTitle, {}, 600);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = kit::text(TextRole::BodyMedium, channel.emptyText, [] { return AppTheme::txtSecondary(); });
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *button = new PrimaryButton(QStringLiteral("New template"), std::move(create));
    button->setObjectName(QStringLiteral("templatesEmptyCreate"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    return card;
}

} // namespace

// The context is kept by reference and must outlive the page; the channel refers to the
// process-wide table.
TemplateListPage::TemplateListPage(const PageContext &context, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_channel(channel(kind))
{
    setObjectName(QStringLiteral("templateListPage"));
    m_search = new PageSearchField(QStringLiteral("Search templates"));
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this] { redraw(); });

    ElegantListControlsOptions options;
    options.search = m_search;
    if (m_channel.kind == Kind::WhatsApp) {
        auto *sync = new QWidget;
        // sync() finds the button and the spinner inside this widget by their object names, so the
        // names here and there must stay the same.
        sync->setObjectName(QStringLiteral("templatesSync"));
        auto *row = new QHBoxLayout(sync);
        row->setContentsMargins(0, 0, 0, 0);
        // The local widget named sync hides the method, hence the explicit this.
        auto *button = new TextActionButton(QStringLiteral("Check status"),
            [this] { detachTask(this->sync(), this, "checking the WhatsApp templates"); });
        button->setObjectName(QStringLiteral("templatesCheckStatus"));
        row->addWidget(button);
        auto *spinner = new CircularLoader(nullptr, 18, 2, AppTheme::txtSecondary());
        spinner->setObjectName(QStringLiteral("templatesSyncing"));
        spinner->hide();
        row->addWidget(spinner);
        options.actions = { sync };
        m_syncAction = sync;
    }
    auto *create = new PrimaryButton(QStringLiteral("New template"),
        [this] { detachTask(openForm(std::nullopt), this, "opening a template form"); });
    create->setObjectName(QStringLiteral("templatesCreate"));
    options.primaryAction = create;
    m_controls = new ElegantListControls(std::move(options));
    m_controls->setObjectName(QStringLiteral("templatesControls"));
    // Needs m_controls, which has just been created, but not m_page, so it can run here, whereas
    // redraw() has to wait until m_page exists.
    showPills();

    SetupListPageOptions page;
    page.title = m_channel.title;
    page.introId = m_channel.introId;
    page.introEyebrow = QStringLiteral("What are");
    page.introTitle = m_channel.introTitle;
    page.introDescription = m_channel.introText;
    page.onRefresh = [self = QPointer<TemplateListPage>(this)] { return refreshList(self); };
    page.itemBuilder = [this](QWidget *parent, int index) {
        QWidget *built = item(index);
        built->setParent(parent);
        return built;
    };
    page.skeletonCount = 3;
    page.controls = m_controls;
    m_page = new SetupListPage(std::move(page), { .isLoading = true });
    pagehost::fill(this, m_page);

    // Both start together: load() shows the stored list without waiting for WhatsApp, and
    // autoSync() reads the list again once the sync has finished.
    detachTask(load(), this, "loading the message templates");
    if (m_channel.kind == Kind::WhatsApp)
        detachTask(autoSync(), this, "bringing the WhatsApp templates up to date");
}

std::optional<QDateTime> TemplateListPage::lastSync()
{
    return g_lastTemplateSync;
}

// Computes the rows afresh on each call; redraw() stores the result so that the row builder works
// on one fixed list.
QList<MessageTemplate> TemplateListPage::shown() const
{
    return displayed(m_channel, m_templates, m_search->text(), m_status, m_sort);
}

void TemplateListPage::setSort(const QString &sort)
{
    // An empty word returns to the default order.
    m_sort = sort.isEmpty() ? QStringLiteral("newest") : sort;
    showPills();
    redraw();
}

void TemplateListPage::setStatusFilter(const std::optional<QString> &status)
{
    // The pills are rebuilt before the rows are redrawn, since label and selected mark are fixed
    // when a pill is made.
    m_status = status;
    showPills();
    redraw();
}

// Builds both pills anew from m_status and m_sort, so it has to run after either of them changes.
void TemplateListPage::showPills()
{
    QPointer<TemplateListPage> self(this);
    QList<ListControlsPill> filters;
    if (!m_channel.statuses.isEmpty()) {
        ListControlsDropdown<QString> status;
        status.label = statusFilterLabel(m_channel, m_status);
        for (const StatusOption &option : m_channel.statuses) {
            // The popup carries plain strings, so the entry without a value becomes an empty
            // string here, and onSelected turns the empty string back into no filter.
            ElegantPopupItem<QString> entry { option.value.value_or(QString()), option.label, std::nullopt };
            entry.selected = option.value == m_status;
            status.options.append(entry);
        }
        status.onSelected = [self](const QString &value) {
            if (self)
                self->setStatusFilter(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
        };
        filters.append(status.pill());
    }
    m_controls->setFilters(filters);
    ListControlsDropdown<QString> sort;
    sort.label = m_sort == QLatin1String("az") ? QStringLiteral("Name A to Z") : QStringLiteral("Newest");
    for (const auto &[value, label] : { std::pair { "newest", "Newest" }, std::pair { "az", "Name A to Z" } }) {
        ElegantPopupItem<QString> entry { QString::fromLatin1(value), QString::fromLatin1(label), std::nullopt };
        entry.selected = m_sort == QLatin1String(value);
        sort.options.append(entry);
    }
    sort.onSelected = [self](const QString &value) {
        if (self)
            self->setSort(value);
    };
    m_controls->setSort(sort.pill());
}

void TemplateListPage::redraw()
{
    // Must come before setState(), because the rows built from that state are read from m_shown.
    m_shown = shown();
    // With nothing to list there is still one row, the empty card or the no-match line. Five
    // templates with three matches give 3; five with no match give 1. The controls stay visible in
    // that last case so the user can change the search.
    const int count = m_templates.isEmpty() || m_shown.isEmpty() ? 1 : int(m_shown.size());
    m_page->setState(
        { .isLoading = m_loading, .errorText = m_error, .itemCount = count, .showControls = !m_templates.isEmpty() });
}

QWidget *TemplateListPage::item(int index)
{
    QPointer<TemplateListPage> self(this);
    // Tested before m_shown, which is empty in this case too: no templates at all invites creating
    // one, while templates without a match get the line below.
    if (m_templates.isEmpty())
        return emptyCard(m_channel, [self] {
            if (self)
                detachTask(self->openForm(std::nullopt), self, "opening a template form");
        });
    if (m_shown.isEmpty()) {
        auto *none = kit::text(TextRole::BodyMedium, QStringLiteral("Nothing matches your search."),
            [] { return AppTheme::txtSecondary(); });
        none->setObjectName(QStringLiteral("templatesNoMatch"));
        return none;
    }
    // The callbacks keep their own copy of the template, so Edit and Delete act on the row that
    // was clicked even after m_shown has been replaced.
    const MessageTemplate shownItem = m_shown.value(index);
    templaterow::RowSpec row;
    row.item = shownItem;
    row.subtitle = subtitle(m_channel, shownItem);
    row.statusLabel = rowStatusLabel(m_channel, shownItem.status);
    row.statusTooltip = rowStatusTooltip(m_channel, shownItem.status);
    row.onEdit = [self, shownItem] {
        if (self)
            detachTask(self->openForm(shownItem), self, "opening a template form");
    };
    row.onDelete = [self, shownItem] {
        if (self)
            detachTask(self->remove(shownItem), self, "removing a template");
    };
    return templaterow::templateRow(std::move(row));
}

QCoro::Task<void> TemplateListPage::load()
{
    // Only the newest of overlapping list reads applies (the automatic
    // sync's read counts as one); the loading flag is never raised again,
    // so a reload keeps the rows shown meanwhile.
    const quint64 sequence = ++m_loads;
    QPointer<TemplateListPage> self(this);
    // Copies in the coroutine's frame remain valid while the request runs, even if the page is
    // destroyed.
    const QString wire = m_channel.wire;
    const QString vendor = m_channel.vendor;
    QList<MessageTemplate> loaded;
    bool failed = false;
    MessageTemplateService service(m_context.http);
    try {
        loaded = co_await service.listTemplates(wire, vendor);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self)
        co_return;
    // Any answer of a load ends the first loading, also one a newer read
    // (the sync's, answered first) has overtaken: its list then stays.
    m_loading = false;
    // If this read drew 1 and the sync's read drew 2 before this one answered, 1 no longer equals
    // m_loads and the answer is dropped. A failed read that is still the newest sets the error and
    // leaves m_templates as it was; a good one clears the error.
    if (sequence == m_loads) {
        if (failed) {
            m_error = m_channel.loadError;
        } else {
            m_error.reset();
            m_templates = loaded;
        }
    }
    redraw();
}

QCoro::Task<void> TemplateListPage::autoSync()
{
    const QDateTime now = m_context.now();
    // With the last sync at 12:00:00, opening at 12:01:59 gives 119000 ms and stops here. The
    // first sync of the process finds no time stored and goes ahead.
    if (g_lastTemplateSync && g_lastTemplateSync->msecsTo(now) < kSyncGapMs)
        co_return;
    // Stored before asking, so a failed attempt counts too.
    g_lastTemplateSync = now;
    QPointer<TemplateListPage> self(this);
    MessageTemplateService service(m_context.http);
    try {
        co_await service.syncTemplates();
    } catch (const std::exception &) {
        // An automatic sync that fails says nothing, since the user did not ask for it; sync()
        // reports its failure in a toast.
        co_return;
    }
    if (!self)
        co_return;
    // The number is drawn after the sync, not before it, so a load() that started during the sync
    // is overtaken by this later read.
    const quint64 sequence = ++m_loads;
    QList<MessageTemplate> loaded;
    try {
        loaded = co_await service.listWhatsAppTemplates();
    } catch (const std::exception &) {
        co_return;
    }
    // A load() begun while this read was under way has raised m_loads, and its answer is the one
    // to keep.
    if (!self || sequence != m_loads)
        co_return;
    m_templates = loaded;
    redraw();
}

QCoro::Task<void> TemplateListPage::sync()
{
    // Ignores a second request while one is running. Unlike autoSync(), this does not look at the
    // two-minute gap, because the user asked for it.
    if (m_syncing)
        co_return;
    m_syncing = true;
    // Swaps the button for the spinner. It uses the page and m_syncAction, which is created for
    // WhatsApp alone, so sync() is meant for that channel, and after the wait busy() may run only
    // once self has been checked.
    const auto busy = [this](bool on) {
        m_syncAction->findChild<QWidget *>(QStringLiteral("templatesCheckStatus"))->setVisible(!on);
        m_syncAction->findChild<QWidget *>(QStringLiteral("templatesSyncing"))->setVisible(on);
    };
    busy(true);
    QPointer<TemplateListPage> self(this);
    std::optional<TemplateSyncResult> result;
    bool failed = false;
    MessageTemplateService service(m_context.http);
    try {
        result = co_await service.syncTemplates();
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self)
        co_return;
    // Reset before the failure is handled, so that the button comes back and can be tried again
    // either way.
    m_syncing = false;
    busy(false);
    if (failed) {
        m_context.toast(
            ToastVariant::Error, QStringLiteral("Couldn't reach WhatsApp right now. Please try again in a moment."));
        co_return;
    }
    m_context.toast(ToastVariant::Success, result ? result->summaryMessage() : QStringLiteral("Up to date"));
    // A successful manual sync moves the shared time as well, so a page opened within the next two
    // minutes does not sync on its own. A failed one leaves the time alone.
    g_lastTemplateSync = m_context.now();
    co_await load();
}

// The template is taken by value, since its id is needed after the dialog and the request have
// both been waited for.
QCoro::Task<void> TemplateListPage::remove(MessageTemplate item)
{
    QPointer<TemplateListPage> self(this);
    const QString confirmLabel = QStringLiteral("Remove");
    const bool answer = co_await confirmDestructive(this, m_channel.removeTitle, m_channel.removeBody, confirmLabel);
    // The page can close while the dialog is open, so it is checked before anything is deleted.
    if (!self || !answer)
        co_return;
    bool removed = false;
    MessageTemplateService service(m_context.http);
    try {
        // A false answer and an exception are treated alike: the row stays and one error toast is
        // shown.
        removed = co_await service.deleteTemplate(item.id);
    } catch (const std::exception &) {
        removed = false;
    }
    if (!self)
        co_return;
    if (!removed) {
        m_context.toast(ToastVariant::Error, QStringLiteral("I had trouble removing that template. Please try again."));
        co_return;
    }
    // The row is taken out of m_templates without reading the list again. When it was the last
    // one, redraw() brings up the empty card and hides the controls.
    const QString removedId = item.id;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    m_templates.removeIf([removedId](const MessageTemplate &kept) { return kept.id == removedId; });
    redraw();
    m_context.toast(ToastVariant::Success, QStringLiteral("Template removed."));
}

QCoro::Task<void> TemplateListPage::openForm(std::optional<MessageTemplate> item)
{
    if (!m_context.navigator)
        co_return;
    QPointer<TemplateListPage> self(this);
    // Left invalid for a new template; for an edit it carries the whole template to the form, so
    // the form need not fetch it.
    QVariant extra;
    if (item)
        extra = QVariant::fromValue(*item);
    const QString route = m_channel.formRoute;
    // Waits until the form is closed. The result is ignored, so leaving without saving reloads the
    // list too.
    co_await m_context.navigator->pushForResult(route, extra);
    // Saved or not, the list may have changed.
    if (self)
        co_await load();
}
