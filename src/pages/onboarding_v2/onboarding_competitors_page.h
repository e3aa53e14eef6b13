#pragma once

#include "pages/onboarding_v2/confirm_picks_page.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The walk's "competitors"/"confirm" step: the competitors found while
// researching the business, all kept at first; Continue commits the kept
// and the dropped ids, "Skip for now" a skip. Both return to the walker.
class OnboardingCompetitorsPage : public ConfirmPicksPage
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
    const QList<Proposal> &proposals() const { return m_proposals; }

    void onContinue();

private:
    QCoro::Task<void> bootstrap() override;
    void rebuild() override;

    QList<Proposal> m_proposals;
};
