/*
 * Lists the brand kits as cards that open into forms, and carries out saving, removing and
 * choosing the default. Two collections steer what is drawn: m_open holds the keys of the open
 * cards and m_drafts the unsaved input, with kNewKey standing for the kit not yet created. Actions
 * change these first and then call redraw(), which makes the cards again through rowEntries() or
 * the holder for no kits. The coroutines go through the repository, check that the page still
 * exists after each await, and then update the list and show a toast.
 */
#include "pages/brand/brand_kit_page.h"

#include "config/routing/route_access.h"
#include "pages/brand/brand_kit_draft.h"
#include "pages/brand/brand_kit_editor.h"
#include "repositories/brand_kit_repository.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/setup_list_page.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QScrollArea>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

enum class KitMenuAction { Edit, SetDefault, Remove };

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// The kits come whole: one page and no further one.
QCoro::Task<PaginatedResponse<BrandKit>> loadKits(
    std::shared_ptr<BrandKitRepository> repository, PaginationParams params)
{
    // list() takes no paging parameters, so params shapes just the empty page that the sorted kits
    // are put into.
    PaginatedResponse<BrandKit> page = PaginatedResponse<BrandKit>::emptyFor(params);
    try {
        page.items = BrandKitPage::sorted(co_await repository->list());
    } catch (...) {
        // Logged and then rethrown, so that the caller sees a failed load and not an empty list.
        qDebug().noquote() << QStringLiteral("[BrandKitPage] load failed: ") + exceptionText(std::current_exception());
        throw;
    }
    co_return page;
}

