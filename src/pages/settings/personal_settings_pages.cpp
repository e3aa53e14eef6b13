/*
 * Builds the settings menu, the privacy page with its password form, and the theme page, turning
 * static tables into list rows. Row taps go to the navigator or the theme provider; when the
 * provider reports a change, the slot holding the theme rows is rebuilt, so the mode name or check
 * mark follows. A submitted password is checked here first, then sent to the auth service, and the
 * result is told by a toast. Row and submit callbacks keep the context by reference or address, so
 * it must outlive the pages.
 */
#include "pages/settings/personal_settings_pages.h"

#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/rebuilt_slot.h"
#include "widgets/page/form_page.h"
#include "widgets/page/page_host.h"
#include "widgets/page/settings_rows.h"

#include <QLabel>
#include <QVBoxLayout>
#include <span>

namespace {

// A row that opens a page.
struct RouteEntry
{
    // A bare icon name; iconPath adds the folder and the ending.
    const char *icon;
    const char *title;
    const char *subtitle;
    const char *route;
};
// The menu's rows, in their order.
const RouteEntry kSettingsMenu[] = {
    { "password", "Privacy & Settings", "Theme, notifications, and support", "/settings/privacy" },
    { "terminal", "Diagnostics", "Upload logs, copy IDs, help", "/settings/diagnostics" },
};
// The privacy page's rows under the theme row (on a narrow window).
const RouteEntry kPrivacyLinks[] = {
    { "notification", "Notifications", "Manage notification preferences", "/settings/notifications" },
    { "help", "Help & Support", "Get help or contact support", "/settings/contact" },
};

// The theme choices, in their order.
struct ThemeOption
{
    ThemeMode mode;
    const char *title;
    const char *description;
    const char *icon;
};
// A mode missing from this table would be named "System" by modeName and would have no row to
// carry the check mark, so a new mode needs an entry here.
const ThemeOption kThemeOptions[] = {
    { ThemeMode::System, "System", "Follow your operating system setting.", "settings" },
    { ThemeMode::Light, "Light", "Warm cream surfaces with high contrast text.", "star" },
    { ThemeMode::Dark, "Dark", "Deep cocoa surfaces, easier on the eyes at night.", "personalized" },
};

// For example, "help" gives "assets/icons/help.svg".
QString iconPath(const char *name)
{
    return QStringLiteral("assets/icons/%1.svg").arg(QLatin1String(name));
}

// Without a navigator the tap does nothing.
void pushRoute(const PageContext &context, const char *route)
{
    if (context.navigator)
        context.navigator->push(QString::fromLatin1(route));
}

// Adds to the list instead of replacing it, which lets the privacy page put its theme row first.
void appendRouteRows(QList<ElegantListRow> &rows, const PageContext &context, std::span<const RouteEntry> entries)
{
    for (const RouteEntry &entry : entries) {
        ElegantListRow row;
        row.svgAsset = iconPath(entry.icon);
        row.title = QString::fromUtf8(entry.title);
        row.subtitle = QString::fromUtf8(entry.subtitle);
        // Copying the pointer is enough, as it points to a string literal that lasts as long as
        // the program.
        const char *route = entry.route;
        row.onTap = [&context, route] { pushRoute(context, route); };
        rows.append(row);
    }
}

// A slot built again whenever the theme changes, so what names the
// current mode follows it.
QWidget *followingTheme(ThemeProvider *theme, std::function<QWidget *()> build)
{
    auto *slot = new RebuiltSlot(std::move(build));
    // The slot is the receiver, so Qt drops the connection when the slot is destroyed. Without a
    // provider it is returned unconnected.
    if (theme)
        QObject::connect(theme, &ThemeProvider::changed, slot, &RebuiltSlot::rebuild);
    return slot;
}

// Checks, sends and reports one password change. The values are taken by value, so they outlast
// the wait, and the guarded form pointer tells afterwards whether the page is still open. Each
// failure returns a default outcome; only the last line reports a save.
QCoro::Task<FormOutcome> changePasswordFrom(
    AuthService *auth, const PageContext *context, QPointer<FormPage> form, FormPage::Values values)
{
    const QString current = values.value(QStringLiteral("currentPassword"));
    const QString next = values.value(QStringLiteral("newPassword"));
    // Runs before the service is called, so a refused password is not sent. The current password
    // is not checked, because the form allows it to be blank.
    if (const std::optional<QString> refused
        = PrivacySettingsPage::refusal(next, values.value(QStringLiteral("confirmPassword")))) {
        context->toast(ToastVariant::Error, *refused);
        co_return FormOutcome {};
    }
    bool changed = false;
    try {
        changed = co_await auth->changePassword(current, next);
    } catch (...) {
        // An exception from the service ends here as a toast, or silently if the form has closed
        // meanwhile.
        if (form)
            context->toast(ToastVariant::Error, QStringLiteral("An error occurred. Please try again."));
        co_return FormOutcome {};
    }
    // A reply after the page closed shows nothing.
    if (!form)
        co_return FormOutcome {};
    if (!changed) {
        context->toast(
            ToastVariant::Error, QStringLiteral("Failed to change password. Please check your current password."));
        co_return FormOutcome {};
    }
    // Reached only on success, so the failure paths here leave the typed text in place for another
    // try. A key without a field is skipped.
    for (const char *key : { "currentPassword", "newPassword", "confirmPassword" })
        if (ElegantTextField *field = form->field(QLatin1String(key)))
            field->clear();
    // Follows the clearing, so that the empty baseline matches the emptied fields.
    form->setBaseline({});
    context->toast(ToastVariant::Success, QStringLiteral("Password changed successfully!"));
    co_return FormOutcome { .saved = true };
}

} // namespace

