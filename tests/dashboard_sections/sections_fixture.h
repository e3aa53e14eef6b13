/*
 * Gives each test a shown window with a column layout to put widgets in, animations turned off and
 * tokens stored, so that widgets can make signed-in calls at once. Tests lay down default answers
 * with answer(), put faults from failure() over single paths, and then read what was sent through
 * requestsTo() and lastTo().
 */
#pragma once

// Widgets of the dashboard's queue and review sections, shown in a real
// window, talking to the stand-in service over loopback.
#include "http/http_fixture.h"
#include "models/dashboard/action_queue.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/dashboard/sections/section_parts.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

inline ActionQueue queueFrom(const QJsonObject &json)
{
    return ActionQueue::fromJson(json);
}

inline fake::Fault failure(int status, const QByteArray &body = R"({"status":"error"})")
{
    fake::Fault fault;
    fault.status = status;
    fault.body = body;
    return fault;
}

// The actions with this label under a widget.
inline SectionAction *actionLabelled(QWidget *root, const QString &label)
{
    // Handles pending events first, so that a widget rebuilt by the last change is the one
    // searched. Hidden actions with the same label are passed over.
    QCoreApplication::processEvents();
    for (SectionAction *action : root->findChildren<SectionAction *>())
        if (action->label() == label && action->isVisibleTo(root))
            return action;
    return nullptr;
}

class SectionsTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        storeTokens("tok", "ref");
        KitMotion::setAnimationsEnabled(false);
        window = std::make_unique<QWidget>();
        window->resize(560, 760);
        column = new QVBoxLayout(window.get());
        ModalHost::instance().setWindow(window.get());
        window->show();
    }

    void TearDown() override
    {
        // The window goes before the base tears down, so no widget outlives the HTTP set-up it
        // talks through.
        window.reset();
        HttpTest::TearDown();
    }

    // Answers every request to the pattern with this body, counting them.
    void answer(const QByteArray &method, const QString &pattern, const QJsonObject &body = { { "status", "success" } })
    {
        service->route(fake::Host::Api, method, pattern,
            [body](const fake::Request &) { return fake::Response::json(body, 200); });
    }

    int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const fake::Request &request : service->requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Searches from the newest request back and returns null if there is none, so it also works as
    // a wait condition. Read the result at once, as the list may grow.
    const fake::Request *lastTo(const QString &path) const
    {
        const QList<fake::Request> &all = service->requests();
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (all[i].path == path)
                return &all[i];
        return nullptr;
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *column = nullptr;
};
