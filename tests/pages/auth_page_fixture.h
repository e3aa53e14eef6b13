#pragma once

#include "auth/session_fixture.h"
#include "pages/auth/auth_form_parts.h"
#include "platform/core/web_auth_flow.h"
#include "routes/auth_routes.h"
#include "state/modal_presence.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <functional>

// A web sign-in that answers at once: the callback is built from the page
// address the client opened (so it can echo the state word).
class ScriptedWebAuthFlow : public WebAuthFlow
{
public:
    // Registers itself for its own lifetime, so the object has to live as long as the sign-in
    // under test.
    ScriptedWebAuthFlow() { WebAuthFlow::install(this); }
    ~ScriptedWebAuthFlow() override { WebAuthFlow::install(nullptr); }

    QCoro::Task<WebAuthResult> authenticate(QUrl url, QString, std::chrono::milliseconds) override
    {
        opened.append(url);
        WebAuthResult result;
        result.outcome = WebAuthResult::Outcome::Callback;
        // The address was appended just before, so the call number starts at 1. The test must set
        // answer first: calling an empty std::function throws.
        result.callbackUrl = answer(url, opened.size());
        co_return result;
    }
    void resetSession() override { ++resets; }

    // The callback "<scheme>://?state=<echoed>&" + the given query.
    static QUrl callback(const QUrl &opened, const QString &query)
    {
        // An opened address without a state gives an empty value: the query "code=1" then ends up
        // as "state=&code=1".
        const QString state = QUrlQuery(opened).queryItemValue(QStringLiteral("state"));
        return QUrl(QStringLiteral("velmorin-auth://?state=") + state + u'&' + query);
    }

    std::function<QUrl(const QUrl &opened, int call)> answer;
    QList<QUrl> opened;
    int resets = 0;
};

// A sign-in page on a real window against the stand-in service with its
// demo accounts; toasts and dialogs open inside that window.
class AuthPageTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // Goes first, as the routes below are installed on the service of the base class.
        SessionTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        fake::installAuthRoutes(*service);
        window.resize(1200, 900);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.show();
        ToastQueue::instance().setHost(&window);
        ModalHost::instance().setWindow(&window);
    }

    void TearDown() override
    {
        // Does nothing when the test has already deleted its page, since the QPointer is null by
        // then.
        delete page;
        SessionTest::TearDown();
    }

    // Only the latest page is remembered; an earlier one stays in the window until the test
    // deletes it.
    template<typename P> P *show(P *widget)
    {
        page = widget;
        window.layout()->addWidget(widget);
        QCoreApplication::processEvents();
        return widget;
    }

    // The visible one: closed overlays linger hidden until deleted.
    template<typename T> T *find(const QString &name) const
    {
        for (T *w : window.findChildren<T *>(name)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }

    void type(const QString &field, const QString &text)
    {
        auto *f = find<ElegantTextField>(field);
        ASSERT_NE(f, nullptr) << field.toStdString();
        f->setText(text);
    }

    void click(const QString &name)
    {
        auto *w = find<QWidget>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // Also false when no visible button has that name, so a false result does not prove that the
    // button is there.
    bool inert(const QString &button) const
    {
        auto *b = find<KitButtonBase>(button);
        return b && b->isInert();
    }

    bool dialogShown(const QString &title) const
    {
        for (ElegantLabel *w : window.findChildren<ElegantLabel *>(QStringLiteral("dialogTitle"))) {
            if (w->isVisible() && w->text() == title)
                return true;
        }
        return false;
    }

    QWidget window;
    QPointer<QWidget> page;
};
