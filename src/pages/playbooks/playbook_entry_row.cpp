// The entry rows of the playbooks page: the text or its chapters, the
// validity of a temporary one, its chips, the "More" menu, and the editor
// that opens in place.
#include "pages/playbooks/playbook_chapters_view.h"
#include "pages/playbooks/playbook_pieces.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
namespace playbook_row {

enum class RowAction { Edit, Delete };

// Indexed by the month less one, as QDate counts from 1: March is kMonths[2].
constexpr const char *kMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

struct PlatformName
{
    const char *word;
    const char *label;
};

constexpr PlatformName kPlatforms[] = {
    { "linkedin", "LinkedIn" },
    { "instagram", "Instagram" },
    { "twitter", "Twitter" },
    { "facebook", "Facebook" },
    { "youtube", "YouTube" },
    { "reddit", "Reddit" },
    { "tiktok", "TikTok" },
    { "threads", "Threads" },
    { "whatsapp", "WhatsApp" },
    { "pinterest", "Pinterest" },
    { "snapchat", "Snapchat" },
    { "news", "News" },
};

QWidget *chipLine(const QStringList &labels, const QString &name)
{
    auto *line = new QWidget;
    line->setObjectName(name);
    auto *flow = new FlowLayout(line);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &label : labels)
        flow->addWidget(new ElegantToneChip(label, ElegantTone::Neutral));
    return line;
}

} // namespace playbook_row
} // namespace

using namespace playbook_row;

// The match is exact and minds case: "tiktok" gives "TikTok", and a word outside the table comes
// back unchanged, so a new platform still gets a chip.
QString PlaybooksSetupPage::platformLabel(const QString &word)
{
    for (const PlatformName &platform : kPlatforms)
        if (word == QLatin1String(platform.word))
            return QString::fromLatin1(platform.label);
    return word;
}

QString PlaybooksSetupPage::subjectLabel(const PlaybookNoteEntry &entry)
{
    // A missing name and a blank one are treated alike.
    const QString name = entry.subjectName.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("Linked to a person or topic") : name;
}

QString PlaybooksSetupPage::formatDate(const QDateTime &date)
{
    // The day is read in the time zone the value carries; nothing is converted here.
    const QDate day = date.date();
    return QString::number(day.day()) + u' ' + QString::fromLatin1(kMonths[day.month() - 1]) + u' '
        + QString::number(day.year());
}

// Either end may be open: a start of 3 March 2025 alone gives "Valid from 3 Mar 2025". With
// neither, the empty string tells entryRow to leave the line out.
QString PlaybooksSetupPage::validityLine(const std::optional<QDateTime> &from, const std::optional<QDateTime> &until)
{
    if (from && until)
        return QStringLiteral("Valid from ") + formatDate(*from) + QStringLiteral(" until ") + formatDate(*until);
    if (from)
        return QStringLiteral("Valid from ") + formatDate(*from);
    if (until)
        return QStringLiteral("Valid until ") + formatDate(*until);
    return {};
}