// Holds what stands in place of no kits, one widget at a time; the one it
// gives up may be running the click that changed it, so it goes later.
class NoKitsHolder : public QWidget
{
public:
    NoKitsHolder()
    {
        setObjectName(QStringLiteral("brandKitsNone"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    void hold(QWidget *shown)
    {
        // m_shown is a QPointer, so a widget destroyed in the meantime reads as null and is
        // skipped.
        if (m_shown) {
            m_layout->removeWidget(m_shown);
            // Hidden at once, because the deferred deletion would leave it visible beside its
            // successor until the event loop runs.
            m_shown->hide();
            m_shown->deleteLater();
        }
        m_shown = shown;
        m_layout->addWidget(shown);
    }

private:
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_shown;
};

} // namespace

BrandKitPage::BrandKitPage(const PageContext &context, BrandPagesSetup setup, QWidget *parent)
    : BrandKitPage(context, setup, std::make_shared<BrandKitRepository>(context.http), parent)
{ }

// The base class is initialised before the members, so rows() copies the repository pointer before
// m_repository takes it by move. spec() receives a page that is not yet constructed and therefore
// just stores the pointer for later.
BrandKitPage::BrandKitPage(
    const PageContext &context, BrandPagesSetup setup, std::shared_ptr<BrandKitRepository> repository, QWidget *parent)
    : ListPage<BrandKit>(context, spec(this), rows(repository), parent)
    , m_setup(setup)
    , m_repository(std::move(repository))
{
    setObjectName(QStringLiteral("brandKitPage"));
    // Whether the whole list or a single row changes, the drafts have to learn the new stored
    // values; otherwise a later save would compare against an outdated base.
    connect(resource(), &ResourceBase::changed, this, &BrandKitPage::rebaseDrafts);
    connect(resource(), &PagedResourceBase::rowChanged, this, &BrandKitPage::rebaseDrafts);
}

// Describes the page to the list base: texts, placeholders, empty state and measures. The page
// pointer must not be followed in here, as this runs before the page is constructed; only the
// callback uses it.
ListPageBase::Spec BrandKitPage::spec(BrandKitPage *page)
{
    Spec spec;
    spec.title = QStringLiteral("Brand Kit");
    spec.failure.title = QStringLiteral("Could not load your brand kits. Pull down to try again.");
    spec.introCard = new PageIntroCard(QStringLiteral("brand-kit"), QStringLiteral("Brand Kit"),
        QStringLiteral("Your logo, colors, and templates, so everything Tavo creates looks like you. Add a kit for "
                       "each brand or product line you run, and mark one as your default."),
        QStringLiteral("What is a"), QStringLiteral("Your letterhead for proposals, your deck template for pitches."));
    // Three placeholder cards, the first with the wider bar.
    spec.skeletonRows = 3;
    // The counter is shared by the copies of this callback and runs on: cards 0, 1 and 2 give
    // wide, narrow, narrow, and card 3, the first of the next set of three, is wide again.
    spec.skeletonRow = [made = std::make_shared<int>(0)] { return new SetupSkeletonCard((*made)++ % 3 == 0); };
    // No kits is a page of its own: the empty card, or the new-kit form.
    spec.empty = [page](const ListQuery &) { return page->noKits(); };
    spec.pullToRefresh = true;
    // The list's header (with nothing in it here) keeps its 16 above the cards.
    spec.padding = { 16, 0, 16, 32 };
    spec.maxWidth = 900;
    return spec;
}

ListPage<BrandKit>::Rows BrandKitPage::rows(std::shared_ptr<BrandKitRepository> repository)
{
    Rows rows;
    // Captures the repository and not the page, so a fetch does not depend on the page's members.
    rows.fetch = [repository](PaginationParams params, ListQuery) { return loadKits(repository, params); };
    rows.pageSize = 1000;
    rows.id = [](const BrandKit &kit) { return kit.id; };
    return rows;
}

BrandKitPage::~BrandKitPage() = default;

// Puts the default kit first and the others by latest change. Kits changed on days 3 and 5 and a
// default changed on day 1 come out as default, day 5, day 3. The stable sort leaves kits that
// compare equal in the order they were received.
QList<BrandKit> BrandKitPage::sorted(QList<BrandKit> kits)
{
    std::stable_sort(kits.begin(), kits.end(), [](const BrandKit &a, const BrandKit &b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        return a.updatedAt > b.updatedAt;
    });
    return kits;
}

// Without an access object in the context nothing is restricted; with one, the permission decides.
// Those who may not manage can still open a card, and its form is then read-only.
bool BrandKitPage::canManage() const
{
    return !m_context.access || m_context.access->hasPermission(QStringLiteral("brand_kit_management"));
}

void BrandKitPage::toast(ToastVariant variant, const QString &title) const
{
    m_context.toast(variant, title);
}

// Both halves are needed: the frame makes the rows again, while the content standing in for an
// empty list is swapped by fillNoKits().
void BrandKitPage::redraw()
{
    frame()->refresh();
    fillNoKits();
}

QWidget *BrandKitPage::noKits()
{
    auto *holder = new NoKitsHolder;
    m_noKits = holder;
    m_noKitsShowsForm = m_open.contains(kNewKey) && m_drafts.value(kNewKey);
    holder->hold(m_noKitsShowsForm ? newKitCard() : emptyCard());
    return holder;
}

void BrandKitPage::fillNoKits()
{
    // The cast rests on noKits(), which puts a NoKitsHolder into m_noKits. It gives null before
    // the first empty list and after the holder was destroyed.
    auto *holder = static_cast<NoKitsHolder *>(m_noKits.data());
    const bool form = m_open.contains(kNewKey) && m_drafts.value(kNewKey);
    // When nothing has switched, the card is left alone, so a redraw for another reason does not
    // rebuild a form the user is typing in.
    if (!holder || form == m_noKitsShowsForm)
        return;
    m_noKitsShowsForm = form;
    holder->hold(form ? newKitCard() : emptyCard());
}

// Brings the drafts up to date with the list, including those of closed cards. The new-kit draft
// has no stored kit behind it and is not touched.
void BrandKitPage::rebaseDrafts()
{
    for (const BrandKit &kit : kits())
        if (BrandKitDraft *draft = m_drafts.value(kit.id))
            draft->rebase(kit);
}

// One entry per kit, followed by either the new-kit form or the add button, never both. The button
// appears just for those who may manage kits.
QList<KeyedColumn::Entry> BrandKitPage::rowEntries() const
{
    QList<KeyedColumn::Entry> entries;
    const bool manage = canManage();
    const bool newOpen = m_open.contains(kNewKey) && m_drafts.value(kNewKey);
    // No kits at all is the frame's empty state (noKits).
    if (kits().isEmpty())
        return entries;
    for (const BrandKit &kit : kits()) {
        // The print gathers the stored values, the open state and the right to manage: an open
        // card of a manager ends in "|open|manage", a closed one of a reader in "|closed". If
        // kitCard() comes to depend on something further, that belongs in here too. Unsaved input
        // is left out, since the form shows it by itself.
        QByteArray print = ordered_json::writeOrderedJson(kit.toJson());
        print += m_open.contains(kit.id) ? "|open" : "|closed";
        print += manage ? "|manage" : "";
        // The kit is captured as a copy, because the list may have been replaced by the time the
        // card is built.
        entries.append({ QStringLiteral("kit:") + kit.id, print, [this, kit](QWidget *) { return kitCard(kit); }, {} });
    }
    if (newOpen)
        entries.append({ QStringLiteral("new"), {}, [this](QWidget *) { return newKitCard(); }, {} });
    if (manage && !newOpen)
        entries.append({ QStringLiteral("add"), {},
            [this](QWidget *) -> QWidget * {
                // This method is const, but the click changes the page, hence the const_cast; the
                // QPointer covers a page that is destroyed before the click.
                auto *add = new PrimaryButton(
                    QStringLiteral("Add brand kit"), [self = QPointer<BrandKitPage>(const_cast<BrandKitPage *>(this))] {
                        if (self)
                            self->openNewForm();
                    });
                add->setObjectName(QStringLiteral("addBrandKit"));
                return kit::leadingRow(add, { 0, 4, 0, 0 });
            },
            {} });
    return entries;
}

QWidget *BrandKitPage::emptyCard() const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("brandKitsEmpty"));
    card->setPadding({ 20, 20, 20, 20 });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    column->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("No brand kits yet"), {}, 600));
    ElegantLabel *text = kit::text(TextRole::BodyMedium,
        QStringLiteral("Add your first kit and Tavo will use it whenever it creates something on your behalf."),
        [] { return AppTheme::txtSecondary(); });
    text->setWordWrap(true);
    column->addWidget(text);
    // Readers get the same text without the button, so they have no way into the new-kit form from
    // here.
    if (canManage()) {
        QPointer<BrandKitPage> self(const_cast<BrandKitPage *>(this));
        auto *add = new PrimaryButton(QStringLiteral("Add brand kit"), [self] {
            if (self)
                self->openNewForm();
        });
        add->setObjectName(QStringLiteral("addBrandKit"));
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    return card;
}

