/*
 * Draws the catalogue as category headings and switch cards, and saves each switch by itself.
 * rowEntries() derives the cards from two pieces of state, the loaded items and the m_pending set,
 * so a change to either shows only after a refresh of the frame. A tap travels from the card's
 * save function through toggleShown(), which finds the skill by key, to toggle(), which changes
 * the list first, awaits the repository and then settles the item with the answer or the earlier
 * copy.
 */
#include "pages/brand/what_i_make_page.h"

#include "config/routing/route_access.h"
#include "repositories/skill_repository.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/string_extension.h"
#include "widgets/page/settings_rows.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kSaveFailed = QStringLiteral("Could not save. Please try again.");

// Covers all that a card shows, its locked state included; anything new drawn on the card belongs
// in here too, or its change would leave the print the same. For key "k", label "L", no
// description, category "c", switched on and locked, it is "k\nL\n\nc|on|locked".
QByteArray skillPrint(const SkillCatalogItem &skill, bool locked)
{
    return (skill.key + u'\n' + skill.label + u'\n' + skill.description + u'\n' + skill.category).toUtf8()
        + (skill.isEnabled ? "|on" : "|off") + (locked ? "|locked" : "");
}

// The repository comes by value so that the coroutine holds its own share across the await, even
// if the page goes away meanwhile.
QCoro::Task<PaginatedResponse<SkillCatalogItem>> wholeCatalogue(
    std::shared_ptr<SkillRepository> repository, PaginationParams params)
{
    PaginatedResponse<SkillCatalogItem> page = PaginatedResponse<SkillCatalogItem>::emptyFor(params);
    page.items = co_await repository->list();
    co_return page;
}

} // namespace

// Dereferences setup.client, so the client must not be null here. The repository is made before
// delegating because the base class already needs it for its rows.
WhatIMakePage::WhatIMakePage(const PageContext &context, BrandPagesSetup setup, QWidget *parent)
    : WhatIMakePage(context, std::make_shared<SkillRepository>(*setup.client), parent)
{ }

// The base is initialised before m_repository, so rows() copies the pointer first and only then is
// it moved into the member; both end up sharing one repository.
WhatIMakePage::WhatIMakePage(const PageContext &context, std::shared_ptr<SkillRepository> repository, QWidget *parent)
    : ListPage<SkillCatalogItem>(context, spec(), rows(repository), parent)
    , m_repository(std::move(repository))
{
    setObjectName(QStringLiteral("whatIMakePage"));
}

WhatIMakePage::~WhatIMakePage() = default;

ListPageBase::Spec WhatIMakePage::spec()
{
    Spec spec;
    spec.title = QStringLiteral("What I can make");
    spec.failure.title = QStringLiteral("Could not load. Pull down to try again.");
    spec.introCard = new PageIntroCard(QStringLiteral("what-i-make"), QStringLiteral("I can make"),
        QStringLiteral("Tavo can draft, write, and produce content on your behalf. Turn on the types of output you "
                       "want it to create for you."),
        QStringLiteral("What"), QStringLiteral("\"Draft a two-page proposal I can download and send.\""));
    spec.skeletonRows = 4;
    spec.pullToRefresh = true;
    spec.composerRoom = true;
    spec.padding = { 16, 16, 16, 32 };
    spec.empty = [](const ListQuery &) -> QWidget * {
        auto *empty = new ElegantEmptyState(U'✦', QStringLiteral("Nothing here yet"),
            QStringLiteral("More outputs will appear here as Tavo expands what it can create for you."));
        empty->setObjectName(QStringLiteral("skillsEmpty"));
        return empty;
    };
    return spec;
}

ListPage<SkillCatalogItem>::Rows WhatIMakePage::rows(std::shared_ptr<SkillRepository> repository)
{
    Rows rows;
    // The catalogue comes whole: one page and no further one.
    rows.fetch = [repository](PaginationParams params, ListQuery) { return wholeCatalogue(repository, params); };
    // Does not limit the catalogue: list() is called without any page arguments, and whatever it
    // returns becomes the page's items.
    rows.pageSize = 100;
    rows.id = [](const SkillCatalogItem &skill) { return skill.key; };
    return rows;
}

QString WhatIMakePage::categoryLabel(const QString &category)
{
    return StringExtension::capitalize(category);
}

QList<QPair<QString, QList<SkillCatalogItem>>> WhatIMakePage::grouped(const QList<SkillCatalogItem> &skills)
{
    QList<QPair<QString, QList<SkillCatalogItem>>> groups;
    for (const SkillCatalogItem &skill : skills) {
        // The search goes by category over the groups made so far, so skills of one category need
        // not be adjacent. Categories a, b, a give two groups: a with the first and third skill, b
        // with the second.
        auto at = std::find_if(
            groups.begin(), groups.end(), [&skill](const auto &group) { return group.first == skill.category; });
        if (at == groups.end())
            groups.append({ skill.category, { skill } });
        else
            at->second.append(skill);
    }
    return groups;
}

bool WhatIMakePage::canManage() const
{
    // A context without an access object counts as allowed; the null test has to come first, as
    // the right side dereferences it.
    return !m_context.access || m_context.access->hasPermission(QStringLiteral("skill_management"));
}

