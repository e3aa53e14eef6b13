// A direct-message thread as its page shows it, at 1,000 and 5,000 messages
// in the same run: opening (from the page's construction to the first paint
// at the newest message, the messages already fetched) must stay flat in the
// thread's length, t(5,000) / t(1,000) <= 1.5, and a scroll pass from the
// newest message to the oldest, a wheel notch a frame, must keep every frame
// within 16.7 ms. Exits non-zero when a goal is missed or the thread was
// never shown: every message in the transcript, the newest on screen, the
// oldest reached by the scroll. Run offscreen, in Release.
#include "bench_support.h"
#include "pages/messages/conversation_messages_page.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/messaging/direct_message_services.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/modal_host.h"
#include "widget_bench.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QElapsedTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFrameMs = 16.7;
const int kSmall = benchsupport::smoke() ? 100 : 1000;
const int kLarge = benchsupport::smoke() ? 500 : 5000;
const int kRounds = benchsupport::smoke() ? 1 : 7;
constexpr int kWheelPixels = 120;

// The thread's messages, newest first as the service sends them: the
// contact's questions and the business's answers, a few longer ones.
SocialMessagesResponse thread(int count)
{
    const QString words[] = { "table", "tonight", "brunch", "menu", "terrace", "booking", "four", "seven", "thanks",
        "allergy", "vegan", "parking", "birthday", "cake", "window" };
    SocialMessagesResponse reply;
    reply.data.reserve(count);
    const QDateTime newest = QDateTime::fromSecsSinceEpoch(1770000000, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        SocialDMMessage message;
        message.id = QStringLiteral("m-%1").arg(i);
        QString text;
        const int length = i % 17 == 0 ? 240 : 20 + (i * 37) % 90;
        for (int w = i; text.size() < length; w += 7)
            text += words[w % 15] + u' ';
        message.message = text.trimmed();
        message.createdTime = newest.addSecs(-60LL * i).toString(Qt::ISODate);
        message.from = i % 2 ? SocialParticipant { QStringLiteral("self"), QStringLiteral("Lantern Bistro") }
                             : SocialParticipant { QStringLiteral("cust-1"), QStringLiteral("Mira Okafor") };
        reply.data.append(message);
    }
    return reply;
}

// The thread's messages answered at once: the bench times the page, not
// the network.
class HeldThread : public WhatsAppMessagingService
{
public:
    explicit HeldThread(int count)
        : m_reply(thread(count))
    { }
    QCoro::Task<SocialMessagesResponse> getMessages(QString) override
    {
        // A copy each time: the task takes what it returns.
        SocialMessagesResponse reply = m_reply;
        co_return reply;
    }

private:
    SocialMessagesResponse m_reply;
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void paintPending(QWidget &window)
{
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &request);
}

struct Opened
{
    double ms = 0;
    bool shown = false;
    int rows = 0;
    bool atEnd = false;
};

dmthread::ThreadParams whatsAppThread()
{
    dmthread::ThreadParams params;
    params.conversationId = QStringLiteral("t-bench");
    params.platform = QStringLiteral("whatsapp");
    params.pageId = QStringLiteral("self");
    params.name = QStringLiteral("Mira Okafor");
    return params;
}

