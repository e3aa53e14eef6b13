/*
 * Builds a SequenceEnrollment from a JSON object and picks the text that names its contact. Flat
 * keys go through a table that pairs each key with a reader and a member; the nested contact
 * object is read separately once the table is done.
 */
#include "models/work/sequence_enrollment.h"

#include "models/work/work_record_rules.h"
#include "utils/record_fields.h"

#include <tuple>

namespace {
EnrollmentStatus enrollmentStatus(const QJsonObject &json, const QString &key)
{
    return EnrollmentStatusX::fromWire(work_rules::statusWord(json, key));
}

// A currentStep of 2.9 is stored as 2, while a text there throws.
constexpr std::tuple kSequenceEnrollmentFields {
    record::field<record::convertedText>("id", &SequenceEnrollment::id),
    record::field<enrollmentStatus>("status", &SequenceEnrollment::status),
    record::field<work_rules::truncatedNumber>("currentStep", &SequenceEnrollment::currentStep),
    record::field<json::optString>("stage", &SequenceEnrollment::stage),
    record::field<work_rules::lenientDate>("nextFireAt", &SequenceEnrollment::nextFireAt),
    record::field<work_rules::lenientDate>("lastTouchAt", &SequenceEnrollment::lastTouchAt),
};
} // namespace

SequenceEnrollment SequenceEnrollment::fromJson(const QJsonObject &json)
{
    SequenceEnrollment enrollment = record::read<SequenceEnrollment>(json, kSequenceEnrollmentFields);
    // The contact's fields sit one level down, so the table cannot name them.
    if (const std::optional<QJsonObject> contact = work_rules::objectOrNone(json, QStringLiteral("contact"))) {
        enrollment.name = json::optString(*contact, QStringLiteral("name"));
        enrollment.email = json::optString(*contact, QStringLiteral("email"));
    }
    return enrollment;
}

QString SequenceEnrollment::displayContact() const
{
    // Missing and blank are treated alike: a name of three spaces trims to empty, so the e-mail is
    // tried next.
    QString trimmedName = name.value_or(QString()).trimmed();
    if (!trimmedName.isEmpty())
        return trimmedName;
    QString trimmedEmail = email.value_or(QString()).trimmed();
    if (!trimmedEmail.isEmpty())
        return trimmedEmail;
    return QStringLiteral("Unnamed contact");
}