// Wires a form to the draft stored under key, with callbacks that reach the page through a guarded
// pointer. The draft should be in m_drafts already, since without one the form stays empty.
QWidget *BrandKitPage::editorFor(const QString &key, bool editable) const
{
    QPointer<BrandKitPage> self(const_cast<BrandKitPage *>(this));
    BrandKitEditor::Args args;
    args.draft = m_drafts.value(key);
    args.repository = m_repository;
    args.files = m_setup.files;
    args.editable = editable;
    // A read-only form gets no save callback at all.
    if (editable)
        args.onSave = [self, key] {
            if (self)
                detachTask(self->save(key), self, "saving a brand kit");
        };
    args.onCancel = [self, key] {
        if (!self)
            return;
        // Cancelling a new kit throws its draft away, whereas for a stored kit it just closes the
        // card and the unsaved input stays for the next time.
        if (key == kNewKey)
            self->closeNewForm();
        else
            self->toggleOpen(key);
    };
    // Points into the page itself, so the callback reads it only after self has shown that the
    // page still exists.
    const PageContext *context = &m_context;
    args.fail = [self, context](const QString &message) {
        if (self)
            context->toast(ToastVariant::Error, message);
    };
    auto *editor = new BrandKitEditor(std::move(args));
    editor->setObjectName(QStringLiteral("editor-") + key);
    return editor;
}

