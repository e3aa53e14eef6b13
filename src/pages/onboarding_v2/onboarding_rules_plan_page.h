#pragma once

#include "models/onboarding/plan_commit_records.h"
#include "models/onboarding/plan_records.h"
#include "pages/onboarding_v2/onboarding_generated_plan_page.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "theme/ui/elegant/surfaces.h"
#include "utils/resource.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class DioClient;
class OnboardingBusyButton;
class QVBoxLayout;
class RowEditAffordance;

// The rules step: what the assistant brings to the user (flag rules), what
// it keeps out of the way (skip rules), the junk it always filters and one
// free-text rule for the rest. Ticks and word edits, then one commit. While
// the service is still working the rules out the page asks every 4 s. The
// rows' tints ease on tweens() keyed by tintKey.
class OnboardingRulesPlanPage : public OnboardingGeneratedPlanPage
{
    Q_OBJECT
public:
    // A flag or skip row's tint follows its tick over this.
    static constexpr int kRowTintMs = 150;

    OnboardingRulesPlanPage(QString routePath, DioClient &http, QWidget *parent = nullptr);
    ~OnboardingRulesPlanPage() override;

    bool done() const { return m_done; }
    bool alreadyLocked() const { return m_alreadyLocked; }
    bool degraded() const { return m_degraded; }
    bool floorExpanded() const { return m_floorExpanded; }
    std::optional<QString> commitError() const { return m_commitError; }
    const QList<RulesPlanFlagRow> &flagRows() const { return m_flag; }
    const QList<RulesPlanSkipRow> &skipRows() const { return m_skip; }
    const QStringList &floorLabels() const { return m_floorLabels; }
    QString judgeText() const { return m_judge; }
    QString doneLine() const;
    OnboardingBusyButton *commitButton() const { return m_commitButton; }
    QWidget *flagRowWidget(int index) const { return m_flagViews.value(index); }
    RowEditAffordance *flagEditor(int index) const { return m_flagEditors.value(index); }
    RowEditAffordance *skipEditor(int index) const { return m_skipEditors.value(index); }
    RowEditAffordance *judgeEditor() const { return m_judgeEditor; }
    static QString tintKey(bool flag, int index, const QString &rowKey);

    void toggleFlag(int index);
    void toggleSkip(int index);
    void toggleFloor();
    void retry();
    void commit();
    // What a kept word edit of a row brings back.
    void applyFlagPatch(int index, const RowPatchResult &result);
    void applySkipPatch(int index, const RowPatchResult &result);
    void applyJudgePatch(const RowPatchResult &result);

    static QString mattersLabel(const QString &matters);
    static ElegantTone mattersTone(const QString &matters);
    static QString streamLabel(const QString &stream);
    // "Locked in on 5 Mar. I'll follow these from here." or the plain form.
    static QString lockedInLine(const std::optional<QString> &committedAt);

private:
    void onPlanChanged();
    void applyPlan(const RulesPlanData &reply, Keep keep);
    QCoro::Task<void> runCommit();
    void render() override;
    void refreshRuleRow(bool flag, int index);
    QWidget *buildFloorStrip();
    QWidget *buildFlagRow(int index);
    QWidget *buildSkipRow(int index);
    // The tick, the texts given and the word editor of a flag or skip row.
    QWidget *buildRuleRow(bool flag, int index, const QString &rowKey, QVBoxLayout *texts);
    QWidget *streamChips(const QStringList &streams);

    OnboardingRulesPlanApi m_api;

    bool m_degraded = false;
    bool m_committing = false;
    bool m_done = false;
    bool m_alreadyLocked = false;
    bool m_floorExpanded = false;
    std::optional<QString> m_commitError;
    QStringList m_floorLabels;
    QList<RulesPlanFlagRow> m_flag;
    QList<RulesPlanSkipRow> m_skip;
    QString m_judge;
    std::optional<QString> m_committedAt;

    // Every read is numbered and only the newest answer applies: an older
    // one coming late would put back what a newer one replaced. No value
    // is the service saying there are no goals yet.
    // A reload after an edit conflict keeps the user's ticks.
    Resource<std::optional<RulesPlanData>> *m_plan = nullptr;

    QList<QWidget *> m_flagViews;
    QList<QWidget *> m_skipViews;
    QList<RowEditAffordance *> m_flagEditors;
    QList<RowEditAffordance *> m_skipEditors;
    RowEditAffordance *m_judgeEditor = nullptr;
    OnboardingBusyButton *m_commitButton = nullptr;
};
