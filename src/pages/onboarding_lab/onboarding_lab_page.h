#pragma once

#include "data/persona_catalog.h"
#include "theme/ui/elegant_popup_menu.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ElegantDropdownButton;
class PageScaffold;
class QLabel;

// "See how setup works" ("/_dev/onboarding-lab"): starts a demonstration run
// of the real onboarding pages on example data, from the first screen or at
// a chosen step as a chosen persona. Opening the page ends any earlier run;
// leaving it without starting one ends it too, so the client is back on the
// real service. Nothing here touches the account.
class OnboardingLabPage : public QWidget
{
    Q_OBJECT

public:
    // Starts a run: installs the simulated transport, or throws and leaves
    // the slot untouched when the example data cannot be seeded.
    using Starter = std::function<void(std::optional<QString> professionType, int atPhaseIndex)>;

    explicit OnboardingLabPage(Starter starter = {}, QWidget *parent = nullptr);
    ~OnboardingLabPage() override;

    const PersonaRole &selectedPersona() const { return m_persona; }
    int selectedStep() const { return m_step; }
    bool started() const { return m_started; }
    void selectPersona(const PersonaRole &role);
    void selectStep(int tableIndex);

    // The menus' rows, as they are offered.
    QList<ElegantPopupItem<QString>> personaMenuItems() const;
    QList<ElegantPopupItem<int>> stepMenuItems() const;
    // Where a jump to the step lands among the persona's own phases: a step
    // the persona does not see lands on the next one it does.
    static int jumpPosition(const QString &professionType, int tableIndex);

    void start();
    void jump();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool run(std::optional<QString> professionType, int atPhaseIndex, const QString &destination);
    void openPersonaMenu();
    void openStepMenu();
    void refreshPills();
    void restyle();

    Starter m_starter;
    std::unique_ptr<PageScaffold> m_scaffold;
    PersonaRole m_persona;
    int m_step = 0;
    bool m_started = false;
    QLabel *m_heading = nullptr;
    QLabel *m_lead = nullptr;
    QLabel *m_jumpHeading = nullptr;
    QLabel *m_jumpLine = nullptr;
    ElegantDropdownButton *m_personaPill = nullptr;
    ElegantDropdownButton *m_stepPill = nullptr;
};

// The line-icon glyph of a persona's icon name (a sparkle when unknown).
char32_t personaGlyph(const QString &iconName);
