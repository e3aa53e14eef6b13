#pragma once

#include "models/strategy.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>

// "/strategies" (optionally "?goalId=" one goal's): the plays I run toward
// the user's goals, 25 a page in the service's order, by status chip,
// searched by name and narrative over what the service sent; abandoned
// setup drafts are left out. A row opens "/strategies/<id>".
class StrategiesPage : public ListPage<Strategy>
{
    Q_OBJECT

public:
    StrategiesPage(const PageContext &context, std::optional<QString> goalId, QWidget *parent = nullptr);

    static constexpr int kPageSize = 25;
    // "2 Running, 1 Draft": counts by label in the order each first shows.
    static QString summaryOf(const QList<QJsonObject> &items);
    // The setup session's placeholder draft, never a play of the user's.
    static bool isAbandonedSetupDraft(const QJsonObject &item);

private:
    static Spec spec(StrategiesPage *page);
    static Rows rows(StrategiesPage *page, DioClient *http, std::optional<QString> goalId);
    QWidget *row(const Strategy &strategy) const;
    // A loaded row as the assistant reads it.
    static QJsonObject forComposer(const Strategy &strategy);

    std::optional<QString> m_goalId;
};
