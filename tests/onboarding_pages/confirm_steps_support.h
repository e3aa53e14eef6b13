/*
 * Runs a confirm step page against a fake HTTP service and lets a test compare what was sent. A
 * test serves a walker state, opens a page with shown(), waits with loaded(), acts on it, then
 * reads commits() and wentToWalker(). The state has to be served before the page opens. Requests
 * and locations pile up during a test, so one that opens several pages clears them in between.
 */
#pragma once

// The confirm-list steps over loopback: each test serves the walker state
// it needs and reads back what the page committed and where it went.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "routes/onboarding_walker_routes.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

class ConfirmStepTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        // Kept so that failCommits() can change the commit reply in the middle of a test.
        switches = fake::installOnboardingWalkerRoutes(*service);
    }

    // Text that does not parse gives an empty object without an error, so a typo in a test's JSON
    // looks like an empty config.
    static QJsonObject object(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

    // The walk stands on that substep with that config.
    void serveStep(const QString &moduleId, const QString &substepId, const QJsonObject &config)
    {
        const QJsonObject body { { "progress", QJsonObject { { "completed", 3 }, { "total", 9 } } },
            { "personaSet", true },
            { "currentSubstep",
                QJsonObject { { "moduleId", moduleId }, { "substepId", substepId }, { "kind", "meta" },
                    { "answerType", "multi-select" }, { "config", config } } } };
        serveState(body);
    }

    void serveState(const QJsonObject &body, int status = 200)
    {
        service->route(fake::Host::Api, "GET", "/onboarding/state",
            [body, status](const fake::Request &) { return fake::Response::json(body, status); });
    }

    void failCommits(fake::OnboardingFailure failure = fake::OnboardingFailure::ServerError)
    {
        // The key is the route pattern, not a real path, so one switch covers the commits of every
        // module and substep.
        switches->set("/onboarding/substep/:module/:substep/commit", failure);
    }

    struct Commit
    {
        QString path;
        QJsonObject editedOutputs;
    };
    // Reads requests, not replies, so failed commits count too, oldest first.
    QList<Commit> commits() const
    {
        QList<Commit> out;
        for (const fake::Request &request : service->requests()) {
            if (request.method == "POST" && request.path.endsWith(QLatin1String("/commit")))
                out.append({ request.path, request.json().toObject().value("editedOutputs").toObject() });
        }
        return out;
    }

    bool wentToWalker() const { return navigator.locations.contains(QStringLiteral("/onboarding/walker")); }

    // The page on the fixture's client.
    template<typename Page, typename... Args> std::unique_ptr<Page> shown(Args &&...args)
    {
        auto page = std::make_unique<Page>(client(), std::forward<Args>(args)...);
        page->resize(1000, 800);
        page->show();
        return page;
    }

    // Waits for the page to settle on a view other than loading.
    template<typename Page> bool loaded(const Page &page)
    {
        // An error view also counts as loaded; callers check which view they got.
        return testsupport::waitUntil([&] { return page.view() != Page::View::loading; });
    }

    std::shared_ptr<fake::OnboardingSwitches> switches;
};