// Draws the header with name, default chip, menu button and chevron, and below it the form if the
// card is open. It reads the state when called, so a change to m_open shows after the next redraw.
QWidget *BrandKitPage::kitCard(const BrandKit &kit) const
{
    QPointer<BrandKitPage> self(const_cast<BrandKitPage *>(this));
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("brandKit:") + kit.id);
    card->setPadding({ 16, 14, 16, 14 });
    card->setElevation(ElegantElevation::Standard);
    auto *header = new TapArea([self, id = kit.id] {
        if (self)
            self->toggleOpen(id);
    });
    header->setObjectName(QStringLiteral("kitHeader"));
    header->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    ElegantLabel *name = kit::text(
        TextRole::BodyLarge, kit.name, [] { return AppTheme::txtPrimary(); }, 600);
    name->setObjectName(QStringLiteral("kitName"));
    // The label is cut to one line below, so the tooltip holds the full name.
    kit::setPlainToolTip(name, kit.name);
    name->setMaxLines(1);
    row->addWidget(name, 1);
    if (kit.isDefault) {
        auto *chip = new ElegantToneChip(QStringLiteral("Default"), ElegantTone::Neutral);
        chip->setObjectName(QStringLiteral("kitDefault"));
        row->addWidget(chip);
    }
    if (canManage()) {
        auto *more = new TextActionButton(QStringLiteral("⋯"));
        more->setObjectName(QStringLiteral("kitMore"));
        more->setToolTip(QStringLiteral("More"));
        // The card can be rebuilt, and the button with it, so the menu opens only if its anchor is
        // still there.
        QPointer<TextActionButton> anchor(more);
        more->setOnPressed([self, anchor, kit] {
            if (self && anchor)
                self->openMenu(anchor, kit);
        });
        row->addWidget(more);
    }
    const bool open = m_open.contains(kit.id);
    ElegantLabel *chevron = kit::text(
        TextRole::BodyLarge, open ? QStringLiteral("⌃") : QStringLiteral("⌄"), [] { return AppTheme::txtSecondary(); });
    chevron->setObjectName(QStringLiteral("kitChevron"));
    row->addWidget(chevron);
    card->contentLayout()->addWidget(header);
    // Both are needed, since the form has nothing to edit without a draft.
    if (open && m_drafts.value(kit.id)) {
        card->contentLayout()->addWidget(new ElegantDivider({ 0, 10, 0, 4 }));
        card->contentLayout()->addWidget(editorFor(kit.id, canManage()));
    }
    return card;
}

QWidget *BrandKitPage::newKitCard() const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("newBrandKit"));
    card->setPadding({ 16, 14, 16, 14 });
    card->setElevation(ElegantElevation::Standard);
    card->contentLayout()->addWidget(kit::text(
        TextRole::BodyLarge, QStringLiteral("New brand kit"), [] { return AppTheme::accent(); }, 600));
    card->contentLayout()->addWidget(new ElegantDivider({ 0, 10, 0, 4 }));
    // Editable without a further check, because the buttons that lead here are shown just to those
    // who may manage kits.
    card->contentLayout()->addWidget(editorFor(kNewKey, true));
    return card;
}

void BrandKitPage::openMenu(QWidget *anchor, const BrandKit &kit)
{
    QList<ElegantPopupItem<KitMenuAction>> items { { KitMenuAction::Edit, QStringLiteral("Edit") } };
    // The default kit has no such entry, as choosing it again would change nothing.
    if (!kit.isDefault)
        items.append({ KitMenuAction::SetDefault, QStringLiteral("Set as default") });
    ElegantPopupItem<KitMenuAction> remove { KitMenuAction::Remove, QStringLiteral("Remove") };
    remove.destructive = true;
    items.append(remove);
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<BrandKitPage> self(this);
    // The choice comes after this method has returned, so the callback keeps its own copy of the
    // kit and tests the page first.
    showElegantPopup<KitMenuAction>(
        anchor, items,
        [self, kit](const KitMenuAction &action) {
            if (!self)
                return;
            switch (action) {
            case KitMenuAction::Edit:
                // toggleOpen() would close a card that is already open, so Edit does nothing
                // there.
                if (!self->m_open.contains(kit.id))
                    self->toggleOpen(kit.id);
                break;
            case KitMenuAction::SetDefault:
                detachTask(self->makeDefault(kit), self, "making a brand kit the default");
                break;
            case KitMenuAction::Remove:
                detachTask(self->remove(kit), self, "removing a brand kit");
                break;
            }
        },
        options);
}

