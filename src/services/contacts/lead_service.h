#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// The settings hub's contact-us form, submitted as a lead. One instance for
// the process; it keeps no state.
class LeadService
{
public:
    // The signed-in user's name, used when the form leaves the name blank.
    using SignedInName = std::function<std::optional<QString>()>;

    static LeadService &instance();
    explicit LeadService(SignedInName signedInName);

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
    SignedInName m_signedInName;
};
