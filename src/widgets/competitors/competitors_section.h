#pragma once

#include "models/work/competitor.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class DioClient;
class ElegantTextField;
class CleanButton;
class ModalHost;

// The profile page's "Who are your competitors?" block: the tracked
// accounts from "/competitors", one removed after the user confirms (back
// again when the service refuses), one added through a small dialog. The
// owning page calls load() again when it refreshes.
class CompetitorsSection : public QWidget
{
    Q_OBJECT

public:
    // The add dialog opens in the given host (the page context's).
    CompetitorsSection(DioClient &client, ModalHost &modals, QWidget *parent = nullptr);

    const QList<Competitor> &competitors() const { return m_competitors; }
    bool isLoading() const { return m_loading; }
    QCoro::Task<void> load();
    QCoro::Task<void> removeCompetitor(Competitor competitor);
    // Opens the add dialog; the section takes the list it reads afterwards.
    QWidget *showAddDialog();
    // How the removal is asked; the shared confirm unless set (tests answer
    // it themselves). Given the question's text, answers yes, no or nothing.
    void setAsk(std::function<QCoro::Task<std::optional<bool>>(QString text)> ask) { m_ask = std::move(ask); }

private:
    void redraw();
    QWidget *row(const Competitor &competitor);

    DioClient &m_client;
    ModalHost &m_modals;
    std::function<QCoro::Task<std::optional<bool>>(QString text)> m_ask;
    QList<Competitor> m_competitors;
    bool m_loading = true;
    // The last read failed with nothing shown yet.
    bool m_failed = false;
    QWidget *m_body = nullptr;
};

// The add dialog's panel: the platform, the handle and an optional label.
class AddCompetitorPanel : public QWidget
{
    Q_OBJECT

public:
    // onAdded: the list read again after the add, none when that read failed.
    AddCompetitorPanel(
        DioClient &client, std::function<void(std::optional<QList<Competitor>>)> onAdded, QWidget *parent = nullptr);

    QString platform() const { return m_platform; }
    void choosePlatform(const QString &value);
    ElegantTextField *handleField() const { return m_handle; }
    ElegantTextField *labelField() const { return m_label; }
    bool isSubmitting() const { return m_submitting; }
    QCoro::Task<void> submit();

private:
    DioClient &m_client;
    std::function<void(std::optional<QList<Competitor>>)> m_onAdded;
    QString m_platform = QStringLiteral("TWITTER");
    ElegantTextField *m_handle = nullptr;
    ElegantTextField *m_label = nullptr;
    CleanButton *m_add = nullptr;
    QList<QPair<QString, QWidget *>> m_chips;
    bool m_submitting = false;
};
