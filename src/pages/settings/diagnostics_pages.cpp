/*
 * Builds two settings pages whose rows are closures over the page context: a menu of diagnostic
 * actions and a list of values copied by a tap. Both hand a row builder to settingsRowsPage and
 * hold the page and the objects passed to it through QPointer, so a tap that comes after one of
 * them is gone finds null. The context is captured by reference and has to outlive the rows. On
 * the copy page the rows sit in a RebuiltSlot, which is rebuilt when the team context changes and
 * when a token read starts or ends.
 */
#include "pages/settings/diagnostics_pages.h"

#include "pages/settings/personal_settings_pages.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/app_version.h"
#include "services/auth/auth_service.h"
#include "services/clipboard.h"
#include "services/navigator.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/rebuilt_slot.h"
#include "utils/detached_task.h"
#include "view_models/team_context_view_model.h"
#include "widgets/diagnostics/diagnostics_sheets.h"
#include "widgets/page/form_page.h"
#include "widgets/page/settings_rows.h"

#include <QVBoxLayout>

namespace {

// The name is the bare file name: "export" gives "assets/icons/export.svg".
QString diagIcon(const char *name)
{
    return QStringLiteral("assets/icons/%1.svg").arg(QLatin1String(name));
}

} // namespace

// The whole role is compared, not a part of it: "debug" becomes "DEBUG" and passes, while "ADMINS"
// does not. A missing role turns into an empty string and is refused.
bool DiagnosticsSettingsPage::readsLogs(const std::optional<QString> &role)
{
    const QString upper = role.value_or(QString()).toUpper();
    return upper == QLatin1String("ADMIN") || upper == QLatin1String("DEBUG");
}

DiagnosticsSettingsPage::DiagnosticsSettingsPage(const PageContext &context, TeamContextViewModel *team,
    VerticalOnboardingProvider *verticalOnboarding, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("diagnosticsSettingsPage"));
    QPointer<DiagnosticsSettingsPage> self(this);
    QPointer<TeamContextViewModel> teamContext(team);
    QPointer<VerticalOnboardingProvider> onboarding(verticalOnboarding);
    m_form = settingsRowsPage(
        context, QStringLiteral("Diagnostics"),
        [self, teamContext, onboarding, &context] {
            QList<ElegantListRow> rows;
            // With no signed-in user the role is nullopt, so the upload row is left out. The role
            // is read when the rows are built, not at the tap.
            if (readsLogs(context.session.user() ? context.session.user()->role : std::nullopt)) {
                ElegantListRow upload;
                upload.svgAsset = diagIcon("export");
                upload.title = QStringLiteral("Upload Logs");
                upload.subtitle = QStringLiteral("Send recent device logs to support for debugging.");
                upload.onTap = [self, &context] {
                    if (self)
                        detachTask(handleUploadLogs(self, DiagnosticsActions::defaultDependencies(context.http)), self,
                            "uploading the logs");
                };
                rows.append(upload);
            }
            ElegantListRow copy;
            copy.svgAsset = diagIcon("version");
            copy.title = QStringLiteral("Copy");
            copy.subtitle = QStringLiteral("User ID, auth token, or version number.");
            copy.onTap = [self, teamContext, &context] {
                // The user is looked up at the tap, so the sheet gets whoever is signed in then,
                // not when the row was built.
                if (self)
                    showCopyOptionsSheet(self, context.session.user(), teamContext,
                        DiagnosticsActions::defaultDependencies(context.http));
            };
            rows.append(copy);
            ElegantListRow contact;
            contact.svgAsset = diagIcon("help");
            contact.title = QStringLiteral("Contact us");
            contact.subtitle = QStringLiteral("Open the in-app contact form.");
            contact.onTap = [&context] {
                if (context.navigator)
                    context.navigator->push(QStringLiteral("/settings/contact"));
            };
            rows.append(contact);
            ElegantListRow fresh;
            fresh.svgAsset = diagIcon("setup");
            fresh.title = QStringLiteral("New Flow");
            fresh.subtitle = QStringLiteral("Re-enter the vertical onboarding prototype from step 1.");
            fresh.onTap = [self, onboarding, &context] {
                // Without the provider the tap does nothing at all: the route is not opened on a
                // flow that was not reset.
                if (!self || !onboarding)
                    return;
                // The navigation is handed over as the continuation, so it follows the reset
                // instead of running beside it.
                detachTask(onboarding->reset(), self, "starting the vertical onboarding again", [&context] {
                    if (context.navigator)
                        context.navigator->go(QStringLiteral("/onboarding/vertical"));
                });
            };
            rows.append(fresh);
            auto *card = new ElegantListSectionCard(QString(), rows);
            card->setObjectName(QStringLiteral("diagnosticsRows"));
            return card;
        },
        600, this);
}

