#pragma once

#include "models/memory_inventory.h"
#include "models/reports/period_activity_report.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class DioClient;

// What the server said to a dossier on the user themself.
struct SelfDossierResult
{
    bool dispatched = false;
    QString message;
    QString reportId; // empty when the reply named none
};

// A dossier on a subject; empty lists and handles are left out of the request.
struct DossierRequest
{
    QString subjectName;
    QString recipientEmail;
    QStringList aliases;
    QStringList languages;
    QStringList regions;
    QString period;
    std::optional<QString> twitterHandle;
    std::optional<QString> linkedinHandle;
};

// The server refused a dossier; the text is ready to show.
class DossierRejected : public std::runtime_error
{
public:
    explicit DossierRejected(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    QString message() const { return m_message; }

private:
    QString m_message;
};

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

    // Throws DossierRejected unless the reply is an object with "status"
    // "success".
    QCoro::Task<SelfDossierResult> requestSelfDossier(QString period);
    // Throws DossierRejected when the reply is an object whose "status" is
    // not "success"; any other reply counts as accepted.
    QCoro::Task<void> requestDossier(DossierRequest request);
    // The download link of a stored dossier's PDF; none unless the reply has
    // "status" "success", an object "data" and a text "signedUrl".
    QCoro::Task<std::optional<QString>> getReportPdfUrl(QString reportId);

private:
    DioClient &m_client;
};

// The memory inventory. Nothing is caught.
class MemoryApi
{
public:
    explicit MemoryApi(DioClient &client);

    // The search is trimmed and sent only when not blank.
    QCoro::Task<MemoryInventory> getInventory(QString search = {});
    // The briefing's activity over a window ("yesterday", "last_week",
    // "last_month"), for one subject when given, else for a module.
    QCoro::Task<PeriodActivityReport> getActivityReport(QString window, QString module = {}, QString subjectId = {});
    // A playbook note's sheet: saves its title and content, or deletes it.
    QCoro::Task<void> updatePlaybook(QString id, QString content, QString title);
    QCoro::Task<void> deleteNote(QString id);

private:
    DioClient &m_client;
};
