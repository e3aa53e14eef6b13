/*
 * Builds the notes list by giving ListPage<Note> two bundles of callbacks: spec() covers texts,
 * the empty state and the bulk delete, and rows() covers reading, identifying and drawing a note.
 * Requests run in two free coroutines that keep their NoteService in their own frame until the
 * reply is there. The callbacks hold a page pointer and look up m_context when they are called,
 * because they are made before the base class exists. When the refresh bus's notes counter moves,
 * the list is read again.
 */
#include "pages/notes/notes_page.h"

#include "state/entity_refresh_bus.h"
#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/tinted_svg.h"
#include "utils/iso8601.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/list_page_composer.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

// Takes the ids by value, so the coroutine's frame owns them while the request runs. The client is
// a plain pointer and must outlive that request.
QCoro::Task<QString> deleteNotes(DioClient *http, QStringList ids)
{
    NoteService notes(*http);
    QCoro::Task<QJsonObject> sending = notes.performBulkAction(std::move(ids));
    const QJsonObject reply = co_await std::move(sending);
    // A missing or non-text "message" reads as an empty string, so a reply of {} ends as "Notes
    // deleted".
    const QString message = reply.value(QStringLiteral("message")).toString();
    co_return message.isEmpty() ? QStringLiteral("Notes deleted") : message;
}

// Hands back the raw JSON; rows() pairs it with Note::fromJson for the reading. The search text is
// a copy, so the caller's query may go away while the request is pending.
QCoro::Task<QJsonValue> fetchNotesReply(DioClient *http, PaginationParams params, QString search)
{
    NoteService notes(*http);
    QCoro::Task<QJsonValue> reading = notes.getNotesReply(params, std::move(search));
    QJsonValue reply = co_await std::move(reading);
    co_return reply;
}

QWidget *emptyNotes(const ListQuery &query, const PageContext &context)
{
    // A search without matches gets a hint and no button; the "Create Note" button belongs to the
    // state where nothing was searched for.
    if (!query.search.isEmpty())
        return new ElegantEmptyState(
            U'○', QStringLiteral("No notes found"), QStringLiteral("Try adjusting your search terms"));
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ElegantEmptyState(
        U'○', QStringLiteral("No notes yet"), QStringLiteral("Tap the + button to create your first note")));
    // The button keeps a reference to the context, not a copy, so the context must live as long as
    // the button. spec() passes the page's own m_context for this reason.
    auto *create = new PrimaryButton(QStringLiteral("Create Note"), [&context] {
        if (context.navigator)
            context.navigator->push(QStringLiteral("/notes/new"));
    });
    create->setObjectName(QStringLiteral("createNoteButton"));
    column->addWidget(create, 0, Qt::AlignHCenter);
    return holder;
}

} // namespace

// spec(this) and rows(this) run before ListPage<Note> is constructed. They may store the page
// pointer in callbacks but must not read the page's members themselves.
NotesPage::NotesPage(const PageContext &context, QWidget *parent)
    : ListPage<Note>(context, spec(this), rows(this), parent)
{
    setObjectName(QStringLiteral("notesPage"));
    auto *create = kit::action(this, QStringLiteral("New note"), QStringLiteral("newNoteAction"), [this] {
        if (m_context.navigator)
            m_context.navigator->push(QStringLiteral("/notes/new"));
    });
    create->setIcon(themedIcon(QStringLiteral("assets/icons/lucide/plus.svg"), &AppTheme::txtPrimary));
    setActions({ create });
    // The bus's notes counter is part of the list's identity: a new value
    // starts the list again.
    m_reloadCounter = context.refreshBus.notes();
    // Each signal is checked against the remembered counter: if it still stands at 3, nothing
    // happens; if it went to 4, the 4 is stored before reload() runs, so a further signal with the
    // same 4 does not start the list again.
    connect(&context.refreshBus, &EntityRefreshBus::changed, this, [this] {
        if (m_reloadCounter == m_context.refreshBus.notes())
            return;
        m_reloadCounter = m_context.refreshBus.notes();
        reload();
    });
    shareRowsWithComposer<Note>(this, m_context.screenContext,
        { QStringLiteral("notes.list"), QStringLiteral("Notes"), QStringLiteral("notes"),
            QStringLiteral("No notes yet."), &NotesPage::summaryOf },
        &NotesPage::serialize, ComposerRows::OnResetAndAppend);
}

QJsonObject NotesPage::serialize(const Note &note)
{
    QJsonObject item { { QStringLiteral("id"), note.id }, { QStringLiteral("title"), note.title } };
    // The key is left out for a note without tags, rather than sent as an empty array.
    if (!note.tags.isEmpty())
        item.insert(QStringLiteral("tags"), QJsonArray::fromStringList(note.tags));
    item.insert(QStringLiteral("updatedAt"), formatIso8601Utc(note.updatedAt));
    return item;
}

QString NotesPage::summaryOf(const QList<QJsonObject> &items)
{
    return items.size() == 1 ? QStringLiteral("1 note") : QString::number(items.size()) + QStringLiteral(" notes");
}

