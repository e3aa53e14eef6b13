#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

namespace fake {
class FakeService;

// The pending actions the assistant prepared, held until someone approves or
// declines them: a record store the review routes, the thread drafts and the
// tests share. Approving or declining a record that is no longer "PENDING"
// answers 409, and the recipients hash changes whenever the list changes.
class ReviewStore
{
public:
    static ReviewStore &instance();

    // Back to the demo records.
    void reset();
    void put(const QJsonObject &record);
    std::optional<QJsonObject> record(const QString &id) const;
    QList<QJsonObject> records() const;
    void setRecipients(const QString &id, const QJsonArray &recipients);
    QString recipientsHash(const QString &id) const;
    // The next approve of any record answers this status once (501, 500...).
    void failNextApprove(int status);
    std::optional<int> takeApproveFailure();

private:
    ReviewStore();
    mutable QMutex m_mutex;
    QList<QJsonObject> m_records;
    std::optional<int> m_nextApproveStatus;
};

void installReviewRoutes(FakeService &service);
} // namespace fake
