/*
 * Tells the user in a dialog that a connector's keys are entered in the web app, and answers false
 * once the dialog is done.
 */
#include "pages/onboarding_v2/connector_setup_on_web.h"

#include "theme/ui/elegant_dialogs.h"

#include <QWidget>

namespace {

QString connectorName(const QString &slug)
{
    if (slug == QLatin1String("app_store_connect"))
        return QStringLiteral("App Store Connect");
    if (slug == QLatin1String("google_play_console"))
        return QStringLiteral("Google Play Console");
    if (slug == QLatin1String("razorpay"))
        return QStringLiteral("Razorpay");
    // An unknown slug still gives a readable title: "Set up This account on the web".
    return QStringLiteral("This account");
}

} // namespace

QCoro::Task<bool> showConnectorSetupOnWeb(QWidget *context, QString slug)
{
    const QString name = connectorName(slug);
    co_await showElegantInfoDialog(context, QStringLiteral("Set up ") + name + QStringLiteral(" on the web"),
        name
            + QStringLiteral(" needs its keys entered in the web app for now: open Settings, then Connections. "
                             "I'll see it here as soon as it's connected."),
        QStringLiteral("Got it"));
    // Nothing was connected here, so the caller must not mark the connector as done.
    co_return false;
}
