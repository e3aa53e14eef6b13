#pragma once

#include "services/team_service.h"
#include "widgets/page/detail_page.h"

#include <QJsonObject>
#include <QWidget>
#include <memory>

class SingleEntityScreenContext;

// "/team/member/<id>": one member's identity, role, status and join date,
// their introduction, the grants they hold by area and their tasks by
// status; "Edit" opens the member editor. An id that cannot be a member's
// sends nothing and says the member cannot be found. While a member is
// shown it tells the assistant which one.
class TeamMemberDetailPage : public QWidget
{
    Q_OBJECT

public:
    TeamMemberDetailPage(const PageContext &context, QString userId, QWidget *parent = nullptr);
    ~TeamMemberDetailPage() override;

    DetailPage<TeamService::TeamMemberDetails> *view() const { return m_view; }

    // The areas of the held grants, in the order their first grant comes,
    // each with its (key, granted) entries; entries that are not exactly
    // true or false are left out. `order` is the keys' order as sent.
    static QList<QPair<QString, QList<QPair<QString, bool>>>> grantAreas(
        const QJsonValue &permissions, const QStringList &order = {});
    // What the assistant is told of the member: the page's id, then the
    // record's name, role, status and e-mail where they are not null.
    static QJsonObject serialize(const QString &userId, const QJsonObject &record);

private:
    const PageContext &m_context;
    QString m_userId;
    DetailPage<TeamService::TeamMemberDetails> *m_view = nullptr;
    // Last: it goes first, before the record its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