QWidget *PlaybooksSetupPage::entryRow(const PlaybookNoteEntry &entry)
{
    // An unset m_editingId equals no id, so without an open editor each row takes the reading
    // form.
    const bool editing = m_editingId == entry.note.id;
    auto [row, line] = kit::rowBox(QStringLiteral("playbookEntry:") + entry.note.id, { 16, 12, 8, 12 }, 8);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    line->addLayout(column, 1);
    if (editing) {
        column->addWidget(editField(entry));
        // The editor stands in for the text, the chips and the menu alike.
        return row;
    }
    if (PlaybookChaptersView::hasChapters(entry.note.content)) {
        // The chapters open and close on their own; "Edit" opens the editor.
        column->addWidget(new PlaybookChaptersView(entry.note.content));
    } else {
        const QString content = entry.note.content.trimmed();
        // The tap comes long after this call, so the closure holds a copy of the id and not the
        // entry reference. startEditing looks the entry up again.
        auto *tap = new TapArea([this, id = entry.note.id] { startEditing(id); });
        tap->setObjectName(QStringLiteral("playbookText"));
        tap->setCursor(Qt::IBeamCursor);
        auto *tapLayout = new QVBoxLayout(tap);
        tapLayout->setContentsMargins(0, 0, 0, 0);
        // Blank content still gets a visible text, which leaves something to tap to start writing.
        auto *text = kit::text(TextRole::BodyMedium, content.isEmpty() ? QStringLiteral("(no content)") : content);
        text->setObjectName(QStringLiteral("playbookContent"));
        text->setWordWrap(true);
        tapLayout->addWidget(text);
        column->addWidget(tap);
    }
    if (entry.isTemporary()) {
        if (const QString validity = validityLine(entry.from, entry.until); !validity.isEmpty()) {
            auto *valid = kit::text(TextRole::LabelSmall, validity);
            valid->setObjectName(QStringLiteral("playbookValidity"));
            column->addWidget(valid);
        }
    }
    if (const QStringList platforms = entry.platforms(); !platforms.isEmpty()) {
        QStringList labels;
        for (const QString &platform : platforms)
            labels.append(platformLabel(platform));
        column->addWidget(chipLine(labels, QStringLiteral("playbookPlatforms")));
    }
    if (entry.subjectId)
        column->addWidget(chipLine({ subjectLabel(entry) }, QStringLiteral("playbookSubject")));
    // Made with an empty handler and given the real one below, because that handler needs the
    // button itself as the menu's anchor. The cast relies on glyphButton returning a TapArea.
    auto *more = static_cast<TapArea *>(
        playbookpieces::glyphButton(playbookglyph::kMore, QStringLiteral("More"), QStringLiteral("playbookMore"), {}));
    more->setOnTap([this, more, id = entry.note.id] { openMenu(more, id); });
    line->addWidget(more, 0, Qt::AlignTop);
    return row;
}

// Draws the editor in one of two forms, chosen by m_savingId. While this entry is being saved the
// field is disabled, and neither Cancel nor Save has a handler.
QWidget *PlaybooksSetupPage::editField(const PlaybookNoteEntry &entry)
{
    const bool saving = m_savingId == entry.note.id;
    auto [holder, column] = kit::columnBox(QStringLiteral("playbookEditor"), { 0, 0, 0, 0 }, 8);
    ElegantTextFieldOptions options;
    options.hint = QStringLiteral("Keep it short and durable.");
    options.minLines = 2;
    options.maxLines = 12;
    options.autofocus = true;
    options.enabled = !saving;
    auto *field = new ElegantTextField(options);
    field->setObjectName(QStringLiteral("playbookEditText"));
    // Filled before textChanged is connected, so setting the text does not write back into the
    // buffer.
    field->setText(m_editText);
    // The buffer is the page's, so a section drawn again keeps what was typed.
    connect(field, &ElegantTextField::textChanged, this, [this, id = entry.note.id](const QString &text) {
        // There is one buffer for the whole page. A field whose entry is no longer the edited one
        // must not overwrite the text of the entry that is.
        if (m_editingId == id)
            m_editText = text;
    });
    column->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new TextActionButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("playbookCancel"));
    if (!saving)
        cancel->setOnPressed([this] { cancelEditing(); });
    buttons->addWidget(cancel);
    auto *save = new PrimaryButton(saving ? QString() : QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("playbookSave"));
    if (saving) {
        auto *ring = new CircularLoader(save, 18, 2, QColor(Qt::white));
        // The ring is a child of the button outside any layout, so it is placed by hand.
        ring->move(24, 13);
    } else
        save->setOnPressed([this, id = entry.note.id] { detachTask(saveEdit(id), this, "saving a playbook"); });
    buttons->addWidget(save);
    column->addLayout(buttons);
    return holder;
}

void PlaybooksSetupPage::openMenu(QWidget *anchor, const QString &noteId)
{
    // The choice arrives later, when the page may be gone; the pointer is then null and the choice
    // is dropped.
    QPointer<PlaybooksSetupPage> self(this);
    showElegantPopup<RowAction>(anchor,
        { { .value = RowAction::Edit, .label = QStringLiteral("Edit"), .icon = playbookglyph::kEdit },
            { .value = RowAction::Delete,
                .label = QStringLiteral("Remove this playbook"),
                .icon = playbookglyph::kTrash,
                .destructive = true } },
        [self, noteId](const RowAction &action) {
            if (!self)
                return;
            if (action == RowAction::Edit)
                self->startEditing(noteId);
            else
                detachTask(self->deleteEntry(noteId), self, "removing a playbook");
        },
        { .align = PopupAlign::end });
}

