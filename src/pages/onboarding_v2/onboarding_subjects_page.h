#pragma once

#include "models/oauth_connection.h"
#include "models/onboarding/walker_records.h"
#include "pages/onboarding_v2/connector_setup_on_web.h"
#include "pages/onboarding_v2/onboarding_connection_step_page.h"
#include "pages/onboarding_v2/subjects_step_records.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DioClient;
class KeyedTweens;
class ModalHost;
class OnboardingWalkerApi;

// The walk's "subjects" step ("What do you want to keep an eye on?"): the
// subjects the assistant proposes, each with the accounts that would feed
// it, a catalog of more, subjects of the user's own, connections made from
// inside a subject's card, and requests for the team to set a tool up by
// hand. Continue commits the picks; skip commits {"skipped": true}.
class OnboardingSubjectsPage : public OnboardingConnectionStepPage
{
    Q_OBJECT
public:
    static constexpr char kModule[] = "subjects";
    static constexpr char kSubstep[] = "pick";
    // A card's change of look and its chevron's half turn; the detail's
    // cross-fade from nothing.
    static constexpr int kCardChangeMs = 150;
    static constexpr int kDetailFadeMs = 200;

    // The connections are read and made over `http`; the tool question
    // opens on `modals`.
    OnboardingSubjectsPage(
        DioClient &http, ModalHost &modals, ConnectorSetupLauncher launchSetup, QWidget *parent = nullptr);
    OnboardingSubjectsPage(DioClient &http, ModalHost &modals, ConnectorSetupLauncher launchSetup,
        std::shared_ptr<OnboardingWalkerApi> api, QWidget *parent = nullptr);
    ~OnboardingSubjectsPage() override;

    QString title() const { return m_title; }
    const QList<subjectsstep::ProposalEntry> &proposals() const { return m_proposals; }
    const QList<subjectsstep::ProposalEntry> &catalog() const { return m_catalog; }
    bool catalogOpen() const { return m_catalogOpen; }
    QStringList picks() const { return m_picks; }
    QSet<QString> expanded() const { return m_expanded; }
    QStringList customItems() const { return m_custom; }
    const QList<subjectsstep::FdeNeed> &fdeNeeds() const { return m_fdeNeeds; }
    const QList<subjectsstep::ConnectedProvider> &connectedProviders() const { return m_connected; }
    std::optional<QString> connectingSlug() const { return m_connecting; }
    bool isConnected(const QString &slug) const;
    bool canContinue() const;
    QJsonObject answer() const;
    QLineEdit *customField() const { return m_customField; }
    KeyedTweens *tweens() const { return m_tweens; }

    void toggleProposal(const QString &id);
    void toggleExpanded(const QString &id);
    void toggleCatalog();
    void addCustomItem();
    void removeCustomItem(int index);
    void connectSlug(const QString &slug, const QString &id, const QString &label, const QString &category);
    void requestSetup(const QString &label, const QString &category);
    void continueStep();
    void skipStep();
    void retry();

private:
    QCoro::Task<void> readStep() override;
    QCoro::Task<void> handleConnect(QString slug, QString id, QString label, QString category);
    QCoro::Task<void> launchSetup(QString slug, QString id);
    QCoro::Task<void> handleFde(QString label, QString category);
    QCoro::Task<void> commit(QJsonObject answer, bool skipped);
    void recordConnected(const QString &id, const QString &slug);
    void render() override;
    QWidget *buildList();
    QWidget *proposalCard(const subjectsstep::ProposalEntry &entry, bool striped, QWidget *parent);

    ModalHost &m_modals;
    ConnectorSetupLauncher m_launchSetup;
    KeyedTweens *m_tweens;
    QString m_title;
    QList<subjectsstep::ProposalEntry> m_proposals;
    QList<subjectsstep::ProposalEntry> m_catalog;
    bool m_allowCustom = true;
    bool m_catalogOpen = false;
    QStringList m_picks; // in the order they were ticked
    QSet<QString> m_expanded;
    QStringList m_custom;
    QList<subjectsstep::FdeNeed> m_fdeNeeds;
    QList<subjectsstep::ConnectedProvider> m_connected;
    std::optional<WalkerProgress> m_progress;
    // The "Add your own" box outlives the rebuilt bodies, so typing, the
    // cursor and the focus survive every state change.
    QPointer<QWidget> m_addBox;
    QPointer<QLineEdit> m_customField;
};
