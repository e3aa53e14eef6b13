/*
 * Shows one note, edits its content in place and creates, saves or deletes it through the note
 * service. The id "new" opens the editor at once; any other id opens the view, whose sections
 * callback copies the loaded note into m_note. Editing, saving and the screen context all read
 * that copy. startEditing() hides the view behind a form, save() asks for details when there is no
 * title, and a queued step then either opens the created note or returns to the view. Coroutines
 * recheck a guarded pointer after each wait, because the page may be destroyed meanwhile.
 */
#include "pages/notes/note_detail_page.h"

#include "services/navigator.h"
#include "services/note_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "utils/user_facing_error.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLocale>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

// The service answers none for a missing note and a failed read alike.
class NoteNotLoaded : public UserFacingError
{
public:
    // Thrown by fetchNote() so that an absent note reaches the detail page as a failed load with a
    // message to show, not as an empty note.
    NoteNotLoaded()
        : UserFacingError(QStringLiteral("NoteNotLoaded"), QStringLiteral("Note not found"))
    { }
};

QCoro::Task<Note> fetchNote(DioClient *http, QString id)
{
    // The service is a local of the coroutine and the id was passed by value, so both outlast the
    // wait. Only the client behind the pointer must be kept alive by the caller.
    NoteService notes(*http);
    QCoro::Task<std::optional<Note>> reading = notes.getNote(std::move(id));
    const std::optional<Note> note = co_await std::move(reading);
    if (!note)
        throw NoteNotLoaded();
    co_return *note;
}

QWidget *noteCard(const Note &note, const QDateTime &now)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("noteView"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(8);
    column->addWidget(
        kit::text(TextRole::HeadlineSmall, note.isPrivate ? note.title + QStringLiteral(" 🔒") : note.title, {}, 700));
    column->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("Created ") + note.formattedCreatedAt(now.toUTC()),
        [] { return AppTheme::txtSecondary(); }));
    // Without tags the row is left out entirely, so the column gets no empty line with its
    // spacing.
    if (!note.tags.isEmpty()) {
        auto *tags = new QHBoxLayout;
        for (const QString &tag : note.tags)
            tags->addWidget(new ElegantToneChip(tag, ElegantTone::Neutral, false));
        tags->addStretch(1);
        column->addLayout(tags);
    }
    auto *content = kit::text(TextRole::BodyLarge, note.content);
    content->setObjectName(QStringLiteral("noteContent"));
    content->setWordWrap(true);
    column->addWidget(content);
    return card;
}

} // namespace

