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
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/setup_list_page.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "widgets/page/page_host.h"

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

QWidget *skeletonCards()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(new SetupSkeletonCard(i == 0));
    return column;
}

QCoro::Task<QList<BrandKit>> loadKits(std::shared_ptr<BrandKitRepository> repository)
{
    try {
        co_return BrandKitPage::sorted(co_await repository->list());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[BrandKitPage] load failed: ") + exceptionText(std::current_exception());
        throw;
    }
}

// Waits for nothing: the list's own reload shows its progress.
QCoro::Task<void> reloadDone()
{
    co_return;
}

} // namespace

BrandKitPage::BrandKitPage(const PageContext &context, BrandPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(setup)
    , m_repository(std::make_shared<BrandKitRepository>(*setup.client))
{
    setObjectName(QStringLiteral("brandKitPage"));
    Resource<QList<BrandKit>>::TypedOptions options;
    options.base.subject = QStringLiteral("your brand kits");
    // No kits is a page of its own (the empty card or the new-kit form).
    options.isEmpty = [](const QList<BrandKit> &) { return false; };
    std::shared_ptr<BrandKitRepository> repository = m_repository;
    m_kits = new Resource<QList<BrandKit>>([repository] { return loadKits(repository); }, options, this);

    PageFrameSpec frame;
    frame.title = QStringLiteral("Brand Kit");
    frame.failure.title = QStringLiteral("Could not load your brand kits. Pull down to try again.");
    frame.introCard = new PageIntroCard(QStringLiteral("brand-kit"), QStringLiteral("Brand Kit"),
        QStringLiteral("Your logo, colors, and templates, so everything Tavo creates looks like you. Add a kit for "
                       "each brand or product line you run, and mark one as your default."),
        QStringLiteral("What is a"), QStringLiteral("Your letterhead for proposals, your deck template for pitches."));
    frame.skeleton = skeletonCards;
    frame.content = [this] { return content(); };
    frame.padding = { 16, 16, 16, 32 };
    frame.maxWidth = 900;
    m_frame = pagehost::fillWithFrame(this, frame, m_kits);
    connect(m_kits, &ResourceBase::changed, this, &BrandKitPage::rebaseDrafts);
    m_kits->load();
}

BrandKitPage::~BrandKitPage() = default;

QList<BrandKit> BrandKitPage::sorted(QList<BrandKit> kits)
{
    std::stable_sort(kits.begin(), kits.end(), [](const BrandKit &a, const BrandKit &b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        return a.updatedAt > b.updatedAt;
    });
    return kits;
}

const QList<BrandKit> &BrandKitPage::kits() const
{
    static const QList<BrandKit> none;
    return m_kits->value() ? *m_kits->value() : none;
}

void BrandKitPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_pull)
        return;
    if (auto *area = m_frame->findChild<QScrollArea *>())
        m_pull = new PullToRefresh(area, [this] {
            m_kits->load();
            return reloadDone();
        });
}

bool BrandKitPage::canManage() const
{
    return !m_context.access || m_context.access->hasPermission(QStringLiteral("brand_kit_management"));
}

void BrandKitPage::toast(ToastVariant variant, const QString &title) const
{
    m_context.toast(variant, title);
}

void BrandKitPage::redraw()
{
    m_frame->refresh();
}

void BrandKitPage::rebaseDrafts()
{
    for (const BrandKit &kit : kits())
        if (BrandKitDraft *draft = m_drafts.value(kit.id))
            draft->rebase(kit);
}

