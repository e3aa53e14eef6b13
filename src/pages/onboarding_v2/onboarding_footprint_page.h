#pragma once

#include "models/onboarding/walker_records.h"
#include "pages/onboarding_v2/walker_step_support.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class KeyedTweens;
class DioClient;
class OnboardingWalkerApi;
class KitButtonBase;
namespace stepframe {
struct Frame;
}

// The walk's "footprint"/"locations" step: the places the business runs
// from, one editable row each with at most one head office. When the server
// expects a single place it first asks the user to confirm that. Continue
// commits the named rows, both single-location answers a skip; both return
// to the walker.
class OnboardingFootprintPage : public QWidget
{
    Q_OBJECT

public:
    struct LocationRow
    {
        QString name;
        bool isHq = false;
        bool hasName() const { return !name.trimmed().isEmpty(); }
    };

    enum class View { loading, error, confirm, rows };

    static constexpr int kDefaultMaxLocations = 8;

    explicit OnboardingFootprintPage(DioClient &http, QWidget *parent = nullptr);
    ~OnboardingFootprintPage() override;

    View view() const;
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    int maxLocations() const { return m_maxLocations; }
    const QList<LocationRow> &rows() const { return m_rows; }
    bool isSaving() const { return m_saving; }
    bool hasSaveError() const { return m_saveFailed; }
    bool canContinue() const;
    // The answer's "locations": named rows in order, trimmed, "isHq" only
    // on the head office.
    QJsonArray buildLocations() const;

    void setRowName(int index, const QString &name);
    void addRow();
    void removeRow(int index);
    void toggleHq(int index);
    // "Actually, I have more locations".
    void showRows();
    void onContinue();
    void onSkip();
    void retry();
    // The head office chips' looks, keyed "head-office-" + row index, so a
    // test can run their clock.
    KeyedTweens *tweens() const { return m_tweens; }
    static constexpr int kChipChangeMs = 150;

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> commit(QJsonObject answer);
    void rebuild();
    void refreshContinue();

    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::unique_ptr<stepframe::Frame> m_frame;
    KeyedTweens *m_tweens;
    int m_maxLocations = kDefaultMaxLocations;
    QString m_description;
    QString m_title;
    QList<LocationRow> m_rows;
    bool m_singleMode = false;
    walkerstep::StepLoad m_load;
    bool m_saving = false;
    bool m_saveFailed = false;
    std::optional<WalkerProgress> m_progress;
    KitButtonBase *m_continue = nullptr;
};
