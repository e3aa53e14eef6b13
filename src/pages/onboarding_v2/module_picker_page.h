#pragma once

#include "models/onboarding/substep.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class ModulePickerCard;
class DioClient;
class OnboardingWalkerApi;
class TeamInvitesCard;

// The walk's module picker step: which kinds of work the assistant takes
// on. The card reports the picks; the page commits them and goes back to the
// walker, or says the save failed (or was refused) and lets the user try
// again.
class ModulePickerPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxBodyWidth = 720;
    static const QString kSaveFailure;

    // The commit goes through the onboarding channel, so a demonstration
    // run answers or refuses it and the account is never touched;
    // `commitApi` replaces it in tests. `catalogApi` reads the catalog.
    explicit ModulePickerPage(DioClient &http, std::shared_ptr<OnboardingWalkerApi> commitApi = nullptr,
        std::shared_ptr<OnboardingWalkerApi> catalogApi = nullptr, QWidget *parent = nullptr);
    ~ModulePickerPage() override;

    bool isSaving() const { return m_saving; }
    ModulePickerCard *card() const { return m_card; }
    void onCommit(const SubstepResult &result);

private:
    QCoro::Task<void> commit(SubstepResult result);

    std::shared_ptr<OnboardingWalkerApi> m_commitApi;
    ModulePickerCard *m_card = nullptr;
    bool m_saving = false;
};

// The walk's team invites step: the invites card in the walk's frame; done
// (saved or skipped) goes back to the walker.
class TeamInvitesPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxBodyWidth = 640;

    explicit TeamInvitesPage(DioClient &http, QWidget *parent = nullptr);

    TeamInvitesCard *card() const { return m_card; }

private:
    TeamInvitesCard *m_card = nullptr;
};
