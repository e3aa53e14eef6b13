#pragma once

#include "models/onboarding/walker_records.h"
#include "pages/onboarding_v2/walker_step_support.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class KeyedTweens;
class DioClient;
class OnboardingWalkerApi;
namespace stepframe {
struct Frame;
}

// The walk's "competitors"/"confirm" step: the competitors found while
// researching the business, all kept at first; Continue commits the kept
// and the dropped ids, "Skip for now" a skip. Both return to the walker.
class OnboardingCompetitorsPage : public QWidget
{
    Q_OBJECT

public:
    struct PlatformHandle
    {
        QString platform;
        QString handle;
        static PlatformHandle fromJson(const QJsonObject &json);
    };

    struct Proposal
    {
        QString id;
        QString name;
        QString angle;
        QList<PlatformHandle> platforms;
        std::optional<QString> website;
        static Proposal fromJson(const QJsonObject &json);
    };

    enum class View { loading, error, empty, list };

    explicit OnboardingCompetitorsPage(DioClient &http, QWidget *parent = nullptr);
    ~OnboardingCompetitorsPage() override;

    // The website as shown: without a leading lower-case "http://" or
    // "https://" and without one trailing "/".
    static QString stripUrlScheme(const QString &url);
    // "YouTube" for "youtube" in any case, else lower case with a capital.
    static QString titleCasePlatform(const QString &platform);
    // The chip text: the platform, then " · @" and the handle when there is one.
    static QString chipText(const PlatformHandle &handle);

    View view() const;
    QString title() const { return m_title; }
    const QList<Proposal> &proposals() const { return m_proposals; }
    const QStringList &kept() const { return m_kept; }
    bool isSaving() const { return m_saving; }

    void toggleProposal(const QString &id);
    void onContinue();
    void onSkip();
    void retry();
    // The cards' tints, keyed "competitor-" + id, so a test can run their clock.
    KeyedTweens *tweens() const { return m_tweens; }

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> commit(QJsonObject answer, QString failureMessage);
    void rebuild();

    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::unique_ptr<stepframe::Frame> m_frame;
    KeyedTweens *m_tweens;
    QString m_title;
    QList<Proposal> m_proposals;
    // Insertion-ordered: a re-ticked id goes to the end.
    QStringList m_kept;
    walkerstep::StepLoad m_load;
    bool m_saving = false;
    std::optional<WalkerProgress> m_progress;
};
