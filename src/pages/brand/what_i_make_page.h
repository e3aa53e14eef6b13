#pragma once

#include "models/skill_catalog_item.h"
#include "pages/brand/brand_pages_setup.h"
#include "widgets/page/list_page.h"

#include <QPointer>
#include <QSet>
#include <memory>

class SkillRepository;

// "/profile/what-i-make": the kinds of output I can make for the user,
// grouped by category in the order the categories first come, each with a
// switch. A switch shows its new place at once, is saved on its own (one
// change in flight per skill), takes the service's answer and goes back
// exactly as it was when the service refuses. A member without
// "skill_management" sees every switch disabled.
class WhatIMakePage : public ListPage<SkillCatalogItem>
{
    Q_OBJECT

public:
    WhatIMakePage(const PageContext &context, BrandPagesSetup setup, QWidget *parent = nullptr);
    ~WhatIMakePage() override;

    // The category heading: the first character upper-cased.
    static QString categoryLabel(const QString &category);
    // The skills in groups, the categories in the order they first come.
    static QList<QPair<QString, QList<SkillCatalogItem>>> grouped(const QList<SkillCatalogItem> &skills);

    bool isPending(const QString &key) const { return m_pending.contains(key); }
    // Saves the opposite of the skill's place; nothing once it is in (or
    // while another change of it is on its way), else the failure's words.
    QCoro::Task<std::optional<QString>> toggle(SkillCatalogItem skill);

protected:
    QList<KeyedColumn::Entry> rowEntries() const override;

private:
    static Spec spec();
    static Rows rows(std::shared_ptr<SkillRepository> repository);
    bool canManage() const;
    QWidget *skillCard(const SkillCatalogItem &skill, bool locked) const;
    // Puts a skill's new words and place into its shown card; false when
    // the card must be built again.
    static bool showSkill(QWidget *card, const SkillCatalogItem &skill, bool locked);
    // The save of a skill's switch: the skill with that key as shown now.
    static QCoro::Task<std::optional<QString>> toggleShown(QPointer<WhatIMakePage> page, QString key);
    // Puts the skill in place of the shown one with its key.
    void replaceByKey(const SkillCatalogItem &skill);

    WhatIMakePage(const PageContext &context, std::shared_ptr<SkillRepository> repository, QWidget *parent);

    std::shared_ptr<SkillRepository> m_repository;
    QSet<QString> m_pending;
};
