#pragma once

#include "models/memory_inventory.h"
#include "models/reports/period_activity_report.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

class DioClient;

// The press and social mentions about the user: the live view and one stored
// dossier, handed back as the service's data objects for the mentions screens
// to read. Nothing is caught: a failure reaches the screen.
class MentionsDossierService
{
public:
    explicit MentionsDossierService(DioClient &client);

    // Needs "success": true and an object "data".
    QCoro::Task<QJsonObject> getCurrentMentions();
    // Needs "status": "success" and an object "data".
    QCoro::Task<QJsonObject> getReport(QString id);

private:
    DioClient &m_client;
};

// The memory inventory. Nothing is caught.
class MemoryApi
{
public:
    // The search is trimmed and sent only when not blank.
    QCoro::Task<MemoryInventory> getInventory(QString search = {});
    // The briefing's activity over a window ("yesterday", "last_week",
    // "last_month"), for one subject when given, else for a module.
    QCoro::Task<PeriodActivityReport> getActivityReport(QString window, QString module = {}, QString subjectId = {});
    // A playbook note's sheet: saves its title and content, or deletes it.
    QCoro::Task<void> updatePlaybook(QString id, QString content, QString title);
    QCoro::Task<void> deleteNote(QString id);
};
