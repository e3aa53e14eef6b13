#pragma once

#include "widgets/page/page_context.h"

#include <QDateTime>
#include <QJsonObject>
#include <QWidget>
#include <functional>

class ElegantLabel;

// One leader the signed-in supporter backs, from one support relationship
// as the service sent it: picture or initial, name, e-mail, introduction,
// how long the support has lasted, and "Alerts" and "Edit".
class LeaderCard : public QWidget
{
    Q_OBJECT
public:
    LeaderCard(
        const PageContext &context, QJsonObject relationship, std::function<void()> onEdit, QWidget *parent = nullptr);

    // "recently", "since today", "for 3 days", "for 2 months", "for 1 year".
    static QString supportDuration(const QJsonValue &createdAt, const QDateTime &now);

private:
    QDateTime now() const;

    const PageContext &m_context;
};
