#pragma once

#include "data/persona_catalog.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class DioClient;
class CrossFadeSlot;
class KeyedTweens;
class OnboardingWalkerApi;
class OnboardingHttp;
class QLineEdit;
class QVBoxLayout;
class VerticalOnboardingProvider;

// Who the assistant works for: first the user or a business, then a role
// from the persona catalog (or "Something else"), with an optional business
// name and website. The pick is kept on the device, in the profile (except
// during a demonstration run) and as the walk's introduction; then the walk
// goes on at the walker.
class OnboardingPersonaPickPage : public QWidget
{
    Q_OBJECT

public:
    enum class AccountType { self, business };

    static const QString kSaveFailure;
    // The account type tiles' tint and the role tiles' growth when chosen,
    // the dimming of the others, and the switch of the role and preview
    // sections (sliding up from 4 % and 8 % of their height).
    static constexpr int kTileTintMs = 200;
    static constexpr int kRoleDimMs = 220;
    static constexpr int kSectionSwitchMs = 260;

    struct Params
    {
        // The device's record of the pick; required.
        VerticalOnboardingProvider *vertical = nullptr;
        // None makes one on the demonstration run's transport when one is
        // set, else on the page's client.
        std::shared_ptr<OnboardingWalkerApi> api;
        // Where the profile update goes; none is the page's client.
        std::shared_ptr<OnboardingHttp> profileHttp;
    };

    explicit OnboardingPersonaPickPage(DioClient &http, Params params, QWidget *parent = nullptr);
    ~OnboardingPersonaPickPage() override;

    // 0.6 of the width from 1440 px, else 0.8, within min(720, width)..1320.
    static int contentWidth(int available);
    // 5 at most from 900 px (the role count, at least 1), 3 from 620 px, else 2.
    static int gridColumns(int available, int roleCount);
    static QString previewHeading(const QString &label);
    static QString normalizeWebsite(const QString &text);
    static QList<PersonaRole> rolesFor(AccountType type);

    std::optional<AccountType> accountType() const { return m_type; }
    std::optional<PersonaRole> pickedRole() const { return m_role; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> errorText() const { return m_error; }
    QLineEdit *businessNameField() const { return m_name; }
    QLineEdit *websiteField() const { return m_website; }
    CrossFadeSlot *roleSlot() const { return m_roleSlot; }
    CrossFadeSlot *previewSlot() const { return m_previewSlot; }
    KeyedTweens *tweens() const { return m_tweens; }

    void chooseAccountType(AccountType type);
    void pickRole(const PersonaRole &role);
    void continueOn();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> commitAndAdvance(PersonaRole role);
    void rebuild();
    QWidget *accountTypeGate(int width);
    QWidget *roleSection(int width);
    QWidget *previewCard(int width);
    void parkFields();

    Params m_params;
    std::shared_ptr<OnboardingWalkerApi> m_api;
    std::optional<AccountType> m_type;
    std::optional<PersonaRole> m_role;
    bool m_saving = false;
    std::optional<QString> m_error;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_website = nullptr;
    QWidget *m_columnHost = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_sections = nullptr;
    QVBoxLayout *m_sectionsLayout = nullptr;
    QWidget *m_gate = nullptr;
    KeyedTweens *m_tweens = nullptr;
    CrossFadeSlot *m_roleSlot = nullptr;
    CrossFadeSlot *m_previewSlot = nullptr;
    int m_builtWidth = -1;
};
