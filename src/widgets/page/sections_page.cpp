#include "widgets/page/sections_page.h"

#include "state/entity_refresh_bus.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/resource_state_rows.h"
#include "utils/detached_task.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_reloads.h"

#include <QPointer>
#include <QVBoxLayout>

SectionsPage::SectionsPage(const PageContext &context, Spec spec, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_spec(std::move(spec))
{
    PageFrameSpec frame;
    frame.title = m_spec.title ? m_spec.title() : QString();
    frame.actions = m_spec.actions ? m_spec.actions() : QList<QAction *> {};
    frame.onBack = m_spec.onBack;
    frame.maxWidth = m_spec.maxWidth;
    frame.padding = m_spec.padding;
    frame.rowSpacing = m_spec.rowSpacing;
    frame.introCard = m_spec.introCard;
    frame.header = m_spec.headerCard;
    frame.scrollable = !m_spec.rowsScrollThemselves;
    frame.fillHeight = m_spec.rowsScrollThemselves;
    frame.fullBleed = m_spec.rowsScrollThemselves && !m_spec.centreRows;
    frame.chrome = m_spec.chrome;
    frame.content = [this] { return content(); };
    m_frame = new PageFrame(frame, nullptr);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(m_frame);
    if (m_spec.refreshCounter)
        reloadWhenCounterMoves(this, m_context.refreshBus, m_spec.refreshCounter, [this] { reload(); });
    // Rows that scroll by themselves take the pull on their own views.
    if (m_spec.pullToRefresh && !m_spec.rowsScrollThemselves)
        m_pull = new FramePull(this, m_frame, [this] { return pullRefresh(); });
    if (m_spec.screenSnapshot && m_context.screenContext)
        m_screen = std::make_unique<ScreenContextRegistrar>(
            this, m_context.screenContext, m_spec.screenSnapshot, m_spec.screenRoute);
}

SectionsPage::~SectionsPage() = default;

void SectionsPage::addRows(QString key, std::function<QList<KeyedColumn::Entry>()> rows)
{
    Entry entry;
    entry.key = std::move(key);
    entry.rows = std::move(rows);
    m_sections.push_back(std::move(entry));
    refresh();
}

void SectionsPage::addShown(Shown section)
{
    Entry entry;
    static_cast<SectionLook &>(entry) = std::move(static_cast<SectionLook &>(section));
    entry.key = std::move(section.key);
    entry.rows = std::move(section.rows);
    entry.shownState = std::move(section.state);
    entry.shownReload = std::move(section.reload);
    entry.failureAboveRows = section.failureAboveRows;
    m_sections.push_back(std::move(entry));
    refresh();
}

void SectionsPage::readShown(const Entry &section) const
{
    if (section.shownReload)
        detachTask(section.shownReload(), this, "SectionsPage::readShown");
}

QList<KeyedColumn::Entry> SectionsPage::shownRows(const Entry &section, const QString &prefix) const
{
    const ShownState now = section.shownState ? section.shownState() : ShownState {};
    const ResourceState state = now.loading ? ResourceState::Loading
        : now.failure                       ? ResourceState::Error
        : now.empty                         ? ResourceState::Empty
                                            : ResourceState::Ready;
    QList<KeyedColumn::Entry> rows;
    if (state == ResourceState::Empty && !section.empty)
        return rows;
    if (section.heading) {
        auto build = section.heading;
        rows.append({ prefix + QStringLiteral("heading"), {}, [build](QWidget *) { return build(); }, {} });
    }
    // By key: the entries may move as sections are added.
    QPointer<const SectionsPage> self(this);
    std::function<void()> retry = [self, key = section.key] {
        if (!self)
            return;
        for (const Entry &entry : self->m_sections)
            if (entry.key == key)
                self->readShown(entry);
    };
    std::optional<ResourceError> failed;
    if (now.failure) {
        failed.emplace();
        // The model's words head the card unless the section has its own.
        failed->title = *now.failure;
    }
    if (state == ResourceState::Error && section.failureView) {
        auto build = section.failureView;
        rows.append({ prefix + QStringLiteral("state:error"), now.failure->toUtf8(),
            [build, retry](QWidget *) { return build(retry); }, {} });
    } else if (const ResourceStateLook look {
                   section.skeleton, section.empty, section.failure, std::nullopt, section.emptyPrint };
               std::optional<QList<KeyedColumn::Entry>> shown = stateRows(state, failed, look, retry, prefix)) {
        rows.append(*shown);
    }
    if (state == ResourceState::Ready || (state == ResourceState::Error && section.failureAboveRows))
        for (KeyedColumn::Entry row : section.rows ? section.rows() : QList<KeyedColumn::Entry> {}) {
            row.key = prefix + row.key;
            rows.append(std::move(row));
        }
    return rows;
}

void SectionsPage::add(Entry entry)
{
    ResourceBase *resource = entry.resource;
    m_sections.push_back(std::move(entry));
    connect(resource, &ResourceBase::changed, this, &SectionsPage::refresh);
    resource->load();
    refresh();
}

KeyedColumn::Entry SectionsPage::ownFailure(const Entry &section, const QString &prefix)
{
    QPointer<ResourceBase> held = section.resource;
    std::function<void()> retry = [held] {
        if (held)
            held->retry();
    };
    // As the kit's card: another failure draws it again, the same one keeps it.
    const std::optional<ResourceError> &error = section.resource->error();
    const QByteArray print = error
        ? (error->title + u'\n' + error->message + u'\n' + QString::number(error->status.value_or(0))).toUtf8()
        : QByteArray();
    auto build = section.failureView;
    return { prefix + QStringLiteral("state:error"), print, [build, retry](QWidget *) { return build(retry); }, {} };
}

QList<KeyedColumn::Entry> SectionsPage::content() const
{
    QList<KeyedColumn::Entry> rows = m_spec.header ? m_spec.header() : QList<KeyedColumn::Entry> {};
    for (const Entry &section : m_sections) {
        const QString prefix = section.key + u':';
        const auto appendRows = [&rows, &prefix, &section] {
            if (!section.rows)
                return;
            for (KeyedColumn::Entry row : section.rows()) {
                row.key = prefix + row.key;
                rows.append(std::move(row));
            }
        };
        if (section.shownState) {
            rows.append(shownRows(section, prefix));
            continue;
        }
        if (!section.resource) {
            appendRows();
            continue;
        }
        const ResourceState state = section.resource->state();
        const bool hidden = state == ResourceState::Idle || (state == ResourceState::Empty && !section.empty)
            || (state == ResourceState::Error && section.quietOnFailure);
        if (hidden)
            continue;
        if (section.heading) {
            auto build = section.heading;
            rows.append({ prefix + QStringLiteral("heading"), {}, [build](QWidget *) { return build(); }, {} });
        }
        if (state == ResourceState::Error && section.failureView) {
            rows.append(ownFailure(section, prefix));
            continue;
        }
        const ResourceStateLook look { section.skeleton, section.empty, section.failure, std::nullopt,
            section.emptyPrint };
        if (std::optional<QList<KeyedColumn::Entry>> state = resourceStateRows(section.resource, look, prefix)) {
            rows.append(*state);
            continue;
        }
        appendRows();
    }
    if (m_spec.footer)
        rows.append(m_spec.footer());
    return rows;
}

PullToRefresh *SectionsPage::pull() const
{
    return m_pull ? m_pull->pull() : nullptr;
}

PullToRefresh *SectionsPage::pullOn(QWidget *view)
{
    return new PullToRefresh(
        view, [this] { return pullRefresh(); }, view);
}

void SectionsPage::reload()
{
    if (m_spec.onReload)
        m_spec.onReload();
    for (const Entry &section : m_sections) {
        if (section.shownState)
            readShown(section);
        if (section.resource)
            readAgain(section);
    }
}

void SectionsPage::readAgain(const Entry &section)
{
    ResourceBase *resource = section.resource;
    // A section not shown yet (a failure, say) is read again as Retry does.
    const bool shown = resource->state() == ResourceState::Ready || resource->state() == ResourceState::Empty;
    if (shown && !section.reloadShowsPlaceholder)
        resource->reload();
    else
        resource->retry();
}

void SectionsPage::refresh()
{
    if (m_spec.title)
        m_frame->setTitle(m_spec.title());
    if (m_spec.actions)
        m_frame->setActions(m_spec.actions());
    m_frame->refresh();
    if (m_pull)
        m_pull->attach();
}

QStringList SectionsPage::shownKeys() const
{
    return m_frame->shownKeys();
}

namespace {

// Until every read the pull started has answered.
QCoro::Task<void> untilAnswered(QList<QPointer<ResourceBase>> resources, std::vector<QCoro::Task<void>> reads)
{
    for (QCoro::Task<void> &read : reads)
        co_await std::move(read);
    for (const QPointer<ResourceBase> &resource : resources)
        co_await untilSettled(resource);
}

} // namespace

QCoro::Task<void> SectionsPage::pullRefresh()
{
    if (m_spec.onReload)
        m_spec.onReload();
    QList<QPointer<ResourceBase>> resources;
    std::vector<QCoro::Task<void>> reads;
    for (const Entry &section : m_sections) {
        if (section.resource) {
            readAgain(section);
            resources.append(section.resource);
        } else if (section.shownReload) {
            reads.push_back(section.shownReload());
        }
    }
    return untilAnswered(resources, std::move(reads));
}
