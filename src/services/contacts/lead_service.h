#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class DioClient;

// The settings hub's contact-us form, submitted as a lead over the client it
// is built on. It keeps no state of its own.
class LeadService
{
public:
    // The signed-in user's name, used when the form leaves the name blank.
    using SignedInName = std::function<std::optional<QString>()>;

    LeadService(DioClient &client, SignedInName signedInName);

    struct ContactRequest
    {
        QString email;
        QString message;
        QString name;
        QString phone;
    };

    // POST "/lead/submit" once; failures reach the form.
    QCoro::Task<void> submitContact(ContactRequest request);

private:
    DioClient &m_client;
    SignedInName m_signedInName;
};
