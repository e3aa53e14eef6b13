#pragma once

#include "models/onboarding/plan_commit_records.h"
#include "models/onboarding/plan_records.h"
#include "pages/onboarding_v2/onboarding_plan_step_page.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "utils/resource.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class DioClient;
class OnboardingBusyButton;
class RowEditAffordance;
class QLineEdit;

// The watch plan step: the sources the assistant proposes to keep an eye
// on, by section, each ticked, given a cadence, edited in words or added
// to, then locked in with one commit. While the service is still gathering
// ("warming") the page asks again every 4 s.
class OnboardingWatchPlanPage : public OnboardingPlanStepPage
{
    Q_OBJECT
public:
    // A row's background follows its tick over this.
    static constexpr int kRowTintMs = 150;

    struct Row
    {
        std::optional<QString> candidateId; // none for a row the user added
        QString kind;
        QString label;
        QString identifier;
        QString rationale;
        QStringList goalIds;
        QList<CadenceOption> cadenceOptions; // none: followed as it happens
        int cadenceMinutes = 0;
        bool selected = true;

        static Row fromApi(const WatchTableRow &row, const QString &kind);
        WatchPlanCommitRow toCommitRow() const;
        // What the row edit control sends as the row.
        QJsonObject editMap() const;
    };

    struct Section
    {
        QString key;
        QString title;
        QString kind;
        QList<Row> rows;
        int tickedCount() const;
    };

    enum class View { Loading, LoadError, Confirmed, Warming, Ready };

    // The walk's route path decides Back and the return to the walker.
    OnboardingWatchPlanPage(QString routePath, DioClient &http, QWidget *parent = nullptr);
    ~OnboardingWatchPlanPage() override;

    View view() const;
    const QList<Section> &sections() const { return m_sections; }
    bool alreadyLocked() const { return m_alreadyLocked; }
    bool commitFailed() const { return m_commitError.has_value(); }
    std::optional<QString> timezone() const { return m_timezone; }
    std::optional<QString> timezoneRegionLabel() const { return m_timezoneLabel; }
    QString timezoneLine() const;
    QString failureNote() const;
    QString emptyKind() const { return m_emptyKind; }
    // The rows' tints on tweens() are keyed by this (1 = the ticked look).
    static QString tintKey(const QString &sectionKey, int row);
    int tickedCount() const;
    OnboardingBusyButton *commitButton() const { return m_commitButton; }
    // The widget drawing one row; it stays the same while the row is ticked.
    QWidget *rowWidget(int section, int row) const;
    RowEditAffordance *rowEditor(int section, int row) const;
    QLineEdit *addField(const QString &key) const { return m_addFields.value(key); }

    // The page's actions, as the controls run them.
    void toggleRow(int section, int row);
    void setCadence(int section, int row, int minutes);
    void addCustomRow(int section, const QString &text);
    void setEmptyKind(const QString &kind);
    void addFromEmptyPlan(const QString &text);
    void applyPatch(int section, int row, const RowPatchResult &result);
    void retry();
    void commit();
    void changeTimezone();
    // The change after the picker: nothing when the zone is the one in force.
    void applyTimezone(const QString &zone);
    QList<WatchPlanCommitRow> commitRows() const;

    static QString cadenceChipText(const Row &row);
    static QString kindDisplayName(const QString &kind);
    static QString addHintForKind(const QString &kind);
    static QList<CadenceOption> defaultCadenceOptionsForKind(const QString &kind);
    static int defaultCadenceMinutesForKind(const QString &kind);

private:
    enum class Merge { Whole, TimezoneOnly };

    void bootstrap();
    void onPlanChanged();
    void applyPlan(const WatchPlanResponse &reply);
    QCoro::Task<void> runCommit(QList<WatchPlanCommitRow> rows);
    QCoro::Task<void> runTimezone(QString zone);
    QCoro::Task<void> pickTimezone();
    void startPolling();
    void stopPolling();
    void buildSections(const QList<WatchPlanSection> &sections);
    void render();
    void refreshRow(int section, int row);
    void refreshCommitButton();
    QWidget *buildReady();
    QWidget *buildSection(int index);
    QWidget *buildRow(int section, int row);
    QWidget *buildEmptyCard();
    QWidget *buildTimezoneStrip();
    void showCadencePicker(int section, int row, QWidget *anchor);
    void showKindPicker(QWidget *anchor);
    QLineEdit *fieldFor(const QString &key, const QString &hint);

    OnboardingWatchPlanApi m_api;

    // Numbers every read of the plan, so only the newest answer applies and
    // a slow poll answered after a newer read cannot undo it.
    Resource<WatchPlanResponse> *m_plan = nullptr;
    // How the answer on its way merges: the re-read after a time zone change
    // brings only the zone.
    Merge m_merge = Merge::Whole;
    bool m_loading = true;
    bool m_warming = false;
    bool m_committing = false;
    bool m_confirmed = false;
    bool m_alreadyLocked = false;
    bool m_timezoneSaving = false;
    bool m_ready = false; // a ready plan was shown: its edits are the user's now
    bool m_loadError = false;
    std::optional<QString> m_commitError;
    QList<Section> m_sections;
    QList<AutomaticRow> m_automatic;
    QList<WatchPlanFailure> m_failures;
    std::optional<QString> m_timezone;
    std::optional<QString> m_timezoneLabel;
    QString m_emptyKind = QStringLiteral("news");
    QHash<QString, QLineEdit *> m_addFields;

    bool m_polling = false;

    struct RowWidgets
    {
        QWidget *view = nullptr;
        RowEditAffordance *editor = nullptr;
    };
    QList<QList<RowWidgets>> m_rowWidgets;
    OnboardingBusyButton *m_commitButton = nullptr;
};
