#pragma once

#include "services/diagnostics/diagnostics_actions.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>

class FormPage;
class TeamContextViewModel;
class VerticalOnboardingProvider;

// "/settings/diagnostics": the log upload (for the roles that read logs),
// the copy sheet, the contact form and a fresh start of the vertical
// onboarding prototype.
class DiagnosticsSettingsPage : public QWidget
{
    Q_OBJECT
public:
    DiagnosticsSettingsPage(const PageContext &context, TeamContextViewModel *team,
        VerticalOnboardingProvider *verticalOnboarding, QWidget *parent = nullptr);
    FormPage *form() const { return m_form; }

    // "ADMIN" and "DEBUG" in any letter case.
    static bool readsLogs(const std::optional<QString> &role);

private:
    FormPage *m_form = nullptr;
};

// "/settings/diagnostics/copy": the id of whoever the user acts for, the
// sign-in token (read only on the tap, never shown: twelve bullets) and the
// version, each copied by a tap. Follows the team context.
class CopyIdsPage : public QWidget
{
    Q_OBJECT
public:
    CopyIdsPage(const PageContext &context, TeamContextViewModel *team, DiagnosticsActions::Dependencies dependencies,
        std::function<QString()> version = {}, QWidget *parent = nullptr);
    FormPage *form() const { return m_form; }
    bool isLoadingToken() const { return m_loadingToken; }

    static inline const QString kBullets = QStringLiteral("••••••••••••");

private:
    void copyToken();

    const PageContext &m_context;
    DiagnosticsActions::Dependencies m_dependencies;
    FormPage *m_form = nullptr;
    bool m_loadingToken = false;
    std::function<void()> m_redraw;
};
