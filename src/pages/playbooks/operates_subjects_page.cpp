/*
 * Shows what the user runs as rows grouped by category, with ways to add, rename and remove. The
 * scope view model owns the list: the page rebuilds its entries from available() when the model
 * signals a change, and its own coroutines send requests to the model instead of editing rows. A
 * row's buttons call back into the page, which opens a dialog or awaits the model and then shows a
 * toast. Those callbacks hold the page through a QPointer, because rows and requests may outlast
 * it.
 */
#include "pages/playbooks/operates_subjects_page.h"

#include "pages/playbooks/operates_dialogs.h"
#include "pages/playbooks/playbook_pieces.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/team_cards.h"
#include "utils/detached_task.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {
namespace operates_page {

struct CategoryWords
{
    const char *category;
    const char *singular;
    const char *group;
};

// One line per known category, with the word used in sentences and the heading over its group.
// Categories outside the table fall back to "place" and "PLACES" in the two lookups further down.
constexpr CategoryWords kWords[] = {
    { "REGION", "constituency", "CONSTITUENCIES" },
    { "ORGANIZATION", "branch", "BRANCHES" },
    { "PLACE", "site", "SITES" },
    { "FARM", "farm", "FARMS" },
};

// Looks a category up without regard to case. The result points into the static table, so it stays
// valid and must not be freed; null means the category is unknown.
const CategoryWords *wordsOf(const QString &category)
{
    const QString upper = category.toUpper();
    for (const CategoryWords &words : kWords)
        if (upper == QLatin1String(words.category))
            return &words;
    return nullptr;
}

// One thing the user runs: its name, or a field that renames it in place.
class SubjectRow : public ElegantCard
{
public:
    // The callbacks are handed the subject the row shows then, which a
    // reloaded list may have renamed since the row was built.
    SubjectRow(Subject subject, std::function<void(Subject, QString)> rename, std::function<void(Subject)> remove)
        : m_subject(std::move(subject))
        , m_rename(std::move(rename))
        , m_remove(std::move(remove))
    {
        setObjectName(QStringLiteral("subjectRow:") + m_subject.id);
        setPadding(QMargins(14, 6, 6, 6));
        m_line = new QHBoxLayout;
        m_line->setSpacing(4);
        contentLayout()->addLayout(m_line);
        redraw();
    }

    // The list came again: a new name shows unless the user is editing.
    bool take(const Subject &subject)
    {
        // Compared before m_subject is overwritten on the next line, since afterwards the two
        // names would be equal.
        const bool renamed = subject.name != m_subject.name;
        m_subject = subject;
        // A redraw during editing would replace the field and lose the cursor. The new name is
        // stored all the same, so cancelling the edit shows it.
        if (renamed && !m_editing)
            redraw();
        return true;
    }

    // The text starts from the current name, and the flag is set before redraw(), which picks the
    // field or the label by it.
    void startRename()
    {
        m_editing = true;
        m_text = m_subject.name;
        redraw();
    }

private:
    // Leaves editing first and then reports the text. The row goes back to the old name until a
    // reloaded list brings the new one through take(), so a rename that is refused or fails needs
    // no undoing here.
    void commit(const QString &text)
    {
        m_editing = false;
        redraw();
        m_rename(m_subject, text);
    }

    // Empties the line and fills it for the current mode: a field with Save and Cancel, or the
    // name with Rename and Remove.
    void redraw()
    {
        while (QLayoutItem *item = m_line->takeAt(0)) {
            // redraw() is often called from a button or field on this very line, so deleteLater()
            // keeps that widget alive until its handler has returned.
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        if (m_editing) {
            ElegantTextFieldOptions options;
            options.autofocus = true;
            auto *field = new ElegantTextField(options);
            field->setObjectName(QStringLiteral("renameField"));
            field->setText(m_text);
            // Keeps m_text equal to what is typed, which is what Save commits. It is connected
            // after setText(), so filling the field does not pass through it.
            connect(field, &ElegantTextField::textChanged, this, [this](const QString &text) { m_text = text; });
            field->setOnSubmitted([this](const QString &text) { commit(text); });
            m_line->addWidget(field, 1);
            m_line->addWidget(playbookpieces::glyphButton(
                0xE06C, QStringLiteral("Save"), QStringLiteral("renameSave"), [this] { commit(m_text); }));
            m_line->addWidget(playbookpieces::glyphButton(
                playbookglyph::kClose, QStringLiteral("Cancel"), QStringLiteral("renameCancel"), [this] {
                    m_editing = false;
                    // Drops the typed text and takes the subject's name as it is now, which take()
                    // may have changed during the edit.
                    m_text = m_subject.name;
                    redraw();
                }));
            return;
        }
        auto *name = kit::text(TextRole::BodyMedium, m_subject.name, {}, 500);
        name->setObjectName(QStringLiteral("subjectName"));
        m_line->addWidget(name, 1, Qt::AlignVCenter);
        m_line->addWidget(playbookpieces::glyphButton(playbookglyph::kEdit, QStringLiteral("Rename"),
            QStringLiteral("subjectRename"), [this] { startRename(); }));
        m_line->addWidget(playbookpieces::glyphButton(playbookglyph::kTrash, QStringLiteral("Remove"),
            QStringLiteral("subjectRemove"), [this] { m_remove(m_subject); }));
    }

    Subject m_subject;
    std::function<void(Subject, QString)> m_rename;
    std::function<void(Subject)> m_remove;
    QHBoxLayout *m_line = nullptr;
    bool m_editing = false;
    QString m_text;
};

} // namespace operates_page
} // namespace

