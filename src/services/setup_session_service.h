#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <stdexcept>

// A setup session could not be opened: the request failed, or the reply held
// no conversation to open.
class SetupSessionException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Opens authoring sessions on the service: POST "/setup/sessions" with the
// kind, the origin hint and the caller's context; the reply's
// data.conversationId is the conversation the dialogue runs in.
class SetupSessionService
{
public:
    QCoro::Task<QString> openSession(QString kind, QString originHint, QJsonObject context);
};
