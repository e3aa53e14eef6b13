/*
 * Decides whether a web sign-in may start, by asking the link check whether an installed app would
 * capture the sign-in's links. For an affected provider it shows a sheet whose single button
 * closes it with a fixed string, which is mapped back to a choice. On openSettings the guard tries
 * to open the app's link settings and falls back to a toast with manual steps. Once a capture is
 * detected the answer is false whatever the user picks, so the sign-in has to be started anew.
 */
#include "widgets/oauth/x_link_hijack_guard.h"

#include "services/oauth_link_check_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"

#include <QBoxLayout>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
void console(const QString &line)
{
    qDebug().noquote() << line;
}

// The warning icon in its tinted rounded square.
class WarningBadge : public QWidget
{
public:
    explicit WarningBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.fillPath(
            roundedRectPath(QRectF(rect()), 10), AppTheme::withOpacity(QColor::fromRgba(AppTheme::accentRgb), 0.14));
        // The 20 px icon is centred in the 40 px badge: (40 - 20) / 2 gives the offset of 10 on
        // both axes. Changing the fixed size means changing this rectangle too.
        Icon::paint(p, QStringLiteral("triangle-alert"), QColor::fromRgba(AppTheme::accentRgb), QRectF(10, 10, 20, 20));
    }
};
} // namespace

QString choiceName(XLinkHandoffChoice choice)
{
    return choice == XLinkHandoffChoice::openSettings ? QStringLiteral("openSettings") : QStringLiteral("dismissed");
}

QString toString(XLinkHandoffChoice choice)
{
    return QStringLiteral("XLinkHandoffChoice.") + choiceName(choice);
}

// Only builds the widgets; closing is left to the callback, so the content can be shown without a
// modal around it.
QWidget *XLinkHandoffSheet::buildContent(std::function<void()> onOpenSettings)
{
    auto [content, column] = kit::columnBox(QStringLiteral("xLinkHandoffSheet"), { 4, 4, 4, 8 }, 0);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(new WarningBadge(content), 0, Qt::AlignTop);
    auto *title = new ElegantLabel(
        QStringLiteral("X is set to open Twitter links in its own app"), TextStyle { 17, 600, 0, 1.3, {} },
        [] { return AppTheme::txtPrimary(); }, content);
    heading->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(heading);
    column->addSpacing(14);
    auto *body = new ElegantLabel(QStringLiteral("That stops Sign in with X from working. One toggle in X's settings "
                                                 "will fix it for good — only takes a moment."),
        content);
    body->setStyle(TextStyle { 14, 400, 0, 1.5, {} });
    body->setColorFunction([] { return AppTheme::txtSecondary(); });
    column->addWidget(body);
    column->addSpacing(20);
    auto *button = new PrimaryButton(QStringLiteral("Open X settings"), std::move(onOpenSettings), content);
    button->setObjectName(QStringLiteral("openXSettingsButton"));
    button->setWidth(PrimaryButton::fullWidth);
    column->addWidget(button);
    return content;
}

QCoro::Task<XLinkHandoffChoice> XLinkHandoffSheet::show(QWidget *context)
{
    QWidget *content = nullptr;
    // The callback is created before buildContent returns the widget it has to close, so it
    // captures the variable by reference and reads it at the click. The variable lives in this
    // coroutine's frame, which is kept while the sheet is awaited.
    content = buildContent([&content] {
        if (content)
            closeModal(content, QVariant(QStringLiteral("openSettings")));
    });
    const std::optional<QVariant> result = co_await showElegantSheet(context, content);
    // This string must match the one passed to closeModal above. No value, or a different one,
    // means the sheet was closed some other way and falls through to dismissed.
    if (result && result->toString() == QLatin1String("openSettings"))
        co_return XLinkHandoffChoice::openSettings;
    co_return XLinkHandoffChoice::dismissed;
}

// Expects a provider key, not a display name: resolveOAuthConnectTarget turns "x" into "twitter",
// the one key checked here. Case does not matter, so "Twitter" is checked too.
QCoro::Task<bool> XLinkHijackGuard::guardOrProceed(QWidget *context, QString provider)
{
    if (provider.toLower() != QLatin1String("twitter"))
        co_return true;
    const bool hijack = co_await OAuthLinkCheckService::willHijackTwitterOAuth();
    if (!hijack)
        co_return true;
    QPointer<QWidget> page(context);
    if (!page)
        co_return false;
    console(QStringLiteral("[XLinkHijackGuard] hijack detected (provider=twitter), showing sheet"));
    const XLinkHandoffChoice choice = co_await XLinkHandoffSheet::show(page);
    console(QStringLiteral("[XLinkHijackGuard] user chose: ") + choiceName(choice));
    if (choice == XLinkHandoffChoice::openSettings) {
        const bool opened = co_await OAuthLinkCheckService::openXLinkSettings();
        console(QStringLiteral("[XLinkHijackGuard] settings deep-link opened=")
            + (opened ? QStringLiteral("true") : QStringLiteral("false")));
        // The page is tested again because it may have been destroyed while the settings were
        // being opened; without it there is nothing to show the toast over.
        if (!opened && page) {
            ToastOptions options;
            options.message
                = QStringLiteral("Open Settings → Apps → X → Open by default and turn off 'Open supported links'.");
            options.variant = ToastVariant::Warning;
            options.duration = std::chrono::seconds(6);
            showToast(page, QStringLiteral("Couldn't open X's settings"), options);
        }
    }
    // False even when the settings opened, since opening them does not show that the toggle was
    // changed. A later attempt runs the link check again.
    co_return false;
}