using namespace operates_page;

// "farm" gives "farm" and "ORGANIZATION" gives "branch"; an unknown category gives "place".
QString OperatesSubjectsPage::categorySingular(const QString &category)
{
    const CategoryWords *words = wordsOf(category);
    return QString::fromLatin1(words ? words->singular : "place");
}

QString OperatesSubjectsPage::categoryGroupLabel(const QString &category)
{
    const CategoryWords *words = wordsOf(category);
    return QString::fromLatin1(words ? words->group : "PLACES");
}

// Decides in openAddFlow() between the catalogue picker and the plain name dialog.
bool OperatesSubjectsPage::isCanonicalCategory(const QString &category)
{
    return category.toUpper() == QLatin1String("REGION");
}

// Sorts its own copy by lower-cased name, so "beta", "Alpha" becomes "Alpha", "beta". The sort is
// stable: names that differ in case alone keep the order they came in.
QList<Subject> OperatesSubjectsPage::alphabetical(QList<Subject> subjects)
{
    std::stable_sort(subjects.begin(), subjects.end(), [](const Subject &a, const Subject &b) {
        return QString::compare(a.name.toLower(), b.name.toLower(), Qt::CaseSensitive) < 0;
    });
    return subjects;
}

// Groups appear in the order their category is first met, and members keep the input order. From
// sorted A (FARM), B (PLACE), C (FARM) come FARM with A and C, then PLACE with B. The group of the
// alphabetically first subject therefore leads the page.
OperatesSubjectsPage::Groups OperatesSubjectsPage::groupByCategory(const QList<Subject> &sorted)
{
    Groups groups;
    for (const Subject &subject : sorted) {
        auto found = std::find_if(groups.begin(), groups.end(),
            [&subject](const QPair<QString, QList<Subject>> &group) { return group.first == subject.category; });
        if (found == groups.end())
            groups.append({ subject.category, { subject } });
        else
            found->second.append(subject);
    }
    return groups;
}

