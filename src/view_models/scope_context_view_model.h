#pragma once

#include "models/subject.h"
#include "services/scope_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// Which of the subjects the user runs the client is focused on. The choice is
// remembered per workspace ("scope.<leader>.currentSubjectId", or
// "scope.currentSubjectId" in the own workspace) and every change is handed
// to the dashboard's orchestrator, which streams that subject's modules.
class ScopeContextViewModel : public QObject
{
    Q_OBJECT

public:
    // The subjects are read over `http`.
    explicit ScopeContextViewModel(DioClient &http, QObject *parent = nullptr);

    const QList<Subject> &available() const { return m_available; }
    const std::optional<QString> &currentSubjectId() const { return m_currentSubjectId; }
    std::optional<Subject> currentSubject() const;

    // Brings back the remembered scope of the current workspace, reloads the
    // list and hands the scope to the dashboard. A second call while one
    // runs returns at once.
    QCoro::Task<void> restoreFromStorage();
    // Refreshes the list and drops a scope that is no longer in it. When the
    // list cannot be fetched the list and the scope stay as they were: a
    // network hiccup must not forget the user's choice.
    QCoro::Task<void> loadAvailable();
    // None or "" means the whole workspace.
    QCoro::Task<void> setCurrent(std::optional<QString> id);

    QCoro::Task<Subject> addOperates(std::optional<QString> canonicalId = std::nullopt,
        std::optional<QString> category = std::nullopt, std::optional<QString> name = std::nullopt);
    QCoro::Task<Subject> renameOperates(QString id, QString name);
    QCoro::Task<void> removeOperates(QString id);

    // The preference key of the workspace the user works in right now.
    static QString prefsKey();

    // The application view's holder, for the pages the route table builds;
    // nullptr until one is installed.
    static ScopeContextViewModel *installed();
    static void install(ScopeContextViewModel *scopeContext);

Q_SIGNALS:
    void changed();

private:
    ScopeService m_service;
    QList<Subject> m_available;
    std::optional<QString> m_currentSubjectId;
    bool m_restoring = false;
    // Numbers the list reads: only the newest one's answer applies.
    quint64 m_loadTicket = 0;
};
