#pragma once

#include "services/http/http_types.h"
#include "services/onboarding/onboarding_http.h"

#include <QHash>
#include <QList>
#include <QString>
#include <coroutine>
#include <memory>

// A request the transport keeps waiting until the test lets it through.
class HeldAnswer
{
public:
    // What the transport awaits; it points back here, so the coroutine
    // machinery may copy it.
    struct Wait
    {
        HeldAnswer *held;
        bool await_ready() const { return held->m_open; }
        void await_suspend(std::coroutine_handle<> waiting) { held->m_waiting = waiting; }
        void await_resume() const { }
    };
    Wait wait() { return Wait { this }; }

    bool isWaiting() const { return bool(m_waiting); }
    void release()
    {
        m_open = true;
        if (std::coroutine_handle<> waiting = std::exchange(m_waiting, nullptr))
            waiting.resume();
    }

private:
    std::coroutine_handle<> m_waiting;
    bool m_open = false;
};

// A transport that answers each "METHOD /path" from its script: answers are
// used in order and the last one stays. Statuses outside 200-299 fail as
// the shared client's do. Every request is kept.
class ScriptedOnboardingHttp : public OnboardingHttp
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body = "{}";
    };
    struct Sent
    {
        QByteArray method;
        QString path;
        QByteArray body;
    };

    void script(const QString &key, QList<Answer> answers) { m_answers.insert(key, answers); }
    void answer(const QString &key, const QByteArray &body, int status = 200) { script(key, { { status, body } }); }
    // The next request to `key` waits for the returned hold.
    std::shared_ptr<HeldAnswer> hold(const QString &key)
    {
        auto held = std::make_shared<HeldAnswer>();
        m_holds.insert(key, held);
        return held;
    }

    QList<Sent> sentTo(const QString &key) const
    {
        QList<Sent> matching;
        for (const Sent &request : sent) {
            if (QString::fromLatin1(request.method) + u' ' + request.path == key)
                matching.append(request);
        }
        return matching;
    }

    QCoro::Task<HttpResponse> request(
        QByteArray method, QString path, QUrlQuery, RequestBody body, RequestOptions) override
    {
        const QString key = QString::fromLatin1(method) + u' ' + path;
        sent.append({ method, path, body.bytes() });
        if (std::shared_ptr<HeldAnswer> held = m_holds.take(key))
            co_await held->wait();
        QList<Answer> &queue = m_answers[key];
        const Answer answer = queue.isEmpty() ? Answer { 404, R"({"message":"Not found"})" } : queue.first();
        if (queue.size() > 1)
            queue.removeFirst();
        if (answer.status < 200 || answer.status > 299)
            throw HttpError(HttpError::Kind::BadResponse,
                QStringLiteral("Request failed with status %1").arg(answer.status), answer.status, answer.body,
                QString::fromLatin1(method), path);
        HttpResponse response;
        response.statusCode = answer.status;
        response.body = answer.body;
        co_return response;
    }

    QList<Sent> sent;

private:
    QHash<QString, QList<Answer>> m_answers;
    QHash<QString, std::shared_ptr<HeldAnswer>> m_holds;
};
