/*
 * Shows one library playbook, fetched by its tag, and lets the user add it to their own. A
 * DetailPage does the loading and calls back into this page for the title, the sections and the
 * back action. The two flags for imported and importing drive the add control: importPlaybook()
 * changes them and refreshes the frame, and sections() puts them in the section's fingerprint. On
 * leaving, back() hands the imported flag to the page beneath.
 */
#include "pages/playbooks/playbook_read_page.h"

#include "pages/playbooks/playbook_chapters_view.h"
#include "pages/playbooks/playbook_pieces.h"
#include "repositories/note_repository.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
namespace playbook_read {

// The repository answers nothing for a playbook it could not read.
QCoro::Task<LibraryPlaybookDetail> fetchDetail(DioClient *client, QString tag)
{
    NoteRepository repository(*client);
    const std::optional<LibraryPlaybookDetail> detail = co_await repository.getLibraryPlaybook(tag);
    // The return type cannot carry an absent playbook, so a missing answer becomes an exception
    // and the fetch ends as a failure.
    if (!detail)
        throw std::runtime_error("Couldn't load this playbook. Try again.");
    co_return *detail;
}

// The page's own margins around what the frame shows.
QWidget *padded(QWidget *inner)
{
    return kit::insetBox(inner, { 16, 16, 16, 24 });
}

} // namespace playbook_read
} // namespace

using namespace playbook_read;

// The imported flag is read from m_entry because the parameter has already been moved from. This
// relies on m_entry being declared before m_imported, since members are initialised in declaration
// order. The context is held by reference and must outlive the page.
PlaybookReadPage::PlaybookReadPage(
    const PageContext &context, QString tag, std::optional<PlaybookLibraryEntry> entry, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_tag(std::move(tag))
    , m_entry(std::move(entry))
    , m_imported(m_entry && m_entry->imported)
{
    setObjectName(QStringLiteral("playbookReadPage"));
    DetailPage<LibraryPlaybookDetail>::Spec spec;
    spec.subject = QStringLiteral("this playbook");
    // Captures the client and a copy of the tag instead of the page, so a running fetch does not
    // reach into the page's members.
    spec.fetch = [client = &m_context.http, tag = m_tag] { return fetchDetail(client, tag); };
    spec.title = [entryTitle = m_entry ? m_entry->title : QString()](
                     const LibraryPlaybookDetail *detail) { return titleFor(detail, entryTitle); };
    spec.onBack = [this] { back(); };
    // A playbook that is not there reads the same as one that did not load.
    const PageFailureWords failure { QStringLiteral("Couldn't load this playbook. Try again."), QString(), {}, {} };
    spec.failure = failure;
    spec.notFound = failure;
    spec.pullToRefresh = true;
    spec.skeleton = [] {
        auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
        column->addWidget(new SkeletonColumn({ { SkeletonBar::Width::Fixed, 90, 22, 0 } }));
        column->addWidget(playbookpieces::skeletonCard());
        return padded(holder);
    };
    spec.sections = [this](const LibraryPlaybookDetail &detail) { return sections(detail); };
    m_view = new DetailPage<LibraryPlaybookDetail>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
}

// Blank titles count as missing. With no detail yet and an entry title of " Cold calls ", the
// result is "Cold calls"; once a detail with a title of its own is there, that one wins.
QString PlaybookReadPage::titleFor(const LibraryPlaybookDetail *detail, const QString &entryTitle)
{
    if (detail && !detail->title.trimmed().isEmpty())
        return detail->title.trimmed();
    if (!entryTitle.trimmed().isEmpty())
        return entryTitle.trimmed();
    return QStringLiteral("Playbook");
}

QString PlaybookReadPage::title() const
{
    return titleFor(m_view->record(), m_entry ? m_entry->title : QString());
}

// Without a library entry the label is "Other", as the line of work is taken from the entry and
// not from the fetched detail.
QString PlaybookReadPage::verticalLabel() const
{
    return playbookpieces::verticalLabel(m_entry ? m_entry->vertical : QString());
}

QList<KeyedColumn::Entry> PlaybookReadPage::sections(const LibraryPlaybookDetail &detail) const
{
    auto *self = const_cast<PlaybookReadPage *>(this);
    // The two digits after the content are imported, then importing: "00" at rest, "01" while
    // adding, "10" once added. Without them a change of flag would leave the fingerprint as it
    // was, although the add control has to look different.
    const QByteArray print
        = (detail.content + u'\n' + (m_imported ? u'1' : u'0') + (m_importing ? u'1' : u'0')).toUtf8();
    // The builder keeps its own copy of the detail, since it can run after the reference passed in
    // here is gone.
    return { { QStringLiteral("content"), print, [self, shown = detail](QWidget *) { return self->body(shown); },
        {} } };
}

QWidget *PlaybookReadPage::body(const LibraryPlaybookDetail &detail)
{
    auto [holder, column] = kit::columnBox(QStringLiteral("playbookReadContent"), { 0, 0, 0, 0 }, 20);
    auto *top = new QHBoxLayout;
    auto *vertical = new ElegantToneChip(verticalLabel(), ElegantTone::Neutral);
    vertical->setObjectName(QStringLiteral("readVertical"));
    top->addWidget(vertical, 0, Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(addAffordance(), 0, Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(new PlaybookChaptersView(detail.content));
    return padded(holder);
}

// Imported is tested first and gives the chip. Otherwise there is a button, which gets its label
// and press handler when no import is running.
QWidget *PlaybookReadPage::addAffordance()
{
    if (m_imported)
        return playbookpieces::addedChip();
    auto *add = new PrimaryButton(m_importing ? QString() : QStringLiteral("Add to my playbooks"));
    add->setObjectName(QStringLiteral("readAdd"));
    if (m_importing) {
        // Keeps the button's width while the ring turns in it.
        add->setWidth(196);
        auto *ring = new CircularLoader(add, 18, 2, QColor(Qt::white));
        // Centres the ring across the button: (196 - 18) / 2 = 89.
        ring->move(89, 13);
    } else
        add->setOnPressed([this] { detachTask(importPlaybook(), this, "adding a library playbook"); });
    return add;
}

QCoro::Task<void> PlaybookReadPage::importPlaybook()
{
    // The flag is set before the first suspension, so a second call made while the request runs
    // ends here instead of sending another.
    if (m_imported || m_importing)
        co_return;
    m_importing = true;
    frame()->refresh();
    // The page can be destroyed while the request is awaited. The pointer then turns null, and the
    // check after the await stops the code before it touches members.
    QPointer<PlaybookReadPage> self(this);
    bool added = true;
    try {
        NoteRepository repository(m_context.http);
        co_await repository.importPlaybook(m_tag);
    } catch (...) {
        added = false;
    }
    if (!self)
        co_return;
    m_importing = false;
    // A failure writes false, which loses nothing because the guard at the top let the call
    // through with the flag false. The button then returns and can be pressed again.
    m_imported = added;
    frame()->refresh();
    if (added)
        m_context.toast(ToastVariant::Success, QStringLiteral("Added to your playbooks."));
    else
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't add this playbook. Please try again."));
}

// Does nothing without a navigator. The flag is also true for a playbook that was already the
// user's when the page opened, not just for one added here.
void PlaybookReadPage::back()
{
    if (!m_context.navigator)
        return;
    // Opened by its address alone there is nothing beneath: the library.
    if (m_context.navigator->canPop())
        m_context.navigator->popWith(m_imported);
    else
        m_context.navigator->go(QStringLiteral("/profile/playbooks/library"));
}
