/*
 * Opens broadcast pages in one window against a fake service and records what they do. SetUp
 * installs the routes, so a test opens its page with show() after that and hands it context, which
 * leads to the navigator, the notices and a clock that always says 07:00 UTC on the same day. What
 * the page asked for is then read through gets() and saves(), which both filter the service's one
 * list of requests.
 */
#pragma once

#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "recording_ui_seams.h"
#include "routes/broadcast_routes.h"
#include "routes/review_routes.h"
#include "theme/ui/kit_motion.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

// The broadcast pages against the stand-in, in a window of their own, with
// a recording navigator and a fixed "now".
class BroadcastPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installReviewRoutes(*service);
        fake::installBroadcastRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
    }

    template<typename Page> Page *show(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    QList<fake::Request> gets(const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &request : service->requests())
            if (request.method == "GET" && request.path == path)
                out.append(request);
        return out;
    }

    // The template creates and updates sent, in order.
    QList<fake::Request> saves() const
    {
        QList<fake::Request> out;
        for (const fake::Request &request : service->requests())
            if ((request.method == "POST" || request.method == "PUT")
                && request.path.startsWith(QLatin1String("/messaging/templates")))
                out.append(request);
        return out;
    }

    static QJsonObject object(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

    static QList<QPair<QString, QString>> queryOf(const fake::Request &request) { return request.query.queryItems(); }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context
        = testPageContext(&navigator, &notices, [] { return QDateTime(QDate(2026, 12, 18), QTime(7, 0), Qt::UTC); });
    // Parent of each page passed to show(), and so its owner. Declared last, it is destroyed
    // first, and its pages go before the context and the recorders they use.
    QWidget window;
};