CopyIdsPage::CopyIdsPage(const PageContext &context, TeamContextViewModel *team,
    DiagnosticsActions::Dependencies dependencies, std::function<QString()> version, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_dependencies(std::move(dependencies))
{
    setObjectName(QStringLiteral("copyIdsPage"));
    // An empty std::function throws when called, so the default has to be in place before the row
    // builder captures its copy.
    if (!version)
        version = [] { return AppVersion::displayString(); };
    QPointer<CopyIdsPage> self(this);
    QPointer<TeamContextViewModel> teamContext(team);
    m_form = settingsRowsPage(
        context, QStringLiteral("Copy IDs"),
        [self, teamContext, version, &context] {
            // The slot has its own builder, so the rows can be made anew without building the page
            // again. Identity, version and loading flag are read afresh on each run.
            auto *rows = new RebuiltSlot([self, teamContext, version, &context]() -> QWidget * {
                const CopyTarget target = copyTargetFor(diagnosticsIdentity(teamContext, context.session.user()));
                const QString versionText = version();
                QList<ElegantListRow> list;
                ElegantListRow id;
                id.svgAsset = diagIcon("profile");
                id.title = QStringLiteral("User ID");
                id.subtitle = target.identifier.value_or(QStringLiteral("—"));
                // Without an identifier the row shows a dash and gets no tap, which is why the
                // closure may dereference the optional unchecked.
                if (target.identifier) {
                    // The target is captured by value: the tap copies the id this build of the row
                    // displays.
                    id.onTap = [&context, target] {
                        if (context.clipboard)
                            context.clipboard->setText(*target.identifier);
                        context.toast(
                            ToastVariant::Success, QStringLiteral("Copied %1's User ID").arg(target.ownerName));
                    };
                }
                list.append(id);
                ElegantListRow token;
                token.svgAsset = diagIcon("password");
                token.title = QStringLiteral("Auth Token");
                token.subtitle = kBullets;
                // While a read is under way the row is built without a tap; the rebuild at its end
                // brings the tap back.
                if (self && !self->m_loadingToken) {
                    token.onTap = [self] {
                        if (self)
                            self->copyToken();
                    };
                }
                list.append(token);
                ElegantListRow versionRow;
                versionRow.svgAsset = diagIcon("version");
                versionRow.title = QStringLiteral("Version");
                versionRow.subtitle = versionText.isEmpty() ? QStringLiteral("—") : versionText;
                if (!versionText.isEmpty()) {
                    versionRow.onTap = [&context, versionText] {
                        if (context.clipboard)
                            context.clipboard->setText(versionText);
                        context.toast(ToastVariant::Success, QStringLiteral("Copied ") + versionText);
                    };
                }
                list.append(versionRow);
                auto *card = new ElegantListSectionCard(QString(), list);
                card->setObjectName(QStringLiteral("copyIdsRows"));
                return card;
            });
            // copyToken reaches the slot only through this closure, which holds it weakly and does
            // nothing once the slot is gone.
            if (self)
                self->m_redraw = [slot = QPointer<RebuiltSlot>(rows)] {
                    if (slot)
                        slot->rebuild();
                };
            // With the slot as the receiver, Qt drops the connection when the slot is destroyed.
            if (teamContext)
                QObject::connect(teamContext, &TeamContextViewModel::changed, rows, &RebuiltSlot::rebuild);
            return rows;
        },
        600, this);
}

namespace {

// The reader is taken by value so that it lives in the coroutine frame across the suspension. The
// await stays inside the try, so a failure while reading also ends as nullopt.
QCoro::Task<std::optional<QString>> readCopyToken(std::function<QCoro::Task<std::optional<QString>>()> read)
{
    try {
        co_return co_await read();
    } catch (...) {
        // A keyring that cannot be read has no token to offer.
        co_return std::nullopt;
    }
}

} // namespace

void CopyIdsPage::copyToken()
{
    // The flag also guards here, so a call during a read cannot start a second one.
    if (m_loadingToken)
        return;
    // Set before the redraw, because the row builder reads it to decide whether the token row gets
    // a tap.
    m_loadingToken = true;
    if (m_redraw)
        m_redraw();
    detachTask(readCopyToken(m_dependencies.readAccessToken), this, "reading the sign-in token",
        [this](std::optional<QString> token) {
            // Cleared before the redraw and before the token is checked, so the row can be tapped
            // again after a failed read too.
            m_loadingToken = false;
            if (m_redraw)
                m_redraw();
            // A failed read, no token and an empty token all end here, and the clipboard keeps
            // what it had.
            if (!token || token->isEmpty()) {
                m_context.toast(ToastVariant::Error, QStringLiteral("No value to copy"));
                return;
            }
            // The token itself, on the user's tap: the clipboard is its only
            // way out of the secure store; it is never shown or logged.
            if (m_context.clipboard)
                m_context.clipboard->setText(*token);
            m_context.toast(ToastVariant::Success, QStringLiteral("Copied Auth Token"));
        });
}
