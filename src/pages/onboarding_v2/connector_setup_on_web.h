#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

class QWidget;

// Opens the credential setup of a connector that has no web sign-in
// ("app_store_connect", "google_play_console", "razorpay") over the page
// and answers when it closes: true when the setup says it connected.
using ConnectorSetupLauncher = std::function<QCoro::Task<bool>(QWidget *context, QString slug)>;