void BrandKitPage::toggleOpen(const QString &id)
{
    // remove() reports whether the key was in the set, which makes it both the test for an open
    // card and the closing of it.
    if (m_open.remove(id)) {
        // The draft stays, so the card opens again on the unsaved input.
        redraw();
        return;
    }
    const auto at = std::find_if(kits().cbegin(), kits().cend(), [&id](const BrandKit &kit) { return kit.id == id; });
    // A kit that has left the list since its card was drawn cannot be opened.
    if (at == kits().cend())
        return;
    // A draft left from an earlier opening is used again; otherwise one is made from the stored
    // kit, with the page as its parent.
    if (!m_drafts.value(id))
        m_drafts.insert(id, new BrandKitDraft(*at, this));
    m_open.insert(id);
    redraw();
}

// Takes up an existing draft if there is one. After closeNewForm() or a successful save there is
// none, so the form starts blank.
void BrandKitPage::openNewForm()
{
    if (!m_drafts.value(kNewKey))
        m_drafts.insert(kNewKey, new BrandKitDraft(this));
    m_open.insert(kNewKey);
    redraw();
}

void BrandKitPage::closeNewForm()
{
    m_open.remove(kNewKey);
    dropDraft(kNewKey);
    redraw();
}

// The key is free at once, but the object goes later, since a form still on screen or a handler up
// the call stack may be using it. Uploads hold it by QPointer and stop once it is gone.
void BrandKitPage::dropDraft(const QString &key)
{
    if (BrandKitDraft *draft = m_drafts.take(key))
        draft->deleteLater();
}

// Saves the draft under key as a new kit or as changes to a stored one. The order matters: check,
// mark as saving, build the fields, await the service, clear the mark, then update the list. On a
// failure the draft and the open card stay, so the user can try again.
QCoro::Task<void> BrandKitPage::save(QString key)
{
    QPointer<BrandKitDraft> draft = m_drafts.value(key);
    // The flag is also tested here, so a second call during a running save sends nothing.
    if (!draft || draft->saving)
        co_return;
    const QString name = draft->name.trimmed();
    if (name.isEmpty()) {
        toast(ToastVariant::Error, QStringLiteral("Give this kit a name before saving."));
        co_return;
    }
    // Doubles as the switch between the two cases: empty means create. It is a copy, so it stays
    // valid when the list changes during the await.
    std::optional<BrandKit> stored;
    if (key != kNewKey) {
        for (const BrandKit &kit : kits())
            if (kit.id == key)
                stored = kit;
        // The kit has vanished from the list, so there is nothing to compare the draft with.
        if (!stored)
            co_return;
    }
    // Set before the await and announced at once, so the form disables its buttons for the
    // duration of the request.
    draft->saving = true;
    draft->notify();
    QPointer<BrandKitPage> self(this);
    // The coroutine's own share keeps the repository alive until the request ends, even if the
    // page is destroyed first.
    std::shared_ptr<BrandKitRepository> repository = m_repository;
    // Worked out before the await, so the request holds the input as it was when Save was pressed.
    const BrandKitFields fields = stored ? draft->fieldsForUpdate(*stored) : draft->fieldsForCreate();
    std::optional<BrandKit> answer;
    try {
        // One await a statement: an await inside a conditional expression
        // is miscompiled by GCC 12.
        if (stored)
            answer = co_await repository->update(key, fields);
        else
            answer = co_await repository->create(name, fields);
    } catch (...) {
        // An empty answer stands for failure from here on; the cause is dropped and the user sees
        // a general message.
        answer.reset();
    }
    if (!self)
        co_return;
    // Cleared before the result is looked at, so the buttons come back after a failure too.
    if (draft) {
        draft->saving = false;
        draft->notify();
    }
    if (!answer) {
        self->toast(ToastVariant::Error, QStringLiteral("Could not save. Please try again."));
        co_return;
    }
    // The form is closed and its draft dropped first, so that the form does not stand beside the
    // finished kit once the list has been read again.
    if (!stored) {
        self->m_open.remove(kNewKey);
        self->dropDraft(kNewKey);
        // The new kit comes with the list read again, in its place.
        self->redraw();
        self->refreshRows();
        self->toast(ToastVariant::Success, quoted(name) + QStringLiteral(" created."));
        co_return;
    }
    // What the form shows must be what is stored now: a value the service
    // kept after the user cleared it is not reported as saved.
    const bool kept = !draft || BrandKitDraft::sendsNothing(draft->fieldsForUpdate(*answer));
    // The comparison above comes before the list receives the answer, because a change in the list
    // rebases the draft. If the user cleared a footer "A" and the answer still has "A", the draft
    // would still send a null, so kept is false.
    const QList<BrandKit> &shown = self->kits();
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown.at(i).id == answer->id) {
            // The row is looked up by id in the present list, since positions may have shifted
            // during the await. The loop ends right after the replacement, as shown refers to the
            // list that was just changed.
            self->resource()->replaceItem(int(i), *answer);
            break;
        }
    self->redraw();
    // Saving a default kit can take the flag from another one and changes the order, which
    // replacing a single row does not show.
    if (answer->isDefault)
        self->refreshRows();
    if (kept)
        self->toast(ToastVariant::Success, quoted(name) + QStringLiteral(" saved."));
    else
        self->toast(ToastVariant::Error, QStringLiteral("Could not save. Please try again."));
}

