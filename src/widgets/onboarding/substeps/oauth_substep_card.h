#pragma once

#include "models/oauth_connection.h"
#include "theme/ui/elegant/surfaces.h"
#include "widgets/oauth/oauth_connect_launcher.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QCoroTask>
#include <QRgb>
#include <functional>
#include <optional>

class DioClient;
class ElegantLabel;
class PrimaryButton;
class TextActionButton;

// What the OAuth card calls outside itself; the app runs the real ones and
// tests hand in scripted ones.
struct OauthCardOperations
{
    std::function<QCoro::Task<InPlaceConnectResult>(QWidget *, OAuthConnectTarget, std::function<void()>)> connect;
    std::function<QCoro::Task<QList<OAuthConnection>>()> fetchConnections;
    std::function<QCoro::Task<OAuthAssetPickerResult>(QWidget *, QString)> presentPicker;

    // The connection reads go through that client, which outlives every
    // card made with them.
    static OauthCardOperations real(DioClient &client);
    // The ones a test set, else the real ones over that client.
    static OauthCardOperations over(DioClient &client);
    // None restores the real ones.
    static void setForTesting(std::optional<OauthCardOperations> operations);
};

// "oauth": connects one account (X, LinkedIn or Meta) through the
// provider's web sign-in, then confirms it; reports {"provider": the word as
// configured, "connected": true}.
class OauthSubstepCard : public ElegantCard, public SubstepAnswerer
{
    Q_OBJECT
public:
    struct ProviderMeta
    {
        QString label;
        QRgb tile;
        QString icon;
    };
    static std::optional<ProviderMeta> providerMeta(const QString &provider);

    OauthSubstepCard(
        SubstepDescriptor descriptor, SubstepOnCommit onCommit, DioClient &http, QWidget *parent = nullptr);

    PrimaryButton *launchButton() const { return m_launch; }
    PrimaryButton *confirmButton() const { return m_confirm; }
    QString errorText() const;
    QString infoText() const;
    QString subtitle() const;
    bool isSupported() const { return m_meta.has_value(); }

    void connectAccount();
    void confirmConnected();

private:
    QCoro::Task<void> runConnect(OAuthConnectTarget target);
    QCoro::Task<void> runConfirm();
    void commit();
    void refresh();

    OauthCardOperations m_operations;
    QString m_provider;
    std::optional<ProviderMeta> m_meta;
    bool m_launched = false;
    bool m_connecting = false;
    bool m_checking = false;
    QString m_error;
    QString m_info;
    ElegantLabel *m_subtitle = nullptr;
    ElegantLabel *m_errorLabel = nullptr;
    ElegantLabel *m_infoLabel = nullptr;
    PrimaryButton *m_launch = nullptr;
    PrimaryButton *m_confirm = nullptr;
};
