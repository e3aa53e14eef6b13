// The velmorin client driven the way a user drives it, for the start-up
// bench: the edition's own start-up (the steps runClient takes), watched
// from the outside, through three stages:
//   login     the first frame that shows the login screen's content (its
//             e-mail field painted), not the empty window before it
//   shell     the demo owner typed into the form and sent with Enter, to the
//             first frame of the signed-in shell with the page it lands on
//             (a home in its error state fails the stage)
//   chat1000  the 1,000-message demo conversation opened and paged back to
//             its first message
// Each stage prints "[BENCH] ready <stage> <monotonic ns>" and waits for a
// line on stdin: "next" goes on, anything else or its end quits. A stage that
// does not come within its time prints "[BENCH] failed <why>" and exits 1.
//
// The stand-in service's hosts come from VELMORIN_BENCH_HOSTS ("api auth sm
// ai" base URLs). Tokens stay in memory where the OS keyring would keep them
// (the bench has no keyring).
#include "../login_form_driving.h"
#include "app/app_router.h"
#include "app/app_view.h"
#include "app/client_application.h"
#include "app/client_main.h"
#include "config/brand_config.h"
#include "config/env_config.h"
#include "pages/conversation/chat_widget.h"
#include "services/chat/chat_service.h"
#include "services/storage/memory_secure_store.h"
#include "shell/shell_frame.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {
constexpr int kStageTimeoutMs = 60'000;

qint64 monotonicNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool inside(const QWidget *widget, const char *name)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String(name))
            return true;
    return false;
}

class Driver : public QObject
{
public:
    explicit Driver(ClientStartup *startup)
        : m_startup(startup)
    {
        qApp->installEventFilter(this);
        connect(&m_poll, &QTimer::timeout, this, &Driver::poll);
        m_poll.start(5);
        m_deadline.setRemainingTime(kStageTimeoutMs);
        QThread *reader = QThread::create([this] {
            QFile input;
            if (input.open(stdin, QIODevice::ReadOnly)) {
                while (true) {
                    const QByteArray line = input.readLine().trimmed();
                    QMetaObject::invokeMethod(
                        this, [this, line] { command(line); }, Qt::QueuedConnection);
                    if (line != "next")
                        return;
                }
            }
            QMetaObject::invokeMethod(
                this, [this] { command({}); }, Qt::QueuedConnection);
        });
        reader->setParent(this);
        reader->start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_framed || !watched->isWidgetType())
            return false;
        const auto *widget = static_cast<QWidget *>(watched);
        const bool content = m_stage == Stage::Login ? inside(widget, "loginEmailField")
            : m_stage == Stage::Shell                ? inside(widget, "shellHost") && m_startup->view()->shell()
                                                     : false;
        if (content) {
            // The paint is under way; the frame is on screen once the loop
            // turns (the bare window reports its frame the same way).
            m_framed = true;
            QTimer::singleShot(0, this, [this] { ready(); });
        }
        return false;
    }

private:
    enum class Stage { Login, Shell, Chat, Waiting };

    void ready()
    {
        const char *names[] = { "login", "shell", "chat1000" };
        say(QByteArray("[BENCH] ready ") + names[int(m_stage)] + ' ' + QByteArray::number(monotonicNs()));
        m_waitingStage = m_stage;
        m_stage = Stage::Waiting;
    }

    void command(const QByteArray &line)
    {
        if (line != "next" || m_stage != Stage::Waiting) {
            QCoreApplication::quit();
            return;
        }
        m_deadline.setRemainingTime(kStageTimeoutMs);
        m_framed = false;
        if (m_waitingStage == Stage::Login) {
            m_stage = Stage::Shell;
            signIn();
        } else if (m_waitingStage == Stage::Shell) {
            m_stage = Stage::Chat;
            m_startup->view()->router()->go(QStringLiteral("/conversation/conv-demo-long-1000"));
        } else {
            QCoreApplication::quit();
        }
    }

    void signIn()
    {
        QLineEdit *password = loginform::typeDemoOwner(m_startup->window());
        if (!password) {
            fail("the login form is not on screen");
            return;
        }
        say("[BENCH] submitted " + QByteArray::number(monotonicNs()));
        loginform::pressEnter(password);
    }

    void poll()
    {
        if (m_stage == Stage::Waiting)
            return;
        if (m_deadline.hasExpired()) {
            const char *why[] = { "no login screen content was painted", "the signed-in shell's content never came",
                "the long conversation did not open" };
            fail(why[int(m_stage)]);
            return;
        }
        // The home's error state is not the shell's content: a missing data
        // layer, or a service that failed it, must not pass.
        if (m_stage == Stage::Shell) {
            if (auto *error = loginform::visibleChild<QWidget>(m_startup->window(), QStringLiteral("homeError"))) {
                const auto *text = loginform::visibleChild<QLabel>(error, QStringLiteral("homeErrorText"));
                fail("the signed-in home shows its error state: " + (text ? text->text().toUtf8() : QByteArray()));
            }
        }
        if (m_stage == Stage::Chat)
            pageBack();
    }

    // The reader pages back to the first message, 20 pages of 50.
    void pageBack()
    {
        ChatWidget *chat = loginform::visibleChild<ChatWidget>(m_startup->window());
        if (!chat)
            return;
        ChatService *service = chat->chatService();
        if (service->messages().size() < 50)
            return;
        if (service->hasMoreMessages() || service->isLoadingOlder()) {
            if (!service->isLoadingOlder())
                chat->scrollController()->jumpTo(0);
            return;
        }
        if (service->messages().size() != 1000) {
            fail("the long conversation paged back to " + QByteArray::number(service->messages().size())
                + " messages, not 1000");
            return;
        }
        ready();
    }

    void fail(const QByteArray &why)
    {
        say("[BENCH] failed " + why);
        std::fflush(stdout);
        std::_Exit(1);
    }

    ClientStartup *m_startup;
    QTimer m_poll;
    QDeadlineTimer m_deadline;
    Stage m_stage = Stage::Login;
    Stage m_waitingStage = Stage::Login;
    bool m_framed = false;
};
} // namespace

int main(int argc, char *argv[])
{
    say("[STARTUP_PROBE] process_start_ns=" + QByteArray::number(monotonicNs()));
    const QStringList hosts = qEnvironmentVariable("VELMORIN_BENCH_HOSTS").split(u' ', Qt::SkipEmptyParts);
    if (hosts.size() == 4)
        EnvConfig::overrideHostsForTesting({ hosts[0], hosts[1], hosts[3], hosts[2] });
    SecureStore::setInstance(std::make_unique<MemorySecureStore>());
    // As runClient does: no shared OpenGL context at start-up (the web
    // engine's plugin sets its sharing up when it loads), so the driver is
    // mapped only when a web view needs it.
    ClientApplication app(argc, argv);
    QApplication::setApplicationName(BrandConfig::appName());
    ClientStartup startup;
    Driver driver(&startup);
    return app.exec();
}