QList<KeyedColumn::Entry> BrandKitPage::content() const
{
    QList<KeyedColumn::Entry> entries;
    const bool manage = canManage();
    const bool newOpen = m_open.contains(kNewKey) && m_drafts.value(kNewKey);
    if (kits().isEmpty() && !newOpen) {
        entries.append(
            { QStringLiteral("empty"), manage ? "manage" : "read", [this](QWidget *) { return emptyCard(); }, {} });
        return entries;
    }
    for (const BrandKit &kit : kits()) {
        QByteArray print = ordered_json::writeOrderedJson(kit.toJson());
        print += m_open.contains(kit.id) ? "|open" : "|closed";
        print += manage ? "|manage" : "";
        entries.append({ QStringLiteral("kit:") + kit.id, print, [this, kit](QWidget *) { return kitCard(kit); }, {} });
    }
    if (newOpen)
        entries.append({ QStringLiteral("new"), {}, [this](QWidget *) { return newKitCard(); }, {} });
    if (manage && !newOpen)
        entries.append({ QStringLiteral("add"), {},
            [this](QWidget *) -> QWidget * {
                auto *add = new PrimaryButton(
                    QStringLiteral("Add brand kit"), [self = QPointer<BrandKitPage>(const_cast<BrandKitPage *>(this))] {
                        if (self)
                            self->openNewForm();
                    });
                add->setObjectName(QStringLiteral("addBrandKit"));
                auto *row = new QWidget;
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(0, 4, 0, 0);
                line->addWidget(add);
                line->addStretch(1);
                return row;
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

QWidget *BrandKitPage::editorFor(const QString &key, bool editable) const
{
    QPointer<BrandKitPage> self(const_cast<BrandKitPage *>(this));
    BrandKitEditor::Args args;
    args.draft = m_drafts.value(key);
    args.repository = m_repository;
    args.files = m_setup.files;
    args.editable = editable;
    if (editable)
        args.onSave = [self, key] {
            if (self)
                detachTask(self->save(key), self, "saving a brand kit");
        };
    args.onCancel = [self, key] {
        if (!self)
            return;
        if (key == kNewKey)
            self->closeNewForm();
        else
            self->toggleOpen(key);
    };
    const PageContext *context = &m_context;
    args.fail = [self, context](const QString &message) {
        if (self)
            context->toast(ToastVariant::Error, message);
    };
    auto *editor = new BrandKitEditor(std::move(args));
    editor->setObjectName(QStringLiteral("editor-") + key);
    return editor;
}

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
    card->contentLayout()->addWidget(editorFor(kNewKey, true));
    return card;
}

void BrandKitPage::openMenu(QWidget *anchor, const BrandKit &kit)
{
    QList<ElegantPopupItem<KitMenuAction>> items { { KitMenuAction::Edit, QStringLiteral("Edit") } };
    if (!kit.isDefault)
        items.append({ KitMenuAction::SetDefault, QStringLiteral("Set as default") });
    ElegantPopupItem<KitMenuAction> remove { KitMenuAction::Remove, QStringLiteral("Remove") };
    remove.destructive = true;
    items.append(remove);
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    QPointer<BrandKitPage> self(this);
    showElegantPopup<KitMenuAction>(
        anchor, items,
        [self, kit](const KitMenuAction &action) {
            if (!self)
                return;
            switch (action) {
            case KitMenuAction::Edit:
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
    if (m_open.remove(id)) {
        // The draft stays, so the card opens again on the unsaved input.
        redraw();
        return;
    }
    const auto at = std::find_if(kits().cbegin(), kits().cend(), [&id](const BrandKit &kit) { return kit.id == id; });
    if (at == kits().cend())
        return;
    if (!m_drafts.value(id))
        m_drafts.insert(id, new BrandKitDraft(*at, this));
    m_open.insert(id);
    redraw();
}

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

void BrandKitPage::dropDraft(const QString &key)
{
    if (BrandKitDraft *draft = m_drafts.take(key))
        draft->deleteLater();
}

QCoro::Task<void> BrandKitPage::save(QString key)
{
    QPointer<BrandKitDraft> draft = m_drafts.value(key);
    if (!draft || draft->saving)
        co_return;
    const QString name = draft->name.trimmed();
    if (name.isEmpty()) {
        toast(ToastVariant::Error, QStringLiteral("Give this kit a name before saving."));
        co_return;
    }
    std::optional<BrandKit> stored;
    if (key != kNewKey) {
        for (const BrandKit &kit : kits())
            if (kit.id == key)
                stored = kit;
        if (!stored)
            co_return;
    }
    draft->saving = true;
    draft->notify();
    QPointer<BrandKitPage> self(this);
    std::shared_ptr<BrandKitRepository> repository = m_repository;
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
        answer.reset();
    }
    if (!self)
        co_return;
    if (draft) {
        draft->saving = false;
        draft->notify();
    }
    if (!answer) {
        self->toast(ToastVariant::Error, QStringLiteral("Could not save. Please try again."));
        co_return;
    }
    QList<BrandKit> list = self->kits();
    if (!stored) {
        self->m_open.remove(kNewKey);
        self->dropDraft(kNewKey);
        list.prepend(*answer);
        self->m_kits->setValue(list);
        self->m_kits->reload();
        self->toast(ToastVariant::Success, quoted(name) + QStringLiteral(" created."));
        co_return;
    }
    for (BrandKit &kit : list)
        if (kit.id == answer->id)
            kit = *answer;
    // What the form shows must be what is stored now: a value the service
    // kept after the user cleared it is not reported as saved.
    const bool kept = !draft || BrandKitDraft::sendsNothing(draft->fieldsForUpdate(*answer));
    self->m_kits->setValue(list);
    if (answer->isDefault)
        self->m_kits->reload();
    if (kept)
        self->toast(ToastVariant::Success, quoted(name) + QStringLiteral(" saved."));
    else
        self->toast(ToastVariant::Error, QStringLiteral("Could not save. Please try again."));
}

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
    if (!self || confirmed != true)
        co_return;
    std::shared_ptr<BrandKitRepository> repository = self->m_repository;
    const bool removed = co_await repository->remove(kit.id);
    if (!self)
        co_return;
    if (!removed) {
        self->toast(ToastVariant::Error, QStringLiteral("Could not remove the kit. Please try again."));
        co_return;
    }
    self->m_open.remove(kit.id);
    self->dropDraft(kit.id);
    self->m_kits->reload();
    self->toast(ToastVariant::Success, quoted(kit.name) + QStringLiteral(" removed."));
}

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
    self->m_kits->reload();
    self->toast(ToastVariant::Success, quoted(kit.name) + QStringLiteral(" is now your default brand kit."));
}