// Sets up the reload action, the page frame and the one section, then starts the first read. The
// context is kept by reference and has to outlive the page.
OperatesSubjectsPage::OperatesSubjectsPage(const PageContext &context, ScopeContextViewModel &scope, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_scope(&scope)
{
    setObjectName(QStringLiteral("operatesSubjectsPage"));
    m_reload = new QAction(QStringLiteral("Reload"), this);
    m_reload->setObjectName(QStringLiteral("operatesReload"));
    m_reload->setToolTip(QStringLiteral("Reload"));
    // Stays disabled until readFirst() is done, so a manual reload cannot overlap the first read.
    m_reload->setEnabled(false);
    // The list stays as it is until the holder says it changed.
    connect(m_reload, &QAction::triggered, this, [this] { m_page->reload(); });
    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("What you run"); };
    spec.actions = [this] { return QList<QAction *> { m_reload }; };
    spec.padding = { 16, 16, 16, 24 };
    spec.introCard = new PageIntroCard(QStringLiteral("profile.operates-subjects"), QStringLiteral("What you run"),
        QStringLiteral("The things you actually run — your business, your campaign, your branches, your farms. I "
                       "narrow everything I do to whichever one you tell me to focus on."),
        std::nullopt,
        QStringLiteral("a clothing shop in T. Nagar + an online store, OR a poultry farm in Rajahmundry + a "
                       "contract-farming network."));
    m_page = new SectionsPage(context, std::move(spec), this);
    pagehost::fill(this, m_page);

    // The list is the scope holder's: the page reads it through the holder
    // and shows it again whenever the holder says it changed. A failed read
    // leaves the holder's list as it was, so there is no failure to show.
    SectionsPage::Shown subjects;
    subjects.key = QStringLiteral("subjects");
    subjects.state = [this] {
        SectionsPage::ShownState state;
        // readFirst() clears this flag when it ends and readAgain() leaves it alone, so a later
        // reload keeps the rows on screen instead of bringing the placeholders back.
        state.loading = m_firstReadRunning;
        // A scope that is gone counts as empty, matching the rows callback below, which then
        // returns no entries.
        state.empty = !m_scope || m_scope->available().isEmpty();
        return state;
    };
    subjects.reload = [this] { return readAgain(); };
    subjects.skeleton = [] {
        QList<SkeletonBar> bars;
        for (int i = 0; i < 3; ++i)
            bars.append({ SkeletonBar::Width::Column, 0, 64, i < 2 ? 12 : 0 });
        return new SkeletonColumn(bars);
    };
    subjects.empty = [this] {
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("operatesEmpty"));
        holder->setMaximumWidth(480);
        auto *column = new QVBoxLayout(holder);
        column->setSpacing(16);
        auto *text
            = kit::text(TextRole::BodyMedium, QStringLiteral("Tell me what you run and I'll watch each one for you."),
                [] { return AppTheme::txtSecondary(); });
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        QPointer<OperatesSubjectsPage> self(this);
        // No category is passed from the empty page, so openAddFlow() falls back to its default.
        auto *add = new PrimaryButton(QStringLiteral("Add"), [self] {
            if (self)
                detachTask(self->openAddFlow(std::nullopt), self, "adding what the user runs");
        });
        add->setObjectName(QStringLiteral("operatesAdd"));
        column->addWidget(add, 0, Qt::AlignCenter);
        return holder;
    };
    subjects.rows = [this] { return m_scope ? rows(m_scope->available()) : QList<KeyedColumn::Entry> {}; };
    m_page->addShownSection(&scope, &ScopeContextViewModel::changed, std::move(subjects));
    // Started last because a QCoro task runs at once up to its first suspension: if the read ended
    // without suspending, readFirst() would already be using m_reload and m_page with its section.
    detachTask(readFirst(), this, "reading what the user runs");
}

bool OperatesSubjectsPage::isLoading() const
{
    return m_firstReadRunning;
}

PageFrame *OperatesSubjectsPage::frame() const
{
    return m_page->frame();
}

// Ends the loading state whether the read worked or failed. A failure is logged, and the page then
// shows what the holder has, possibly the empty view.
QCoro::Task<void> OperatesSubjectsPage::readFirst()
{
    QPointer<OperatesSubjectsPage> self(this);
    try {
        co_await readAgain();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[OperatesSubjectsPage] load failed: ") + QString::fromUtf8(error.what());
    }
    // The page may have been destroyed during the read, so the members below are touched after
    // this check.
    if (!self)
        co_return;
    m_firstReadRunning = false;
    m_reload->setEnabled(true);
    m_page->refresh();
}

// Also serves as the section's reload. It catches nothing: an error from the holder goes on to
// whoever awaits it, which for the first read is readFirst(). Without a scope it finishes at once.
QCoro::Task<void> OperatesSubjectsPage::readAgain()
{
    if (m_scope)
        co_await m_scope->loadAvailable();
}

// Turns the subjects into keyed entries, per category a heading, its rows and an add button. Farms
// with ids 1 and 2 and a site with id 3, sorted in that order, give label:FARM, row:1, row:2,
// add:FARM, label:PLACE, row:3, add:PLACE. The prefixes keep a subject's id from clashing with a
// category name.
QList<KeyedColumn::Entry> OperatesSubjectsPage::rows(const QList<Subject> &subjects)
{
    QPointer<OperatesSubjectsPage> self(this);
    QList<KeyedColumn::Entry> entries;
    for (const auto &[category, members] : groupByCategory(alphabetical(subjects))) {
        entries.append({ QStringLiteral("label:") + category, categoryGroupLabel(category).toUtf8(),
            [label = categoryGroupLabel(category)](QWidget *) { return makeElegantSectionLabel(label); }, {} });
        for (const Subject &subject : members) {
            // The first function builds the row; the last passes the subject to a row that already
            // exists, so an edit in progress survives a reload. Its static_cast relies on the
            // builder beside it returning a SubjectRow, so the two must change together.
            entries.append({ QStringLiteral("row:") + subject.id, subject.name.toUtf8(),
                [self, subject](QWidget *) -> QWidget * {
                    return new SubjectRow(
                        subject,
                        [self](Subject shown, QString text) {
                            if (self)
                                detachTask(self->renameSubject(std::move(shown), std::move(text)), self,
                                    "renaming what the user runs");
                        },
                        [self](Subject shown) {
                            if (self)
                                detachTask(self->removeSubject(std::move(shown)), self, "removing what the user runs");
                        });
                },
                [subject](QWidget *shown) { return static_cast<SubjectRow *>(shown)->take(subject); } });
        }
        // The category is copied into the lambda because the loop variable refers into the
        // temporary group list, which is gone by the time the button is built or pressed.
        entries.append({ QStringLiteral("add:") + category, category.toUtf8(),
            [self, category = category](QWidget *) -> QWidget * {
                auto *add = new TextActionButton(
                    QStringLiteral("+ Add another ") + categorySingular(category), [self, category] {
                        if (self)
                            detachTask(self->openAddFlow(category), self, "adding what the user runs");
                    });
                add->setObjectName(QStringLiteral("addAnother:") + category);
                add->setTextStyleColor([] { return AppTheme::accent(); });
                return kit::leadingRow(add, { 0, 0, 0, 12 });
            },
            {} });
    }
    return entries;
}