// Opens the page and, when asked, runs the scroll pass on it.
Opened open(const PageContext &context, HeldThread &messages, int count, QList<double> *scrollFrames, bool *reachedTop)
{
    Opened result;
    QWidget window;
    window.resize(1280, 800);
    QElapsedTimer timer;
    timer.start();
    MessagingThreadServices services;
    services.whatsApp = &messages;
    auto *page = new ConversationMessagesPage(context, whatsAppThread(), services, &window);
    page->setGeometry(0, 0, 1280, 800);
    window.show();
    ConversationView *view = page->view();
    while (view->shown() != ConversationView::Shown::transcript || page->dataSource()->messages().size() < count) {
        QCoreApplication::processEvents();
        if (timer.elapsed() > 20000) {
            std::fprintf(stderr, "the thread of %d did not open: shown %d, %lld messages\n", count, int(view->shown()),
                qlonglong(page->dataSource()->messages().size()));
            return result;
        }
    }
    TranscriptListView *list = view->listView();
    list->jumpToEnd();
    list->layoutNow();
    window.repaint();
    result.ms = msSince(timer);
    result.shown = true;
    result.rows = view->rowCount();
    result.atEnd = list->isAtEnd();
    if (!scrollFrames)
        return result;
    // The scroll pass: a wheel notch a frame from the newest message to the
    // oldest, each frame the event, the layout and the paint it causes.
    // A notch that lands while the transcript is laid out again can move
    // nothing (seen once in sixty runs side by side): the pass ends at the
    // top, or once three notches in a row have moved nothing.
    const QPoint at(640, 400);
    qint64 last = -1;
    int still = 0;
    while (list->position() > 0 && still < 3) {
        still = list->position() == last ? still + 1 : 0;
        last = list->position();
        QElapsedTimer frame;
        frame.start();
        QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(0, kWheelPixels), QPoint(0, kWheelPixels),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &event);
        QCoreApplication::sendPostedEvents();
        paintPending(window);
        scrollFrames->append(msSince(frame));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    *reachedTop = list->position() == 0;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    ThemeProvider provider;
    ThemeController theme(&provider);
    theme.apply(false);
    benchsupport::Verdicts verdicts;
    const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance() };
    HeldThread small(kSmall);
    HeldThread large(kLarge);

    // Warm the fonts and the row kit once, untimed.
    const Opened warm = open(context, small, kSmall, nullptr, nullptr);
    verdicts.check("the warm-up thread shown", warm.shown);
    std::vector<double> smallTimes, largeTimes;
    Opened smallOpen, largeOpen;
    for (int round = 0; round < kRounds; ++round) {
        // Interleaved, so a slow stretch of the machine weighs on both.
        smallOpen = open(context, small, kSmall, nullptr, nullptr);
        largeOpen = open(context, large, kLarge, nullptr, nullptr);
        smallTimes.push_back(smallOpen.ms);
        largeTimes.push_back(largeOpen.ms);
    }
    QList<double> frames;
    bool reachedTop = false;
    const Opened scrolled = open(context, large, kLarge, &frames, &reachedTop);

    const benchsupport::MedianRatio opens = benchsupport::medianRatio(largeTimes, smallTimes);
    const double t1 = opens.second;
    const double t5 = opens.first;
    const int over = int(std::count_if(frames.cbegin(), frames.cend(), [](double ms) { return ms > kFrameMs; }));
    std::printf("direct-message thread (1280x800, WhatsApp, median of %d)\n", kRounds);
    std::printf("  open %d messages: %.2f ms (the peer)\n", kSmall, t1);
    std::printf("  open %d messages: %.2f ms, ratio %.2f\n", kLarge, t5, t1 > 0 ? t5 / t1 : 0.0);
    std::printf("  scroll %d frames, over 16.7 ms: %d, worst %.2f ms\n", int(frames.size()), over,
        frames.isEmpty() ? 0.0 : *std::max_element(frames.cbegin(), frames.cend()));
    verdicts.check("both threads shown with every message",
        smallOpen.shown && largeOpen.shown && scrolled.shown && smallOpen.rows >= kSmall && largeOpen.rows >= kLarge);
    verdicts.check("each opened at the newest message", smallOpen.atEnd && largeOpen.atEnd);
    verdicts.check("the scroll pass reached the oldest message", reachedTop && !frames.isEmpty());
    verdicts.goal("open: t(5,000) / t(1,000) <= 1.5", t1 > 0 && t5 / t1 <= 1.5);
    verdicts.goal("scroll: no frame over 16.7 ms", over == 0);
    return verdicts.exitCode();
}
