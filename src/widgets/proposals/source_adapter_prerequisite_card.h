#pragma once

#include "widgets/oauth/oauth_connect_launcher.h"
#include "widgets/proposals/proposal_card_body.h"

#include <QCoroTask>
#include <QJsonValue>
#include <functional>
#include <optional>

class CircularLoader;
class ElegantLabel;
class KitButtonBase;

// A plan needs a data source: pick one of the candidates the assistant found,
// confirm the only one, or connect an account when there is none. The
// payload is read leniently, so no payload can throw out of here; inside the
// interrupt frame the connect button runs the frame's one connection.
class SourceAdapterPrerequisiteCard : public QWidget, public PrerequisiteProposal
{
    Q_OBJECT
public:
    // The in-place connect over the chat's client; none connects nothing.
    using Connector = OAuthConnector;

    struct Candidate
    {
        QString id;
        QString label;
        std::optional<double> confidence;
    };

    explicit SourceAdapterPrerequisiteCard(
        const QJsonValue &payload, Connector connector = {}, QWidget *parent = nullptr);

    static QString unreadableText();
    static QString adapterKindLabel(const QString &kind);
    // Map entries with an id and a label, by confidence (none is 0), highest
    // first; equal confidences keep payload order.
    static QList<Candidate> candidatesFrom(const QJsonValue &list);
    QString displayLabel() const;
    QString headline() const;
    QString whySentence(const QString &label) const;
    QString chipText() const;
    QString connectText() const;

    OrderedJson composeEditedPayload() const override;
    bool canApprove() const override { return m_readable; }

    const QList<Candidate> &candidates() const { return m_candidates; }
    std::optional<QString> selectedId() const { return m_selected; }
    void selectCandidate(const QString &id);
    bool showsBestMatch() const;
    QCoro::Task<void> handleConnectTap();
    bool isConnecting() const { return m_connecting; }
    bool isConnected() const { return m_connected; }

private:
    void refreshConnect();
    void refreshRows();

    bool m_readable = false;
    QString m_adapterKind;
    QString m_sourceIntent;
    QString m_channelLabel;
    QList<Candidate> m_candidates;
    std::optional<QString> m_selected;
    Connector m_connector;
    bool m_connecting = false;
    bool m_connected = false;
    QList<KitButtonBase *> m_rows;
    KitButtonBase *m_connect = nullptr;
    ElegantLabel *m_connectText = nullptr;
    ElegantLabel *m_connectNote = nullptr;
    CircularLoader *m_spinner = nullptr;
};
