#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

namespace testsupport {

// A page shown alone in a test's window, filling it as the app's page stack
// would; the window owns it from then on.
template<typename Page> Page *showInWindow(QWidget &window, Page *page)
{
    page->setParent(&window);
    page->resize(window.size());
    page->show();
    return page;
}

// The requests of one method the stand-in has had on an API path, oldest
// first.
inline QList<fake::Request> sentTo(const fake::FakeService &service, const QByteArray &method, const QString &path)
{
    QList<fake::Request> out;
    for (const fake::Request &r : service.requests(fake::Host::Api, path))
        if (r.method == method)
            out.append(r);
    return out;
}

} // namespace testsupport
