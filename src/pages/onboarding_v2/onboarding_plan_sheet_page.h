#pragma once

#include "models/onboarding/plan_commit_records.h"
#include "models/onboarding/plan_records.h"
#include "pages/onboarding_v2/onboarding_generated_plan_page.h"
#include "services/onboarding/onboarding_plan_apis.h"
#include "utils/resource.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

class DioClient;
class OnboardingBusyButton;
class QLineEdit;
class RowEditAffordance;

// The plan sheets step: for goals the assistant acts on, one sheet each with
// a few settings (rows) and perhaps questions, edited directly or in words
// and approved sheet by sheet. While the service is still writing them the
// page asks every 4 s. The chips' looks (1 = chosen) ease on tweens() keyed
// "chip/" + sheet id + "/" + the question or row key + "/" + the chip's text.
class OnboardingPlanSheetPage : public OnboardingGeneratedPlanPage
{
    Q_OBJECT
public:
    // A chip's look follows its choice over this.
    static constexpr int kChipChangeMs = 150;

    struct SheetState
    {
        PlanSheet sheet;
        bool submitting = false;
        bool approvedEarlier = false;
        std::optional<QString> error;
        std::optional<QString> editingKey;
        // Question key → "Yes" (true) or "Not for now" (false).
        QHash<QString, bool> budgetAnswers;
        // Rows and questions the user changed on the page and not yet sent.
        QSet<QString> touchedRows;
        QSet<QString> touchedQuestions;
    };

    OnboardingPlanSheetPage(QString routePath, DioClient &http, QWidget *parent = nullptr);
    ~OnboardingPlanSheetPage() override;

    bool degraded() const { return m_degraded; }
    const QList<SheetState> &sheets() const { return m_sheets; }
    bool allApproved() const;
    bool allQuestionsAnswered(int sheet) const;
    QLineEdit *amountField(int sheet, const QString &questionKey) const;
    QLineEdit *thresholdField(int sheet) const;
    OnboardingBusyButton *approveButton(int sheet) const { return m_approveButtons.value(sheet); }
    RowEditAffordance *rowEditor(int sheet, int row) const;
    // The "₹" before the amount, or "Rs" where the font has no rupee sign.
    static QString rupeeSign(const QFont &font);

    // The page's actions, as the controls run them.
    void retry();
    void approve(int sheet);
    void setBudgetAnswer(int sheet, const QString &questionKey, bool yes);
    void setChoiceAnswer(int sheet, const QString &questionKey, const QString &option);
    void startEdit(int sheet, const QString &rowKey);
    void commitEdit(int sheet);
    void chooseRowValue(int sheet, const QString &rowKey, const QString &value);
    void applyPatch(int sheet, const QString &rowKey, const RowPatchResult &result);
    void reloadAfterConflict();

    static QString lockedInLine(const std::optional<QString> &approvedAt);
    // "Day 1: a friendly reminder by email"; none for a step without a day.
    static std::optional<QString> ladderStepLine(const QString &step);
    static QStringList ladderLines(const PlanSheetRow &row);
    static QStringList choiceChips(const PlanSheetRow &row);
    static bool isBound(const PlanSheetRow &row);
    static QString routineText(const PlanSheetRow &row, bool contentPlan);
    // The text of a text row, and the goal ids of a content pillar.
    static std::pair<QString, QStringList> textRowContent(
        const PlanSheetRow &row, bool contentPlan, const QStringList &sheetGoals);
    static QString valueText(const PlanSheetRow &row);

private:
    void bootstrap();
    void onSheetsChanged();
    QCoro::Task<void> runApprove(QString sheetId);
    void maybeReturnIfAllApproved();
    void adoptSheets(const QList<PlanSheet> &sheets, Keep keep);
    int indexOf(const QString &sheetId) const;
    void render() override;
    QWidget *buildSheetCard(int sheet);
    QWidget *buildApprovedCard(int sheet);
    QWidget *buildRow(int sheet, int row);
    QWidget *buildRowView(int sheet, int row);
    QWidget *buildQuestion(int sheet, int question);
    QWidget *goalChips(const QStringList &ids, const QString &exceptName = {});
    void refreshRow(int sheet, const QString &rowKey);

    OnboardingPlanSheetApi m_api;

    bool m_degraded = false;
    QList<SheetState> m_sheets;
    // The amount fields per sheet id and question key, and the threshold
    // field per sheet id: they keep what was typed over redraws.
    QHash<QString, QHash<QString, QLineEdit *>> m_amountFields;
    QHash<QString, QLineEdit *> m_thresholdFields;

    // Every read is numbered and only the newest answer applies. No value
    // is the service saying there are no goals yet.
    Resource<std::optional<PlanSheetsResponse>> *m_read = nullptr;

    QList<OnboardingBusyButton *> m_approveButtons;
    QList<QHash<QString, RowEditAffordance *>> m_rowEditors;
};