// Asks first, then removes the kit and what the page holds for it. The kit is passed by value,
// because it has to outlast the dialog and the request.
QCoro::Task<void> BrandKitPage::remove(BrandKit kit)
{
    if (!canManage())
        co_return;
    QPointer<BrandKitPage> self(this);
    ElegantConfirmOptions ask;
    ask.title = QStringLiteral("Remove this brand kit?");
    ask.body = quoted(kit.name)
        + QStringLiteral(" and all its settings will be removed. Any files you uploaded stay in your file library.");
    ask.confirmLabel = QStringLiteral("Remove");
    const std::optional<bool> confirmed = co_await showElegantConfirm(this, ask);
    // A dialog closed without an answer gives an empty optional, which also differs from true, so
    // just an explicit yes goes on.
    if (!self || confirmed != true)
        co_return;
    std::shared_ptr<BrandKitRepository> repository = self->m_repository;
    const bool removed = co_await repository->remove(kit.id);
    if (!self)
        co_return;
    // The repository reports a refusal as false; the card and the draft are then left as they
    // were.
    if (!removed) {
        self->toast(ToastVariant::Error, QStringLiteral("Could not remove the kit. Please try again."));
        co_return;
    }
    // The open mark and the draft go before the redraw, so nothing is left under the id of a kit
    // that no longer exists.
    self->m_open.remove(kit.id);
    self->dropDraft(kit.id);
    self->redraw();
    self->refreshRows();
    self->toast(ToastVariant::Success, quoted(kit.name) + QStringLiteral(" removed."));
}

// Sends an update with nothing but the default flag set, so unsaved input in the kit's draft is
// not sent along.
QCoro::Task<void> BrandKitPage::makeDefault(BrandKit kit)
{
    if (!canManage())
        co_return;
    QPointer<BrandKitPage> self(this);
    std::shared_ptr<BrandKitRepository> repository = m_repository;
    BrandKitFields fields;
    fields.isDefault = true;
    bool done = false;
    try {
        // The returned kit is not used: the former default changes as well, so the whole list is
        // read again below, and rebaseDrafts() passes the new flags on to the drafts.
        co_await repository->update(kit.id, fields);
        done = true;
    } catch (...) {
        done = false;
    }
    if (!self)
        co_return;
    if (!done) {
        self->toast(ToastVariant::Error, QStringLiteral("Could not set as default. Please try again."));
        co_return;
    }
    self->refreshRows();
    self->toast(ToastVariant::Success, quoted(kit.name) + QStringLiteral(" is now your default brand kit."));
}
