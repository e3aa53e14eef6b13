#pragma once

#include "widgets/page/detail_page.h"

#include <QJsonObject>
#include <QWidget>

// "/team/member/<id>": one member's identity, role, status and join date,
// their introduction, the grants they hold by area and their tasks by
// status; "Edit" opens the member editor. An id that cannot be a member's
// sends nothing and says the member cannot be found.
class TeamMemberDetailPage : public QWidget
{
    Q_OBJECT

public:
    TeamMemberDetailPage(const PageContext &context, QString userId, QWidget *parent = nullptr);

    DetailPage<QJsonObject> *view() const { return m_view; }

    // The areas of the held grants, in the order their first grant comes,
    // each with its (key, granted) entries; entries that are not exactly
    // true or false are left out.
    static QList<QPair<QString, QList<QPair<QString, bool>>>> grantAreas(const QJsonValue &permissions);

private:
    const PageContext &m_context;
    QString m_userId;
    DetailPage<QJsonObject> *m_view = nullptr;
};
