#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// The setup of the connectors this client has no credential wizard for
// (the two store consoles and the payment provider's keys): a short note
// that the setup is done on the web, answering false since nothing was
// connected here. Once the account is connected there, the step's
// connection read shows it.
QCoro::Task<bool> showConnectorSetupOnWeb(QWidget *context, QString slug);
