#pragma once

#include "models/onboarding/plan_commit_records.h"
#include "models/onboarding/plan_records.h"
#include "pages/onboarding_v2/connector_setup_on_web.h"
#include "services/onboarding/onboarding_http.h"
#include "utils/resource.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class GoalService;
class KitTimer;
class OnboardingConnectionPlanApi;
class OnboardingWalkerApi;
class QVBoxLayout;

// "What I need access to": the accounts and tools the assistant needs for
// the committed goals (already connected, needed, optional, goals that need
// nothing), with a connect per row, an assisted request where people must
// help, one billing tool out of several, and "Continue", which acknowledges
// what was left unconnected. Routed inside the walk
// ("/onboarding/connection-plan", with Back and a return to the walker) and
// on its own ("/_dev/connection-plan").
class OnboardingConnectionPlanPage : public QWidget
{
    Q_OBJECT
public:
    // The provider sign-in; the web sign-in window by default, a script in
    // tests. Answers the callback's query.
    using Connector
        = std::function<QCoro::Task<QMap<QString, QString>>(QString provider, std::optional<QString> product)>;
    // The goal names the rows' "For:" chips show.
    using GoalNames = std::function<QCoro::Task<QHash<QString, QString>>()>;

    // Rows whose providers are alternatives of one another in a section.
    static bool isBillingProvider(const QString &provider);
    // One line of a section: a row, or all of a section's billing rows
    // (when it has two or more), placed last.
    struct DisplayRow
    {
        QList<ConnectionPlanRow> rows;
        bool billing = false;
    };
    static QList<DisplayRow> displayRows(const QList<ConnectionPlanRow> &section);
    // The distinct goal ids the plan names, rows and covered goals alike.
    static int goalCount(const ConnectionPlanResponse &plan);
    // What "Continue" sends: every needed and then optional provider not
    // connected (twice when it stands in both), and the billing choice.
    static ConnectionPlanAck ackFor(const ConnectionPlanResponse &plan, const std::optional<QString> &billingChoice);
    // An assisted row's category: its own, else what follows "assisted:"
    // in its key; none without either.
    static std::optional<QString> assistedCategory(const ConnectionPlanRow &row);

    // The default connector and goal names go over `client`; the plan and
    // the walk's steps over `http`.
    OnboardingConnectionPlanPage(QString routePath, DioClient &client,
        std::shared_ptr<OnboardingHttp> http = OnboardingClientOverride::choose(), Connector connector = {},
        GoalNames goalNames = {}, QWidget *parent = nullptr);
    ~OnboardingConnectionPlanPage() override;

    // The guided setup a row with a setup route opens (the two store
    // consoles); without one such rows stay as they are.
    void setConnectorSetup(ConnectorSetupLauncher launchSetup) { m_launchSetup = std::move(launchSetup); }

    bool isLoading() const { return m_loading; }
    bool hasNoGoals() const { return m_noGoals; }
    bool isSaving() const { return m_saving; }
    bool isConfirmed() const { return m_confirmed; }
    const std::optional<ConnectionPlanResponse> &plan() const { return m_plan; }
    const std::optional<QString> &connectingProvider() const { return m_connecting; }
    const std::optional<QString> &billingChoice() const { return m_billingChoice; }
    bool isRequested(const ConnectionPlanRow &row) const;

    void connectRow(const ConnectionPlanRow &row);
    void requestAssisted(const ConnectionPlanRow &row);
    // A pick from the billing menu: "none" or a billing provider's key.
    void chooseBilling(const QString &choice);
    void acknowledge();
    // Re-reads the plan (the goal names stay); what a return to the
    // foreground does.
    void refresh();

    // One read: no plan when the user has no goals yet; the goal names only
    // on the first read and Retry.
    struct PlanRead
    {
        std::optional<ConnectionPlanResponse> plan;
        std::optional<QHash<QString, QString>> names;
    };

private:
    void bootstrap();
    void onPlanChanged();
    QCoro::Task<void> runConnect(ConnectionPlanRow row);
    QCoro::Task<void> runSetup(QString provider);
    QCoro::Task<void> runAssisted(ConnectionPlanRow row, QString category);
    QCoro::Task<void> runAck();
    QCoro::Task<void> goBack();
    void maybeNavigateToWalker();
    void rebuild();
    void buildLoading();
    void buildMessage(const QString &name, const QString &title, const QString &line, bool retry);
    void buildConfirmed();
    void buildContent();
    QWidget *buildSection(const QString &label, const QList<ConnectionPlanRow> &rows, bool optional);
    QWidget *buildRow(const ConnectionPlanRow &row, bool optional);
    QWidget *buildBillingRow(const QList<ConnectionPlanRow> &rows, bool optional);
    QWidget *goalChips(const QStringList &goalIds) const;

    QString m_routePath;
    std::unique_ptr<OnboardingConnectionPlanApi> m_api;
    std::unique_ptr<OnboardingWalkerApi> m_walkerApi;
    Connector m_connector;
    ConnectorSetupLauncher m_launchSetup;
    GoalNames m_goalNames;
    std::unique_ptr<KitTimer> m_leaveTimer;
    QVBoxLayout *m_column = nullptr;

    std::optional<ConnectionPlanResponse> m_plan;
    QHash<QString, QString> m_names;
    bool m_loading = true;
    bool m_noGoals = false;
    bool m_loadFailed = false;
    bool m_saving = false;
    bool m_confirmed = false;
    std::optional<QString> m_connecting;
    QSet<QString> m_requested;
    std::optional<QString> m_billingChoice;
    // Plan reads are numbered; only the newest one's answer is applied.
    Resource<PlanRead> *m_read = nullptr;
    // Whether the read on its way is a whole one (with the goal names), or
    // a refresh, whose failure leaves the plan on screen.
    bool m_readWhole = true;
};
