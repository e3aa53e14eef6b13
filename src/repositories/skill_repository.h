#pragma once

#include "models/skill_catalog_item.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class DioClient;

// The catalog of outputs the assistant can make, under "/skills", for the
// "What I can make" page. Every failure is logged once and reaches the page.
class SkillRepository
{
public:
    explicit SkillRepository(DioClient &client);

    QCoro::Task<QList<SkillCatalogItem>> list();
    // The skill as the server holds it after the switch.
    QCoro::Task<SkillCatalogItem> setEnabled(QString key, bool isEnabled);

private:
    DioClient &m_client;
};
