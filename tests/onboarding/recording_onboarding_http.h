#pragma once

#include "services/onboarding/onboarding_http.h"

#include <QList>
#include <QString>

// A transport that keeps every request it is given and answers each with
// `reply` (status 200), so tests see what a client hands its transport.
class RecordingOnboardingHttp : public OnboardingHttp
{
public:
    struct Sent
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        RequestBody body;
        RequestOptions options;
    };

    QCoro::Task<HttpResponse> request(
        QByteArray method, QString path, QUrlQuery query, RequestBody body, RequestOptions options) override
    {
        sent.append({ method, path, query, body, options });
        HttpResponse response;
        response.statusCode = 200;
        response.body = reply;
        co_return response;
    }

    QList<Sent> sent;
    QByteArray reply = "{}";
};
