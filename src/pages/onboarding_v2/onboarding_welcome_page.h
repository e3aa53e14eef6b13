#pragma once

#include "models/oauth_connection.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class OnboardingStepScaffold;
class OnboardingWalkerApi;
class QPlainTextEdit;

// The first page of the setup walk: a sentence or two about the user, and
// which of their accounts the assistant should read (a tile connects an
// account). Continue stores both as the walk's introduction and moves on to
// the persona pick. A returning user finds what the profile already holds.
class OnboardingWelcomePage : public QWidget
{
    Q_OBJECT

public:
    struct Platform
    {
        QString id;
        QString label;
        QString icon;
    };

    // What the page reads and where it connects; the defaults are the
    // profile read, the connection list and the web sign-in, over the page's
    // client.
    struct Sources
    {
        std::function<QCoro::Task<QJsonObject>()> profile;
        std::function<QCoro::Task<QList<OAuthConnection>>()> connections;
        std::function<QCoro::Task<QMap<QString, QString>>(QString provider)> connect;
        std::shared_ptr<OnboardingWalkerApi> api;
    };

    static const QList<Platform> &platforms();
    static const QString kConnectFailure;
    static const QString kSaveFailure;

    explicit OnboardingWelcomePage(DioClient &http, Sources sources = {}, QWidget *parent = nullptr);
    ~OnboardingWelcomePage() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isReturning() const { return m_returning; }
    bool showsPrefillBanner() const { return m_banner; }
    QString introduction() const;
    QPlainTextEdit *introductionField() const { return m_intro; }
    void setIntroduction(const QString &text);
    // The picked accounts, in the order they are sent.
    QStringList picked() const { return m_picked; }
    QSet<QString> connected() const { return m_connected; }
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> note(const QString &platform) const;
    bool canContinue() const;
    OnboardingStepScaffold *scaffold() const { return m_scaffold; }

    void tapPlatform(const QString &platform);
    void continueOn();
    void retryPrefill();

private:
    QCoro::Task<void> init();
    QCoro::Task<void> prefillFromProfile();
    QCoro::Task<void> refreshConnections();
    QCoro::Task<void> connectPlatform(QString platform);
    QCoro::Task<void> save();
    void onIntroChanged();
    void refresh();
    QWidget *buildBody(int columns);

    Sources m_sources;
    std::shared_ptr<OnboardingWalkerApi> m_api;
    OnboardingStepScaffold *m_scaffold = nullptr;
    QPlainTextEdit *m_intro = nullptr;
    QStringList m_picked { QStringLiteral("twitter") };
    QSet<QString> m_connected;
    QHash<QString, QString> m_notes;
    std::optional<QString> m_connecting;
    std::optional<QString> m_error;
    QString m_namePrefix;
    bool m_loading = true;
    bool m_saving = false;
    bool m_returning = false;
    bool m_banner = false;
    bool m_introFocused = false;
};