// Gives the title used in the theme table, so the privacy row and the theme page name a mode
// alike.
QString ThemeSettingsPage::modeName(ThemeMode mode)
{
    for (const ThemeOption &option : kThemeOptions)
        if (option.mode == mode)
            return QString::fromUtf8(option.title);
    return QStringLiteral("System");
}

SettingsPage::SettingsPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsPage"));
    m_form = settingsRowsPage(
        context, QStringLiteral("Settings"),
        [&context] {
            QList<ElegantListRow> rows;
            appendRouteRows(rows, context, kSettingsMenu);
            return new ElegantListSectionCard(QString(), rows);
        },
        720, this);
}

// The first failed check decides the sentence: "abc" with "abd" is told as a mismatch, not as too
// short. No value means the password may be sent. In the length check, an emoji made of two UTF-16
// units counts as two.
std::optional<QString> PrivacySettingsPage::refusal(const QString &newPassword, const QString &confirmation)
{
    if (newPassword.isEmpty() || confirmation.isEmpty())
        return QStringLiteral("Please fill in all required fields");
    if (newPassword != confirmation)
        return QStringLiteral("New passwords do not match");
    // Counted as the service counts: in UTF-16 units.
    if (newPassword.size() < kMinimumLength)
        return QStringLiteral("Password must be at least 6 characters long");
    return std::nullopt;
}