QList<KeyedColumn::Entry> WhatIMakePage::rowEntries() const
{
    QList<KeyedColumn::Entry> entries;
    const bool manage = canManage();
    for (const auto &[category, skills] : grouped(items())) {
        const QString label = categoryLabel(category);
        // The prefixes "category:" and "skill:" keep the entry keys apart when a category and a
        // skill have the same name. The builders capture copies, since the groups exist only for
        // the length of this loop.
        entries.append({ QStringLiteral("category:") + category, label.toUtf8(),
            [label](QWidget *) -> QWidget * {
                ElegantLabel *heading = makeElegantSectionLabel(label);
                heading->setObjectName(QStringLiteral("skillCategory"));
                return heading;
            },
            {} });
        for (const SkillCatalogItem &skill : skills) {
            // Held still without the right to change it, and while a change
            // of it is on its way.
            const bool locked = !manage || isPending(skill.key);
            // The last function updates a card that is already there and answers false when
            // skillCard() has to build a new one.
            entries.append({ QStringLiteral("skill:") + skill.key, skillPrint(skill, locked),
                [this, skill, locked](QWidget *) { return skillCard(skill, locked); },
                [skill, locked](QWidget *shown) { return showSkill(shown, skill, locked); } });
        }
    }
    return entries;
}

QWidget *WhatIMakePage::skillCard(const SkillCatalogItem &skill, bool locked) const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("skillCard:") + skill.key);
    card->setPadding({ 16, 16, 16, 16 });
    card->setElevation(ElegantElevation::Standard);
    SettingsToggle toggle;
    toggle.key = skill.key;
    toggle.label = skill.label;
    toggle.line = skill.description;
    toggle.on = skill.isEnabled;
    toggle.labelWeight = 600;
    toggle.labelRole = TextRole::BodyLarge;
    toggle.lineRole = TextRole::BodyMedium;
    toggle.locked = locked;
    // The const_cast is needed because rowEntries() is const while a tap changes the page; the
    // QPointer covers a save that starts after the page is gone.
    QPointer<WhatIMakePage> self(const_cast<WhatIMakePage *>(this));
    // Captures the key, not the skill: showSkill() updates a card without replacing this function,
    // so a captured skill would go stale. The switch's own value is ignored, because toggle()
    // inverts the state held in the list.
    toggle.save = [self, key = skill.key](bool) { return toggleShown(self, key); };
    card->contentLayout()->addWidget(new SettingsToggleRow(m_context, std::move(toggle)));
    return card;
}

bool WhatIMakePage::showSkill(QWidget *card, const SkillCatalogItem &skill, bool locked)
{
    // With a line on the row and a new description that is empty, both sides of the comparison are
    // true and the card is rebuilt; the same happens when both are false.
    auto *row = card->findChild<SettingsToggleRow *>();
    // A description that comes or goes changes the card's shape.
    if (!row || row->hasLine() == skill.description.isEmpty())
        return false;
    row->setTexts(skill.label, skill.description);
    row->setOn(skill.isEnabled);
    row->setLocked(locked);
    return true;
}

QCoro::Task<std::optional<QString>> WhatIMakePage::toggleShown(QPointer<WhatIMakePage> page, QString key)
{
    if (!page)
        co_return std::nullopt;
    // The list may change while toggle() is suspended. That does no harm to this loop, as toggle()
    // takes its skill by value and the co_return leaves without reading the list again.
    for (const SkillCatalogItem &shown : page->items())
        if (shown.key == key)
            co_return co_await page->toggle(shown);
    co_return std::nullopt;
}

void WhatIMakePage::replaceByKey(const SkillCatalogItem &skill)
{
    // Returns right after the replacement, since that alters the list being walked. A key that is
    // no longer listed, as after a reload during a save, changes nothing.
    const QList<SkillCatalogItem> &shown = items();
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i).key == skill.key) {
            resource()->replaceItem(i, skill);
            return;
        }
}

QCoro::Task<std::optional<QString>> WhatIMakePage::toggle(SkillCatalogItem skill)
{
    // A second call for the same skill ends here without a request or an error text, so two saves
    // of one switch can't overlap.
    if (m_pending.contains(skill.key))
        co_return std::nullopt;
    const SkillCatalogItem before = skill;
    const bool enabled = !skill.isEnabled;
    // Marked as pending before the refresh, so that the redraw shows the new place and the locked
    // switch together.
    m_pending.insert(skill.key);
    replaceByKey(skill.withEnabled(enabled));
    frame()->refresh();
    QPointer<WhatIMakePage> self(this);
    // A local share keeps the repository alive through the request, because m_repository goes with
    // the page.
    std::shared_ptr<SkillRepository> repository = m_repository;
    std::optional<SkillCatalogItem> saved;
    // Any exception leaves saved empty, which the code below treats as the refusal.
    try {
        saved = co_await repository->setEnabled(skill.key, enabled);
    } catch (...) {
        saved.reset();
    }
    // No member may be touched after the await until this test has passed.
    if (!self)
        co_return std::nullopt;
    // The service's answer wins; a refusal puts back exactly what was there
    // before the tap, and the switch's row says why.
    self->replaceByKey(saved ? *saved : before);
    // The mark has to go before the refresh, or the card would be drawn locked again and stay so
    // until some later redraw.
    self->m_pending.remove(before.key);
    self->frame()->refresh();
    if (saved)
        co_return std::nullopt;
    co_return kSaveFailed;
}
