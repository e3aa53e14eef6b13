#pragma once

#include "models/analytics/ads_analytics.h"
#include "pages/ads/ads_rules.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QWidget>
#include <optional>

class AdsViewModel;
class ElegantLabel;
class ElegantTextField;
class CleanButton;
class TextActionButton;
class QHBoxLayout;
class QVBoxLayout;

// The three campaign dialogs share one face: a title, a first-person intro
// naming the campaign and its platform, the fields, an error line, "Cancel"
// and "Save". A save runs in a task of its own that holds the dialog only
// weakly: a dialog closed while saving lets the change finish in the view
// model and shows no toast.
class CampaignDialogPanel : public QWidget
{
    Q_OBJECT

public:
    // The dialogs' card is at most this wide.
    static constexpr int kMaxWidth = 420;

    CampaignDialogPanel(const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QString title,
        QWidget *parent = nullptr);

    const AdCampaignMetrics &campaign() const { return m_campaign; }
    // The check's words shown now, under the field they are about or on
    // the dialog's own line.
    virtual std::optional<QString> errorText() const;
    bool isSaving() const { return m_saving; }
    CleanButton *saveButton() const { return m_save; }
    TextActionButton *cancelButton() const { return m_cancel; }
    // Runs what the Save button runs.
    void save();

protected:
    QVBoxLayout *fields() const { return m_fields; }
    void setIntro(const QString &intro);
    void setError(std::optional<QString> error);
    void setSaving(bool saving);
    void hideSave();
    void close();
    // The dialog's own checks and call; the save button calls it.
    virtual void startSave() = 0;
    virtual void savingChanged() { }

    // Clears the error and starts saving; false (and the dialog closed with
    // the action's sentence) for a campaign without its ad account.
    bool beginSave(adsrules::AdsAction action);
    void runSave(QCoro::Task<AdMutationResult> change, QString success, QString fallback, const char *what);
    // Awaits the change with the dialog held weakly; then, while the dialog is
    // still open, closes it and toasts the outcome.
    static QCoro::Task<void> finishSave(QPointer<CampaignDialogPanel> dialog, PageContext context,
        QCoro::Task<AdMutationResult> change, QString success, QString fallback);

    // A copy: the dialog may outlive the page (and the menu) that opened it.
    const PageContext m_context;
    AdsViewModel &m_model;
    AdCampaignMetrics m_campaign;

private:
    ElegantLabel *m_intro = nullptr;
    QVBoxLayout *m_fields = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    ElegantLabel *m_error = nullptr;
    TextActionButton *m_cancel = nullptr;
    CleanButton *m_save = nullptr;
    bool m_saving = false;
};

class BudgetDialog : public CampaignDialogPanel
{
    Q_OBJECT
public:
    BudgetDialog(
        const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QWidget *parent = nullptr);

    ElegantTextField *amountField() const { return m_amount; }
    std::optional<QString> errorText() const override;
    QString budgetType() const { return m_type; }
    void setBudgetType(const QString &type);
    QString currencyPrefix() const;

protected:
    void startSave() override;
    void savingChanged() override;

private:
    ElegantTextField *m_amount = nullptr;
    ElegantLabel *m_prefix = nullptr;
    QWidget *m_toggle = nullptr;
    QString m_type = QStringLiteral("DAILY");
};

class ScheduleDialog : public CampaignDialogPanel
{
    Q_OBJECT
public:
    ScheduleDialog(
        const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QWidget *parent = nullptr);

    std::optional<QDate> startDate() const { return m_start; }
    std::optional<QDate> endDate() const { return m_end; }
    // What a pick does: a start after the chosen end clears the end.
    void pickStart(QDate date);
    void pickEnd(QDate date);
    void clearStart();
    void clearEnd();

protected:
    void startSave() override;
    void savingChanged() override;

private:
    void redraw();
    QCoro::Task<void> askStart();
    QCoro::Task<void> askEnd();

    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
    QWidget *m_startField = nullptr;
    QWidget *m_endField = nullptr;
};

class DaypartingDialog : public CampaignDialogPanel
{
    Q_OBJECT
public:
    DaypartingDialog(
        const PageContext &context, AdsViewModel &model, AdCampaignMetrics campaign, QWidget *parent = nullptr);

    const QList<adsrules::DayWindow> &windows() const { return m_windows; }
    void toggleDay(int window, int day);
    void setStart(int window, QTime time);
    void setEnd(int window, QTime time);
    void addWindow();
    void removeWindow(int window);

protected:
    void startSave() override;
    void savingChanged() override { redraw(); }

private:
    void redraw();
    QCoro::Task<void> askTime(int window, bool start);

    QList<adsrules::DayWindow> m_windows;
    QWidget *m_cards = nullptr;
};

// Opens the dialog over the page; closes on a click outside.
void showBudgetDialog(const PageContext &context, QWidget *over, AdsViewModel &model, const AdCampaignMetrics &row);
void showScheduleDialog(const PageContext &context, QWidget *over, AdsViewModel &model, const AdCampaignMetrics &row);
void showDaypartingDialog(const PageContext &context, QWidget *over, AdsViewModel &model, const AdCampaignMetrics &row);
