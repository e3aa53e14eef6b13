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

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kSaveFailed = QStringLiteral("Could not save. Please try again.");

QByteArray skillPrint(const SkillCatalogItem &skill, bool pending, bool manage)
{
    return (skill.key + u'\n' + skill.label + u'\n' + skill.description + u'\n' + skill.category).toUtf8()
        + (skill.isEnabled ? "|on" : "|off") + (pending ? "|pending" : "") + (manage ? "|manage" : "");
}

QCoro::Task<PaginatedResponse<SkillCatalogItem>> wholeCatalogue(
    std::shared_ptr<SkillRepository> repository, PaginationParams params)
{
    PaginatedResponse<SkillCatalogItem> page = PaginatedResponse<SkillCatalogItem>::emptyFor(params);
    page.items = co_await repository->list();
    co_return page;
}

} // namespace

WhatIMakePage::WhatIMakePage(const PageContext &context, BrandPagesSetup setup, QWidget *parent)
    : WhatIMakePage(context, std::make_shared<SkillRepository>(*setup.client), parent)
{ }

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
    return !m_context.access || m_context.access->hasPermission(QStringLiteral("skill_management"));
}

QList<KeyedColumn::Entry> WhatIMakePage::rowEntries() const
{
    QList<KeyedColumn::Entry> entries;
    const bool manage = canManage();
    for (const auto &[category, skills] : grouped(items())) {
        const QString label = categoryLabel(category);
        entries.append({ QStringLiteral("category:") + category, label.toUtf8(),
            [label](QWidget *) -> QWidget * {
                ElegantLabel *heading = makeElegantSectionLabel(label);
                heading->setObjectName(QStringLiteral("skillCategory"));
                return heading;
            },
            {} });
        for (const SkillCatalogItem &skill : skills) {
            entries.append({ QStringLiteral("skill:") + skill.key, skillPrint(skill, isPending(skill.key), manage),
                [this, skill](QWidget *) { return skillCard(skill); }, {} });
        }
    }
    return entries;
}

QWidget *WhatIMakePage::skillCard(const SkillCatalogItem &skill) const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("skillCard:") + skill.key);
    card->setPadding({ 16, 16, 16, 16 });
    card->setElevation(ElegantElevation::Standard);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    ElegantLabel *label = kit::text(
        TextRole::BodyLarge, skill.label, [] { return AppTheme::txtPrimary(); }, 600);
    label->setObjectName(QStringLiteral("skillLabel"));
    row->addWidget(label, 1);
    QPointer<WhatIMakePage> self(const_cast<WhatIMakePage *>(this));
    auto *toggle = new ElegantSwitch(skill.isEnabled, [self, key = skill.key](bool) {
        if (!self)
            return;
        for (const SkillCatalogItem &shown : self->items())
            if (shown.key == key) {
                detachTask(self->toggle(shown), self, "switching a skill");
                return;
            }
    });
    toggle->setObjectName(QStringLiteral("skillSwitch:") + skill.key);
    toggle->setEnabled(canManage() && !isPending(skill.key));
    row->addWidget(toggle, 0, Qt::AlignTop);
    card->contentLayout()->addLayout(row);
    if (!skill.description.isEmpty()) {
        card->contentLayout()->addSpacing(4);
        ElegantLabel *description
            = kit::text(TextRole::BodyMedium, skill.description, [] { return AppTheme::txtSecondary(); });
        description->setObjectName(QStringLiteral("skillDescription"));
        card->contentLayout()->addWidget(description);
    }
    return card;
}

void WhatIMakePage::replaceByKey(const SkillCatalogItem &skill)
{
    const QList<SkillCatalogItem> &shown = items();
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i).key == skill.key) {
            resource()->replaceItem(i, skill);
            return;
        }
}

QCoro::Task<void> WhatIMakePage::toggle(SkillCatalogItem skill)
{
    if (m_pending.contains(skill.key))
        co_return;
    const SkillCatalogItem before = skill;
    const bool enabled = !skill.isEnabled;
    m_pending.insert(skill.key);
    replaceByKey(skill.withEnabled(enabled));
    frame()->refresh();
    QPointer<WhatIMakePage> self(this);
    std::shared_ptr<SkillRepository> repository = m_repository;
    std::optional<SkillCatalogItem> saved;
    try {
        saved = co_await repository->setEnabled(skill.key, enabled);
    } catch (...) {
        saved.reset();
    }
    if (!self)
        co_return;
    if (saved) {
        self->replaceByKey(*saved);
    } else {
        // Back exactly as it was before the tap.
        self->replaceByKey(before);
        self->m_context.toast(ToastVariant::Error, kSaveFailed);
    }
    self->m_pending.remove(before.key);
    self->frame()->refresh();
}