// Opens the dialog that fits the category, waits for it to close, and on success names the new
// subject in a toast and reloads the holder's list. The dialog does the adding itself, so a result
// here means the subject already exists.
QCoro::Task<void> OperatesSubjectsPage::openAddFlow(std::optional<QString> category)
{
    if (!m_scope)
        co_return;
    // Without a category the dialog opens for "ORGANIZATION" and is titled "Add a branch".
    const QString chosen = category.value_or(QStringLiteral("ORGANIZATION"));
    // The two dialogs are unrelated classes, so one arm is cast to QWidget to give the conditional
    // expression a common type.
    QWidget *dialog = isCanonicalCategory(chosen)
        ? static_cast<QWidget *>(new ConstituencyPickerDialog(m_context, *m_scope))
        : new DiscoveredAddDialog(m_context, *m_scope, chosen);
    ModalOptions options;
    options.maxWidth = isCanonicalCategory(chosen) ? 560 : 420;
    QPointer<OperatesSubjectsPage> self(this);
    const std::optional<QVariant> result = co_await showModal(this, dialog, options);
    // A cancelled dialog gives no result, and the page or the scope may have gone while it was
    // open; in each case there is nothing to announce or reload.
    if (!self || !result || !m_scope)
        co_return;
    const QString name = result->toMap().value(QStringLiteral("name")).toString();
    m_context.toast(ToastVariant::Success, QStringLiteral("Added \"") + name + u'"');
    co_await m_scope->loadAvailable();
}

// The subject comes by value, so its id stays valid when the row that sent it is rebuilt during
// the request.
QCoro::Task<void> OperatesSubjectsPage::renameSubject(Subject subject, QString text)
{
    const QString name = text.trimmed();
    // A blank name or an unchanged one sends no request: " Shop " for a subject called "Shop" ends
    // here without a toast.
    if (name.isEmpty() || name == subject.name.trimmed() || !m_scope)
        co_return;
    QPointer<OperatesSubjectsPage> self(this);
    try {
        co_await m_scope->renameOperates(subject.id, name);
        // The toast is all that is done here; the new name reaches the row when the holder signals
        // a change and the entries are built again.
        if (self)
            m_context.toast(ToastVariant::Success, QStringLiteral("Renamed"));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[OperatesSubjectsPage] rename failed: ")
                + QString::fromUtf8(error.what());
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Rename failed"), QStringLiteral("Please try again."));
    }
}

// Asks first, then removes. The row is not taken away here, so it stays in place if the request
// fails and goes once the holder's list comes back without it.
QCoro::Task<void> OperatesSubjectsPage::removeSubject(Subject subject)
{
    QPointer<OperatesSubjectsPage> self(this);
    // The title and the other texts are named locals, so they live in the coroutine and remain
    // valid while the dialog waits for an answer.
    const QString title = QStringLiteral("Stop tracking \"") + subject.name + QStringLiteral("\"?");
    const QString body = QStringLiteral("I'll stop watching this for you. You can add it back any time.");
    const QString confirmLabel = QStringLiteral("Remove");
    const QString cancelLabel = QStringLiteral("Keep it");
    if (!co_await confirmDestructive(this, title, body, confirmLabel, cancelLabel) || !m_scope)
        co_return;
    try {
        co_await m_scope->removeOperates(subject.id);
        if (self)
            m_context.toast(ToastVariant::Success, QStringLiteral("Removed"));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[OperatesSubjectsPage] remove failed: ")
                + QString::fromUtf8(error.what());
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Remove failed"), QStringLiteral("Please try again."));
    }
}
