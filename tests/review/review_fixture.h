/*
 * Puts each review test on a clean footing: the base fixture starts first, then the shared secure
 * store becomes an in-memory one and the review routes are added to its service. Tests read the
 * service's recorded requests and the review store's records to check the outcome. The order
 * matters, since the routes are installed on the service.
 */
#pragma once

#include "async_wait.h"
#include "fake_service_fixture.h"
#include "recording_ui_seams.h"
#include "routes/review_routes.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"

#include <QJsonDocument>

// The review store of the stand-in service behind the real client, with the
// toasts recorded.
class ReviewTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
        fake::installReviewRoutes(*service);
    }

    QList<fake::Request> requests(const QByteArray &method, const QString &suffix = {}) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests()) {
            if (r.method == method && r.path.endsWith(suffix))
                out.append(r);
        }
        return out;
    }

    static QJsonObject bodyOf(const fake::Request &request) { return request.json().toObject(); }

    static QString statusOf(const QString &id)
    {
        return fake::ReviewStore::instance().record(id)->value(QStringLiteral("status")).toString();
    }

    RecordingNoticeSink notices;
};