// The context is kept by reference, not copied, so it must outlive the page.
NoteDetailPage::NoteDetailPage(const PageContext &context, QString id, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
{
    setObjectName(QStringLiteral("noteDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (isNew())
        startEditing();
    else
        showView();
    if (m_context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("notes.detail");
        // Reads m_note each time it is called, so it reports nothing until a note has been loaded
        // or saved and follows later saves without being registered again.
        config.serialize = [this]() -> std::optional<QJsonObject> {
            if (m_note)
                return serialize(*m_note);
            return std::nullopt;
        };
        // An id that cannot be made into a path segment gives an empty location here.
        m_screenContext = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/notes"), m_id).value_or(QString()));
    }
}

// Defined here because the header only forward-declares SingleEntityScreenContext, and unique_ptr
// needs the complete type to delete it.
NoteDetailPage::~NoteDetailPage() = default;

QJsonObject NoteDetailPage::serialize(const Note &note)
{
    QJsonObject map { { QStringLiteral("id"), note.id }, { QStringLiteral("title"), note.title } };
    // Tags and preview are left out when there is nothing in them, while id, title and isPrivate
    // are always written.
    if (!note.tags.isEmpty())
        map.insert(QStringLiteral("tags"), QJsonArray::fromStringList(note.tags));
    map.insert(QStringLiteral("isPrivate"), note.isPrivate);
    if (!note.content.trimmed().isEmpty())
        map.insert(QStringLiteral("contentPreview"), note.contentPreview());
    return map;
}

QString NoteDetailPage::defaultTitle(const QDateTime &now)
{
    // The day is taken in local time, but the number does not depend on the time zone. It is whole
    // seconds with the remainder dropped: 1999 ms gives 1.
    return QStringLiteral("Untitled - ")
        + QLocale(QLocale::English).toString(now.toLocalTime().date(), QStringLiteral("MM-dd-yy"))
        + QStringLiteral(" - ") + QString::number(now.toMSecsSinceEpoch() / 1000);
}

// Order and duplicates are kept: "work, ,ideas,work" gives work, ideas, work. Empty text gives no
// tags.
QStringList NoteDetailPage::tagsFrom(const QString &text)
{
    QStringList tags;
    for (const QString &part : text.split(u','))
        if (!part.trimmed().isEmpty())
            tags.append(part.trimmed());
    return tags;
}

void NoteDetailPage::showView()
{
    DetailPage<Note>::Spec spec;
    // The id and client are copied into locals so that the fetch closure does not capture the
    // page.
    const QString id = m_id;
    DioClient *http = &m_context.http;
    spec.subject = QStringLiteral("your note");
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [id, http] { return fetchNote(http, id); };
    // The note is null while none is loaded, hence the plain "Note".
    spec.title = [](const Note *note) { return note ? note->title : QStringLiteral("Note"); };
    spec.onBack = [this] { leave(); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const Note &note) -> QList<KeyedColumn::Entry> {
        // This copy is what enables the rest of the page: until it is set, startEditing() refuses
        // an existing note and the screen context has nothing to report.
        m_note = note;
        // The note's JSON is the fingerprint, so a change in any field it writes counts as a
        // changed card, even one the card does not draw.
        return { { QStringLiteral("note"), ordered_json::writeOrderedJson(note.toJson()),
            // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [note, now = m_context.now()](QWidget *) { return noteCard(note, now); }, {} } };
    };
    // Edit and Delete only over a loaded note.
    auto *edit
        = kit::action(this, QStringLiteral("Edit"), QStringLiteral("editNoteAction"), [this] { startEditing(); });
    edit->setIcon(themedIcon(QStringLiteral("assets/icons/lucide/square-pen.svg"), &AppTheme::txtPrimary));
    // The callback cannot await, so the coroutine's task is handed to detachTask. The "this->" is
    // needed because the local variable of the same name hides the method, even within its own
    // initializer.
    auto *remove = kit::action(this, QStringLiteral("Delete"), QStringLiteral("deleteNoteAction"),
        [this] { detachTask(this->remove(), this, "deleting a note"); });
    remove->setIcon(themedIcon(QStringLiteral("assets/icons/lucide/trash-2.svg"), &AppTheme::error));
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [edit, remove](const Note &) { return QList<QAction *> { edit, remove }; };
    m_view = new DetailPage<Note>(m_context, spec);
    layout()->addWidget(m_view);
}

void NoteDetailPage::startEditing()
{
    // The title and the initial text below come from m_note, so an existing note must have been
    // loaded. A new one has no m_note and starts with an empty form.
    if (!isNew() && !m_note)
        return;
    FormPage::Spec spec;
    spec.title = isNew() ? QStringLiteral("New Note") : m_note->title;
    FormPageField content;
    content.key = QStringLiteral("content");
    content.hint = QStringLiteral("Start writing...");
    content.lines = 14;
    content.autofocus = true;
    // Blanks at the ends of a note are no change worth asking about.
    content.trimmedCompare = true;
    // The field's key, this lookup, spec.initial and the lookup in save() must all use the same
    // "content" name.
    content.read = [](const QJsonObject &record) { return record.value(QStringLiteral("content")).toString(); };
    spec.fields = { content };
    if (m_note)
        spec.initial = QJsonObject { { QStringLiteral("content"), m_note->content } };
    spec.submitLabel = QStringLiteral("Save note");
    spec.leaveQuestion = QStringLiteral("Do you want to save your note before leaving?");
    spec.submit = [this](FormPage::Values values) { return save(std::move(values)); };
    spec.onBack = [this] { leave(); };
    // A non-null m_editor is also what isEditing() reports.
    m_editor = new FormPage(m_context, spec);
    // The view stays for after the save, which hands it the saved note.
    if (m_view)
        m_view->hide();
    layout()->addWidget(m_editor);
}

// Gives a default FormOutcome when the text is blank, the details are refused, the service returns
// no note or the page has gone, and a true one once the saved note is in m_note.
QCoro::Task<FormOutcome> NoteDetailPage::save(FormPage::Values values)
{
    // The trimmed text is what gets stored, so blanks at either end are dropped and a note of
    // spaces counts as empty.
    const QString content = values.value(QStringLiteral("content")).trimmed();
    if (content.isEmpty()) {
        m_context.toast(ToastVariant::Warning, QStringLiteral("Please enter some content"));
        co_return FormOutcome {};
    }
    QPointer<NoteDetailPage> self(this);
    Details details;
    // A note that already has a title keeps its title, tags and private flag without the dialog;
    // only new or untitled notes go through askDetails().
    if (!isNew() && m_note && !m_note->title.isEmpty()) {
        details = { m_note->title, m_note->tags, m_note->isPrivate };
    } else {
        const std::optional<Details> asked = co_await askDetails();
        // The page is tested before anything else, since members such as m_context must not be
        // touched after it has been destroyed.
        if (!self || !asked)
            co_return FormOutcome {};
        details = *asked;
    }
    NoteService notes(m_context.http);
    // Two awaits, not one in each arm of a conditional: the compiler keeps
    // the temporaries of such an expression wrongly across the suspension.
    std::optional<Note> saved;
    if (isNew())
        saved = co_await notes.createNote(details.title, content, details.tags, details.isPrivate);
    else
        saved = co_await notes.updateNote(m_id, details.title, content, details.tags, details.isPrivate);
    if (!self)
        co_return FormOutcome {};
    if (!saved) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to save note"));
        co_return FormOutcome {};
    }
    m_context.toast(ToastVariant::Success, isNew() ? QStringLiteral("Note created") : QStringLiteral("Note saved"));
    // Set before the queued steps below, which read it. m_id does not change, so isNew() still
    // holds after a note has been created.
    m_note = saved;
    if (isNew()) {
        if (const std::optional<QString> location = pathsegment::location(QStringLiteral("/notes"), saved->id);
            location && m_context.navigator) {
            // After this submit has let go of the form: the page is replaced.
            QPointer<NoteDetailPage> page(this);
            // Captured by value below: the closure stores its own string, although this is a
            // reference to a local that is gone by the time it runs.
            const QString &target = *location;
            QMetaObject::invokeMethod(
                this,
                // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [page, target] {
                    if (page && page->m_context.navigator)
                        page->m_context.navigator->go(target);
                },
                Qt::QueuedConnection);
        }
        co_return FormOutcome { true, std::nullopt };
    }
    // Queued because the form is still running this submit; removing it here would take it away
    // before the outcome reaches it.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            if (self->m_editor) {
                self->m_editor->hide();
                self->m_editor->deleteLater();
                // Cleared by hand because deleteLater() only deletes once control is back in the
                // event loop, and isEditing() should turn false now.
                self->m_editor = nullptr;
            }
            if (!self->m_view)
                self->showView();
            // The saved note goes in before the view is shown, so the old text does not reappear
            // first.
            self->m_view->resource()->setValue(*self->m_note);
            self->m_view->show();
        },
        Qt::QueuedConnection);
    co_return FormOutcome { true, std::nullopt };
}

