#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

class QWidget;

// Opens the credential setup of a connector that has no web sign-in
// ("app_store_connect", "google_play_console", "razorpay") over the page
// and answers when it closes: true when the setup says it connected.
using ConnectorSetupLauncher = std::function<QCoro::Task<bool>(QWidget *context, QString slug)>;

// The setup of the connectors this client has no credential wizard for
// (the two store consoles and the payment provider's keys): a short note
// that the setup is done on the web, answering false since nothing was
// connected here. Once the account is connected there, the step's
// connection read shows it.
QCoro::Task<bool> showConnectorSetupOnWeb(QWidget *context, QString slug);