// Both forms of the page share the password fields; the expanded one has another title and leaves
// out the theme and link rows.
PrivacySettingsPage::PrivacySettingsPage(
    const PageContext &context, ThemeProvider *theme, bool expanded, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("privacySettingsPage"));
    FormPage::Spec spec;
    spec.title = expanded ? QStringLiteral("Update Password") : QStringLiteral("Privacy & Settings");
    spec.maxWidth = 720;
    spec.askBeforeLeaving = false;
    spec.submitLabel = QStringLiteral("Update Password");
    spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
    spec.busyLabel = QStringLiteral("Updating…");
    spec.heading = QStringLiteral("Change Password");
    spec.headingSubtitle = QStringLiteral("Update your account password");
    struct PasswordField
    {
        const char *key;
        const char *label;
        const char *helper;
    };
    // These keys are read, and cleared on success, by name in changePasswordFrom, so a renamed key
    // must change there too.
    const PasswordField passwordFields[] = {
        { "currentPassword", "Current Password", "Leave blank if you signed up with social media" },
        { "newPassword", "New Password", "" },
        { "confirmPassword", "Confirm New Password", "" },
    };
    for (const PasswordField &entry : passwordFields) {
        FormPageField field;
        field.key = QString::fromLatin1(entry.key);
        field.label = QString::fromUtf8(entry.label);
        field.helper = QString::fromUtf8(entry.helper);
        field.obscure = true;
        spec.fields.append(field);
    }
    spec.initial = QJsonObject {};
    // The submit function goes into the spec before the form exists. It therefore shares this
    // pointer, which is filled right after the form is created and read when a submit happens.
    auto form = std::make_shared<QPointer<FormPage>>();
    AuthService *auth = &context.session;
    const PageContext *pages = &context;
    spec.submit = [auth, pages, form](
                      FormPage::Values values) { return changePasswordFrom(auth, pages, *form, std::move(values)); };
    // Guarded, so that rows which outlive the provider find null and do nothing.
    QPointer<ThemeProvider> provider(theme);
    if (!expanded) {
        spec.extra = [&context, provider](const QJsonObject &) -> QWidget * {
            auto *rows = new QWidget;
            auto *column = new QVBoxLayout(rows);
            column->setContentsMargins(0, 16, 0, 0);
            // Only this slot is rebuilt on a theme change; the password fields lie outside it and
            // keep what was typed.
            column->addWidget(followingTheme(provider, [&context, provider] {
                QList<ElegantListRow> list;
                ElegantListRow themeRow;
                themeRow.svgAsset = iconPath("settings");
                themeRow.title = QStringLiteral("Theme");
                themeRow.subtitle = ThemeSettingsPage::modeName(provider ? provider->themeMode() : ThemeMode::System);
                // The tap leaves the row alone; its subtitle changes when the provider reports the
                // new mode and the slot is rebuilt.
                themeRow.onTap = [provider] {
                    if (provider)
                        provider->cycle();
                };
                list.append(themeRow);
                appendRouteRows(list, context, kPrivacyLinks);
                auto *card = new ElegantListSectionCard(QString(), list);
                card->setObjectName(QStringLiteral("privacyRows"));
                return card;
            }));
            return rows;
        };
    }
    m_form = new FormPage(context, std::move(spec), this);
    *form = m_form;
    pagehost::fill(this, m_form);
}

ThemeSettingsPage::ThemeSettingsPage(const PageContext &context, ThemeProvider *theme, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("themeSettingsPage"));
    QPointer<ThemeProvider> provider(theme);
    m_form = settingsRowsPage(
        context, QStringLiteral("Theme"),
        [provider] {
            return followingTheme(provider, [provider] {
                // Read inside the builder so each rebuild sees the mode of that moment; read
                // outside, the check mark would stay on the first one.
                const ThemeMode current = provider ? provider->themeMode() : ThemeMode::System;
                QList<ElegantListRow> rows;
                for (const ThemeOption &option : kThemeOptions) {
                    ElegantListRow row;
                    row.svgAsset = iconPath(option.icon);
                    row.title = QString::fromUtf8(option.title);
                    row.subtitle = QString::fromUtf8(option.description);
                    // Each mode stands once in the table, so at most one row gets the mark.
                    if (option.mode == current) {
                        auto *check = new QLabel;
                        // The fixed size with scaled contents keeps the mark at 20 by 20 whatever
                        // the pixmap's own size is.
                        check->setPixmap(Icon::pixmap(QStringLiteral("check"), AppTheme::accent(), 20, 2.0));
                        check->setFixedSize(20, 20);
                        check->setScaledContents(true);
                        check->setObjectName(QStringLiteral("themeSelected"));
                        row.trailing = check;
                    }
                    const ThemeMode mode = option.mode;
                    // Only sets the mode; the check mark moves with the rebuild that the
                    // provider's change signal starts.
                    row.onTap = [provider, mode] {
                        if (provider)
                            provider->setThemeMode(mode);
                    };
                    rows.append(row);
                }
                auto *card = new ElegantListSectionCard(QString(), rows);
                card->setObjectName(QStringLiteral("themeOptions"));
                return card;
            });
        },
        720, this);
}