// Only collects the details and stores nothing. Gives none when the dialog ends without "Save
// Note" or the page goes away while it is open.
QCoro::Task<std::optional<NoteDetailPage::Details>> NoteDetailPage::askDetails()
{
    auto *panel = new ElegantCard;
    panel->setObjectName(QStringLiteral("noteDetailsDialog"));
    QVBoxLayout *column = panel->contentLayout();
    column->setSpacing(12);
    column->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Note Details")));
    ElegantTextFieldOptions titleOptions;
    titleOptions.label = QStringLiteral("Title");
    titleOptions.hint = QStringLiteral("Enter note title");
    titleOptions.autofocus = true;
    auto *title = new ElegantTextField(titleOptions);
    title->setObjectName(QStringLiteral("noteTitleField"));
    title->setText(m_note && !m_note->title.isEmpty() ? m_note->title : defaultTitle(m_context.now()));
    column->addWidget(title);
    ElegantTextFieldOptions tagOptions;
    tagOptions.label = QStringLiteral("Tags (comma separated)");
    tagOptions.hint = QStringLiteral("work, ideas, important");
    auto *tags = new ElegantTextField(tagOptions);
    tags->setObjectName(QStringLiteral("noteTagsField"));
    // Joined with commas so that tagsFrom() can split it again: work and ideas become "work,
    // ideas" and come back as the same two tags.
    tags->setText(m_note ? m_note->tags.join(QStringLiteral(", ")) : QString());
    column->addWidget(tags);
    auto *isPrivate = new QCheckBox(QStringLiteral("Private note"));
    isPrivate->setObjectName(QStringLiteral("notePrivateSwitch"));
    isPrivate->setChecked(m_note && m_note->isPrivate);
    column->addWidget(isPrivate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Cancel closes without a value and "Save Note" with true; the check after the wait relies on
    // that difference.
    auto *cancel = new TextActionButton(QStringLiteral("Cancel"), [panel] { closeModal(panel); });
    cancel->setObjectName(QStringLiteral("noteDetailsCancel"));
    buttons->addWidget(cancel);
    auto *confirm = new PrimaryButton(QStringLiteral("Save Note"), [panel] { closeModal(panel, QVariant(true)); });
    confirm->setObjectName(QStringLiteral("noteDetailsSave"));
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    QPointer<ModalOverlay> overlay = m_context.modals.open(this, panel);
    QPointer<QWidget> fields(panel);
    // Read before the overlay lets go of its panel.
    QString titleText;
    QString tagsText;
    bool privateFlag = false;
    QObject::connect(
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        overlay, &ModalOverlay::finished, panel, [&, title, tags, isPrivate](const std::optional<QVariant> &) {
            // Runs for Cancel too, but the values are then discarded. They are kept in locals
            // because the fields may be gone when the coroutine resumes.
            titleText = title->text();
            tagsText = tags->text();
            privateFlag = isPrivate->isChecked();
        });
    QPointer<NoteDetailPage> self(this);
    const std::optional<QVariant> answer = co_await ModalHost::result(overlay);
    if (!self || !answer || !answer->toBool())
        co_return std::nullopt;
    // A title cleared to blanks falls back to a default made at this moment, so its seconds can
    // differ from those first offered.
    const QString chosen = titleText.trimmed();
    co_return Details { chosen.isEmpty() ? defaultTitle(m_context.now()) : chosen, tagsFrom(tagsText), privateFlag };
}

QCoro::Task<void> NoteDetailPage::remove()
{
    QPointer<NoteDetailPage> self(this);
    ElegantConfirmOptions confirm;
    confirm.title = QStringLiteral("Delete Note");
    confirm.body = QStringLiteral("Are you sure you want to delete this note? This action cannot be undone.");
    confirm.confirmLabel = QStringLiteral("Delete");
    const std::optional<bool> agreed = co_await showElegantConfirm(this, confirm);
    // An optional without a value also compares unequal to true, so a dismissed dialog counts as a
    // refusal just like false.
    if (!self || agreed != true)
        co_return;
    NoteService notes(m_context.http);
    bool deleted = false;
    // A thrown error is treated like a false answer, so both end in the same toast and the page
    // stays open.
    try {
        deleted = co_await notes.deleteNote(m_id);
    } catch (...) {
        deleted = false;
    }
    // Checked before the toast because m_context is a member of a page that may have been
    // destroyed during the request.
    if (!self)
        co_return;
    if (!deleted) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to delete note"));
        co_return;
    }
    m_context.toast(ToastVariant::Success, QStringLiteral("Note deleted"));
    if (m_context.navigator)
        m_context.navigator->go(QStringLiteral("/notes"));
}

// Back from the view and back from the editor both come here, so leaving the editor leaves the
// whole page instead of returning to the view.
void NoteDetailPage::leave()
{
    pagehost::goBack(m_context, QStringLiteral("/notes"));
}