ListPageBase::Spec NotesPage::spec(NotesPage *page)
{
    Spec spec;
    spec.title = QStringLiteral("Notes");
    spec.searchHint = QStringLiteral("Search notes...");
    spec.debounce = std::chrono::milliseconds(350);
    // A pull (a wheel past the top, F5, Ctrl+R) reads the first page again.
    spec.pullToRefresh = true;
    spec.introCard = new PageIntroCard(QStringLiteral("notes"), QStringLiteral("Notes"),
        QStringLiteral("Free-form notes \u2014 things you want me to remember without being a Playbook rule."),
        QStringLiteral("What are your"),
        QStringLiteral("\u201cMet Tomas at the rally, his union has 800 members.\u201d or \u201cDaily egg yield is "
                       "dropping in Shed 3, monitor for a week.\u201d"));
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.empty = [page](const ListQuery &query) { return emptyNotes(query, page->m_context); };
    ListBulkAction remove;
    remove.label = QStringLiteral("Delete");
    remove.icon = themedIcon(QStringLiteral("assets/icons/lucide/trash-2.svg"), &AppTheme::error);
    remove.confirmTitle = QStringLiteral("Delete Notes");
    remove.confirmBody = [](int count) {
        return QStringLiteral("Are you sure you want to delete ") + QString::number(count)
            + QStringLiteral(" note(s)? This action cannot be undone.");
    };
    remove.confirmLabel = QStringLiteral("Delete");
    remove.failureTitle = QStringLiteral("Failed to delete notes");
    // A plain lambda that passes its values on to deleteNotes. Were it a coroutine itself, it
    // would read page from the closure object after each suspension, and that closure would have
    // to stay alive; the parameters of deleteNotes live in its own frame.
    remove.run = [page](QStringList ids) { return deleteNotes(&page->m_context.http, std::move(ids)); };
    spec.bulk = remove;
    return spec;
}

// Like spec(), this runs before the base class exists, so page is captured and not read. The
// fingerprint is the note's whole JSON text: a change in a field that toJson() writes gives a new
// fingerprint, while an unchanged note gives the same bytes.
ListPage<Note>::Rows NotesPage::rows(NotesPage *page)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // query is a reference that need not outlast this call; its search text is copied into the
    // coroutine's parameter here.
    rows.fetchReply = [page](PaginationParams params, const ListQuery &query) {
        return fetchNotesReply(&page->m_context.http, params, query.search);
    };
    rows.read = &Note::fromJson;
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Note &note) { return note.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const Note &note) { return ordered_json::writeOrderedJson(note.toJson()); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const Note &note, ListRowState state) { return page->card(note, state); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.detailLocation = [](const Note &note) { return pathsegment::location(QStringLiteral("/notes"), note.id); };
    return rows;
}

// Makes a new card for one note in one selection state. Nothing in it is updated later, so another
// state needs another card.
QWidget *NotesPage::card(const Note &note, ListRowState state) const
{
    auto [body, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
    if (state.selecting) {
        // Two lambdas have two different closure types; wrapping both in std::function gives the
        // conditional a single type. The mark and its colour follow state.selected together.
        auto *mark = kit::text(TextRole::BodyLarge, state.selected ? QStringLiteral("☑") : QStringLiteral("☐"),
            state.selected ? std::function<QColor()>([] { return AppTheme::accent(); })
                           : std::function<QColor()>([] { return AppTheme::txtSecondary(); }));
        mark->setObjectName(QStringLiteral("selectionMark"));
        row->addWidget(mark, 0, Qt::AlignTop);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *title
        = kit::text(TextRole::BodyLarge, note.isPrivate ? note.title + QStringLiteral(" 🔒") : note.title, {}, 600);
    title->setMaxLines(1);
    column->addWidget(title);
    // Content made of blanks and line breaks alone counts as empty, so the card gets no blank
    // preview line.
    if (!note.content.trimmed().isEmpty()) {
        auto *preview = kit::text(TextRole::BodyMedium, note.contentPreview(), [] { return AppTheme::txtSecondary(); });
        preview->setWordWrap(true);
        preview->setMaxLines(2);
        column->addWidget(preview);
    }
    auto *foot = new QHBoxLayout;
    foot->setSpacing(6);
    // mid(0, 3) stops at the end of the list: five tags show the first three, one tag shows one,
    // and none leaves the date alone in the footer.
    for (const QString &tag : note.tags.mid(0, 3))
        foot->addWidget(new ElegantToneChip(tag, ElegantTone::Neutral, false));
    // The stretch takes up the free width and pushes the date to the far edge.
    foot->addStretch(1);
    foot->addWidget(kit::text(TextRole::LabelSmall, note.formattedCreatedAt(m_context.now().toUTC()),
        [] { return AppTheme::txtTertiary(); }));
    column->addLayout(foot);
    row->addLayout(column, 1);

    auto *container = new CleanContainer(body);
    container->setObjectName(QStringLiteral("noteCard"));
    container->setPadding({ 16, 14, 16, 14 });
    // A tenth of the accent's opacity tints the card and leaves the text readable, while the
    // border has the accent at full strength.
    if (state.selected) {
        QColor fill = AppTheme::accent();
        fill.setAlphaF(0.1);
        container->setBackgroundColor(fill);
        container->setBorderColor(AppTheme::accent());
    }
    return container;
}