// One entry is edited at a time, so opening a second one replaces the id and the buffer of the
// first. An id that is no longer in the list changes nothing.
void PlaybooksSetupPage::startEditing(const QString &noteId)
{
    const std::optional<PlaybookNoteEntry> held = entry(noteId);
    if (!held)
        return;
    // Id and buffer are set before the redraw, since entryRow picks the editor by the one and
    // editField fills it from the other.
    m_editingId = noteId;
    m_editText = held->note.content;
    redraw();
}

void PlaybooksSetupPage::cancelEditing()
{
    m_editingId.reset();
    m_editText.clear();
    redraw();
}

// Sends the buffer as the note's new content. The id is taken by value so that it lives in the
// coroutine across the wait. Failure leaves the editor open with the typed text; success puts the
// returned note into the list.
QCoro::Task<void> PlaybooksSetupPage::saveEdit(QString noteId)
{
    const std::optional<PlaybookNoteEntry> held = entry(noteId);
    // One save runs at a time for the page, whichever entry it is for, and only for the entry
    // still being edited.
    if (!held || m_savingId || m_editingId != noteId)
        co_return;
    const QString text = m_editText.trimmed();
    // Both sides are trimmed, so " Be brief " against "Be brief" counts as no change and sends
    // nothing. An emptied field closes the editor too and leaves the stored text alone.
    if (text.isEmpty() || text == held->note.content.trimmed()) {
        cancelEditing();
        co_return;
    }
    // Set before the wait, so a second call in the meantime turns back at the check above.
    m_savingId = noteId;
    redraw();
    QPointer<PlaybooksSetupPage> self(this);
    NoteRepository repository(m_context.http);
    // Title, tags and privacy go back as they were held; only the content is new.
    const std::optional<Note> saved
        = co_await repository.updateNote(noteId, held->note.title, text, held->note.tags, held->note.isPrivate);
    // The page can be destroyed during the wait, so no member is touched before this check.
    if (!self)
        co_return;
    m_savingId.reset();
    if (!saved) {
        // m_editingId and m_editText are still set, so the editor returns with its text and a
        // working Save.
        redraw();
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not save the playbook. Try again."));
        co_return;
    }
    // Read after the wait, so that changes made to the list meanwhile are kept. Only the note is
    // swapped; the entry's dates and subject stay.
    Entries entries = m_notes->value().value_or(Entries {});
    for (PlaybookNoteEntry &shown : entries)
        if (shown.note.id == noteId)
            shown.note = *saved;
    // Another entry the user opened meanwhile keeps its editor and its text.
    if (m_editingId == noteId) {
        m_editingId.reset();
        m_editText.clear();
    }
    replaceEntries(std::move(entries));
    redraw();
    m_context.toast(ToastVariant::Success, QStringLiteral("Playbook updated."));
}

QCoro::Task<void> PlaybooksSetupPage::deleteEntry(QString noteId)
{
    QPointer<PlaybooksSetupPage> self(this);
    const QString titleText = QStringLiteral("Remove this playbook?");
    const QString body = QStringLiteral("I won't honor this anymore. You can teach me again later.");
    const QString confirmLabel = QStringLiteral("Remove");
    if (!co_await confirmDestructive(this, titleText, body, confirmLabel))
        co_return;
    NoteRepository repository(m_context.http);
    const bool removed = co_await repository.deleteNote(noteId);
    // The answer may come after the page has gone; nothing of it is used before this.
    if (!self)
        co_return;
    if (!removed) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not remove the playbook. Try again."));
        co_return;
    }
    // Taken from the current list and filtered by id, not by a position remembered from before the
    // request.
    Entries entries = m_notes->value().value_or(Entries {});
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    entries.removeIf([&noteId](const PlaybookNoteEntry &shown) { return shown.note.id == noteId; });
    // The editor may be open on the very entry that was removed; its id and text must not outlive
    // it. An editor on another entry is left alone.
    if (m_editingId == noteId) {
        m_editingId.reset();
        m_editText.clear();
    }
    replaceEntries(std::move(entries));
    redraw();
    m_context.toast(ToastVariant::Success, QStringLiteral("Playbook removed."));
}
