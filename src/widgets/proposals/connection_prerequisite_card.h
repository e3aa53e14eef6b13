#pragma once

#include "widgets/oauth/oauth_connect_launcher.h"
#include "widgets/proposals/proposal_card_body.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QUrl>
#include <functional>

class CircularLoader;
class ElegantLabel;
class ElegantToneChip;
class KitButtonBase;

// Before a plan can work the user connects an outside account. The card
// runs the connection in place, or opens a connection page or the accounts
// settings. Approving ("Save for later") sends the provider whatever the
// connect flow did.
//
// One connection at a time per card: the card's own button and the
// approval frame's "Connect now" both go through openConnectFlow(), so two
// sign-in windows can never run for one prerequisite.
class ConnectionPrerequisiteCard : public QWidget, public PrerequisiteProposal
{
    Q_OBJECT
public:
    using Connector = OAuthConnector;
    using UrlOpener = std::function<bool(const QUrl &)>;

    // connector is the in-place connect over the chat's client (none connects
    // nothing and fails); opener defaults to the system opener.
    explicit ConnectionPrerequisiteCard(
        const QJsonValue &payload, Connector connector = {}, UrlOpener opener = {}, QWidget *parent = nullptr);

    static QString providerLabel(const QString &provider);
    static QString unreadableText();
    // The in-app route or external page a connection URL may open: an in-app
    // path ("/x", never "//host"), or an absolute https URL with a host.
    // Anything else gives none, and the accounts settings open instead.
    enum class LinkKind { InApp, External, None };
    static LinkKind classifyInitiateUrl(const QString &url);

    OrderedJson composeEditedPayload() const override;
    bool canApprove() const override { return m_readable; }

    // The connect action of both buttons; a call while one runs (or after a
    // success) does nothing.
    QCoro::Task<void> openConnectFlow();
    bool isConnecting() const { return m_connecting; }
    bool isConnected() const { return m_connected; }

    QString buttonText() const;
    QString explanationText() const;
    KitButtonBase *connectButton() const { return m_button; }
    bool showsReason() const;

private:
    void refresh();
    // Without a target to sign in to: the payload's link, else the accounts
    // settings.
    void openInitiateLink();

    bool m_readable = false;
    QString m_provider;
    std::optional<QString> m_initiateUrl;
    QString m_reason;
    Connector m_connector;
    UrlOpener m_opener;
    bool m_connecting = false;
    bool m_connected = false;

    KitButtonBase *m_button = nullptr;
    ElegantLabel *m_buttonLabel = nullptr;
    CircularLoader *m_spinner = nullptr;
    ElegantLabel *m_explanation = nullptr;
    QWidget *m_why = nullptr;
};
