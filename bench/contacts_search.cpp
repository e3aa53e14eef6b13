// The contacts page's People tab over an address book of 20,000 contacts
// on the stand-in, a name typed into its search, beside a QListView over a
// QSortFilterProxyModel over a QStringListModel of the same names filtered
// in the same run.
//
// Both are timed as a user sees them: on an X server of the bench's own,
// in the client's look (its theme controller sets the palette, font and the
// application's style sheet), in a window of the client's default size,
// motion on, and each to the frame Qt paints by itself once the change is
// in. Every letter of the word matches more than a page of contacts, so each
// search builds the 25 rows that fill the page.
//
// The page searches on the server once the user pauses; the peer filters
// in memory on every letter. So the bench times what the user sees, two
// ways:
//  - typed at typing pace (every letter inside the pause): each letter to
//    the frame it asks for (the field; the rows wait for the pause), beside
//    the peer's filter and frame for the same letters;
//    the page must ask the server nothing until the pause ends, then ask
//    once and show the narrowed rows; that one search, from the end of the
//    pause to its first frame, is timed beside the peer's frame of the
//    whole word;
//  - with a pause after every letter (the page's worst case): each letter
//    from the end of its pause to the first frame with the narrowed rows.
// The pause itself (300 ms, the page's design) is left out: the bench ends
// it by hand. The goal is every keystroke within twice the peer's time for
// it, and the search after a pause within twice the peer's frame of the
// same text. Then the page of rows shown is scrolled from top to bottom a
// step at a time; the goal is no frame over 16.7 ms. The checks are that every
// search shows exactly the first page of the contacts whose name holds the
// text, in the book's order, that typing inside the pause asked nothing
// and the pause one request, and that the peer filtered to as many names.
//
//   bench_contacts_search   prints the timings, their ratios and the
//                           verdicts.
#include "bench_service.h"
#include "bench_support.h"
#include "pages/contacts/contacts_page.h"
#include "routes/contacts_routes.h"
#include "services/auth/auth_service.h"
#include "services/contacts/contact_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "utils/kit_timer.h"
#include "widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kContacts = 20000;
constexpr double kFrameMs = 1000.0 / 60.0;
// Each letter narrows the names the peer filters, and the whole word still
// matches more contacts than a page holds.
const char *kTyped = "rosa";

bool settled(const ListPage<Contact> *people)
{
    const ResourceState state = people->resource()->state();
    return state == ResourceState::Ready || state == ResourceState::Empty;
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    return benchsupport::spinUntil(done, timeoutMs);
}

// The typing pause, ended by hand: the bench decides when the user paused.
class PauseTimers
{
public:
    struct Timer : KitTimer
    {
        explicit Timer(PauseTimers *owner)
            : owner(owner)
        {
            owner->m_timers.push_back(this);
        }
        ~Timer() override { std::erase(owner->m_timers, this); }
        void start(std::chrono::milliseconds, std::function<void()> fn) override
        {
            onTimeout = std::move(fn);
            running = true;
        }
        void stop() override { running = false; }
        PauseTimers *owner;
        std::function<void()> onTimeout;
        bool running = false;
    };

    PauseTimers()
    {
        KitTimer::setFactory([this] { return std::make_unique<Timer>(this); });
    }
    ~PauseTimers() { KitTimer::setFactory({}); }
    PauseTimers(const PauseTimers &) = delete;
    PauseTimers &operator=(const PauseTimers &) = delete;

    // The user pauses: every running timer runs out.
    void pause()
    {
        const std::vector<Timer *> now = m_timers;
        for (Timer *t : now) {
            if (std::find(m_timers.begin(), m_timers.end(), t) == m_timers.end() || !t->running)
                continue;
            t->running = false;
            auto fn = t->onTimeout;
            fn();
        }
    }

private:
    std::vector<Timer *> m_timers;
};

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On, benchsupport::DrawOn::OwnXServer);
    const benchsupport::ShippedLook look;
    benchsupport::NaturalFrame frames;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    benchsupport::StandInThread standIn([](fake::FakeService &service) {
        fake::installContactsRoutes(service, benchsupport::smoke() ? 2000 : kContacts);
    });
    if (!standIn.started())
        return 2;
    benchsupport::useStandIn(standIn.service());
    benchsupport::signIn();
    auto timers = std::make_unique<PauseTimers>();

    QWidget window;
    window.setGeometry(benchsupport::clientWindowGeometry());
    const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), nullptr, nullptr, {} };
    auto *page = new ContactsPage(context, &window);
    page->resize(window.size());
    window.show();
    ListPage<Contact> *people = page->people();
    bool loaded = spinUntil([people] { return people->items().size() == ContactsPage::kPageSize; });

    const int rounds = benchsupport::rounds(5);
    QStringList prefixes;
    for (int i = 1; i <= int(qstrlen(kTyped)); ++i)
        prefixes.append(QString::fromLatin1(kTyped, i));

    // The peer's names: every contact's, read page by page like the page.
    bool everyLetterRight = loaded;
    std::vector<std::vector<double>> ours(prefixes.size());
    std::vector<std::vector<double>> peer(prefixes.size());
    QStringList book;
    {
        const qint64 pages = (benchsupport::smoke() ? 2000 : kContacts) / 500 + 10;
        for (qint64 p = 1; p <= pages; ++p) {
            std::optional<PaginatedResponse<Contact>> reply;
            bool done = false;
            auto read = [&reply, &done, p]() -> QCoro::Task<void> {
                const PaginationParams params { p, 500 };
                ContactService contacts { DioClient::instance() };
                reply = co_await contacts.getCombinedContacts(params);
                done = true;
            };
            QCoro::Task<void> task = read();
            everyLetterRight = spinUntil([&done] { return done; }) && everyLetterRight;
            if (!reply || reply->items.isEmpty())
                break;
            for (const Contact &contact : reply->items)
                book.append(contact.name);
        }
    }
    QStringListModel model(book);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QListView view;
    // Every name takes one line: what a list of this length is given, so
    // the peer does not measure each of thousands of rows.
    view.setUniformItemSizes(true);
    view.setModel(&proxy);
    view.setGeometry(window.geometry());
    view.show();
    QElapsedTimer shown;
    shown.start();
    const bool peerShown = frames.await(shown, view.viewport(), [] { return true; }) >= 0;

    QLineEdit *search = people->searchField()->lineEdit();
    const QString word = prefixes.last();
    // The searches the page has sent for people so far.
    auto searches = [&standIn] {
        qsizetype n = 0;
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        standIn.onItsThread([&n](fake::FakeService &service) {
            for (const fake::Request &request : service.requests())
                n += request.path == QLatin1String("/contacts/combined") ? 1 : 0;
        });
        return n;
    };
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto firstPageOf = [&book](const QString &typed) {
        QStringList expected;
        for (const QString &name : book)
            if (name.contains(typed, Qt::CaseInsensitive))
                expected.append(name);
        return expected;
    };
    auto shownNames = [people] {
        QStringList shown;
        for (const Contact &contact : people->items())
            shown.append(contact.name);
        return shown;
    };
    // The search emptied and applied, the peer unfiltered.
    auto startOver = [&] {
        search->clear();
        timers->pause();
        const bool ok = spinUntil([people] { return people->query().search.isEmpty() && settled(people); });
        // An unfiltered peer has nothing to draw again.
        const bool wasFiltered = proxy.rowCount() != book.size();
        proxy.setFilterFixedString(QString());
        QElapsedTimer clock;
        clock.start();
        const bool peerPainted = !wasFiltered
            || frames.await(clock, view.viewport(), [&] { return proxy.rowCount() == book.size(); }) >= 0;
        // What the new rows left behind (old rows to delete, layouts to
        // settle) is not the next letter's work.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return ok && peerPainted;
    };
    // What the proxy's view left queued after its frame (its deferred
    // relayout of the rows it filtered) runs before our clock starts, so the
    // page never pays for the peer's work; the peer's frame stays as timed.
    auto settlePeer = [] { QCoreApplication::processEvents(); };
    std::vector<std::vector<double>> keystroke(prefixes.size());
    std::vector<std::vector<double>> peerKeystroke(prefixes.size());
    std::vector<double> afterPause;
    // The same search asked of the service with no page around it: the
    // round trip every search of the page waits for (loopback, the
    // stand-in's own search, the reply read), which the peer never makes.
    std::vector<double> roundTrip;
    bool roundTripRight = true;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto timeRoundTrip = [&](const QString &typed) {
        std::optional<PaginatedResponse<Contact>> reply;
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        auto ask = [&reply, &done, typed]() -> QCoro::Task<void> {
            ContactService contacts { DioClient::instance() };
            const PaginationParams first { 1, ContactsPage::kPageSize };
            reply = co_await contacts.getCombinedContacts(first, typed);
            done = true;
        };
        QCoro::Task<void> task = ask();
        const bool answered = spinUntil([&done] { return done; });
        roundTrip.push_back(double(clock.nsecsElapsed()) / 1e6);
        roundTripRight = roundTripRight && answered && reply && reply->items.size() == ContactsPage::kPageSize;
    };
    std::vector<double> peerWord;
    bool typingAskedNothing = true;
    bool oneRequestPerPause = true;
    bool filledThePage = true;
    for (int r = 0; r < rounds; ++r) {
        // Typed at typing pace: no letter waits for the pause.
        everyLetterRight = startOver() && everyLetterRight;
        const qsizetype before = searches();
        for (int i = 0; i < prefixes.size(); ++i) {
            settlePeer();
            QElapsedTimer frame;
            frame.start();
            search->setText(prefixes[i]);
            // The frame the letter itself asks for: Qt paints what changed
            // (the field), as it does for a user's keystroke.
            keystroke[i].push_back(frames.await(frame, search, [] { return true; }));

            const QString &typed = prefixes[i];
            const qsizetype holding = firstPageOf(typed).size();
            QElapsedTimer bare;
            bare.start();
            proxy.setFilterFixedString(typed);
            peerKeystroke[i].push_back(
                frames.await(bare, view.viewport(), [&proxy, holding] { return proxy.rowCount() == holding; }));
            everyLetterRight = everyLetterRight && peerKeystroke[i].back() >= 0;
        }
        QCoreApplication::processEvents();
        typingAskedNothing = typingAskedNothing && searches() == before;
        peerWord.push_back(peerKeystroke.back().back());
        everyLetterRight = everyLetterRight && proxy.rowCount() == firstPageOf(word).size();
        {
            settlePeer();
            QElapsedTimer frame;
            frame.start();
            timers->pause();
            const double shownAt = frames.await(
                frame, people, [people, &word] { return people->query().search == word && settled(people); });
            afterPause.push_back(shownAt);
            everyLetterRight
                = everyLetterRight && shownAt >= 0 && shownNames() == firstPageOf(word).mid(0, ContactsPage::kPageSize);
            filledThePage = filledThePage && shownNames().size() == ContactsPage::kPageSize;
        }
        oneRequestPerPause = oneRequestPerPause && searches() == before + 1;
        timeRoundTrip(word);

        // A pause after every letter: each letter pays a search.
        everyLetterRight = startOver() && everyLetterRight;
        for (int i = 0; i < prefixes.size(); ++i) {
            const QString &typed = prefixes[i];
            const QStringList expected = firstPageOf(typed);
            search->setText(typed);
            settlePeer();
            QElapsedTimer frame;
            frame.start();
            timers->pause();
            const double shownAt = frames.await(
                frame, people, [people, &typed] { return people->query().search == typed && settled(people); });
            ours[i].push_back(shownAt);
            everyLetterRight
                = everyLetterRight && shownAt >= 0 && shownNames() == expected.mid(0, ContactsPage::kPageSize);
            filledThePage = filledThePage && shownNames().size() == ContactsPage::kPageSize;

            const qsizetype holding = expected.size();
            QElapsedTimer bare;
            bare.start();
            proxy.setFilterFixedString(typed);
            peer[i].push_back(
                frames.await(bare, view.viewport(), [&proxy, holding] { return proxy.rowCount() == holding; }));
            everyLetterRight = everyLetterRight && peer[i].back() >= 0;
            everyLetterRight = everyLetterRight && proxy.rowCount() == expected.size();
        }
    }

    // Scroll: the page shown (one server page; the footer pages on), top to
    // bottom a step at a time.
    startOver();
    auto *scroll = people->findChild<QScrollArea *>();
    const bool onePage = people->items().size() == ContactsPage::kPageSize;
    bool scrolled = scroll != nullptr && onePage;
    std::vector<double> scrollFrames;
    if (scrolled) {
        QCoreApplication::processEvents();
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(0);
        QCoreApplication::processEvents();
        for (int at = 20; at <= bar->maximum(); at += 20) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(at);
            const double shownAt = frames.await(frame, scroll->viewport(), [] { return true; });
            scrolled = scrolled && shownAt >= 0;
            scrollFrames.push_back(shownAt);
        }
    }
    const qsizetype slowFrames
        = std::count_if(scrollFrames.begin(), scrollFrames.end(), [](double f) { return f > kFrameMs; });

    std::printf("\ncontacts search, %lld contacts, \"%s\" typed, %d rounds, %s, window %dx%d\n",
        static_cast<long long>(book.size()), kTyped, rounds, qPrintable(QGuiApplication::platformName()),
        window.width(), window.height());
    std::printf(" typed at typing pace (each letter inside the pause):\n");
    // One line a letter, ours beside the proxy model's medians; answers the
    // worst ratio. clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto perLetter = [&prefixes](const char *what, const auto &mine, const auto &theirs) {
        double worst = 0;
        for (int i = 0; i < prefixes.size(); ++i) {
            const double a = benchsupport::median(mine[i]);
            const double b = benchsupport::median(theirs[i]);
            const double ratio = b > 0 ? a / b : 0;
            worst = std::max(worst, ratio);
            std::printf("  %-8s %-9s %8.3f ms   proxy model %8.3f ms   ratio %.2f\n", qPrintable(prefixes[i]), what, a,
                b, ratio);
        }
        return worst;
    };
    const double worstKeystroke = perLetter("keystroke", keystroke, peerKeystroke);
    const double pauseMs = benchsupport::median(afterPause);
    const double wordMs = benchsupport::median(peerWord);
    const double pauseRatio = wordMs > 0 ? pauseMs / wordMs : 0;
    std::printf("  the pause's one search \"%s\" %8.3f ms   proxy model's frame of it %8.3f ms   ratio %.2f\n",
        qPrintable(word), pauseMs, wordMs, pauseRatio);
    const double tripMs = benchsupport::median(roundTrip);
    std::printf("  of it, the round trip of the same search alone %8.3f ms; the page's own part %8.3f ms, %.2f the "
                "proxy model's frame\n",
        tripMs, pauseMs - tripMs, wordMs > 0 ? (pauseMs - tripMs) / wordMs : 0);
    std::printf(" a pause after every letter (each letter searched):\n");
    const double worstRatio = perLetter("search", ours, peer);
    const double worstScroll = scrollFrames.empty() ? 0 : *std::max_element(scrollFrames.begin(), scrollFrames.end());
    std::printf("  scroll over %lld rows: %zu frames, worst %.3f ms, %lld over 16.7 ms\n",
        static_cast<long long>(people->items().size()), scrollFrames.size(), worstScroll,
        static_cast<long long>(slowFrames));

    benchsupport::Verdicts verdicts;
    verdicts.check("every letter showed the first page of the names holding it", everyLetterRight && peerShown);
    verdicts.check("every search filled the page (25 rows)", filledThePage);
    if (!benchsupport::smoke())
        verdicts.check("the page drew on an X server", benchsupport::onXServer());
    verdicts.check("typing inside the pause asked the server nothing", typingAskedNothing);
    verdicts.check("the pause sent one search", oneRequestPerPause);
    verdicts.check("the search alone answered the page of rows", roundTripRight);
    verdicts.check("the page of rows shown was scrolled", scrolled && !scrollFrames.empty());
    verdicts.goal("every keystroke within twice the proxy model's time", worstKeystroke <= 2.0);
    verdicts.goal("the search after a pause within twice the proxy model's frame", pauseRatio <= 2.0);
    verdicts.goal("each letter searched within twice the proxy model's time", worstRatio <= 2.0);
    verdicts.goal("no scroll frame over 16.7 ms", slowFrames == 0);
    delete page;
    timers.reset();
    return verdicts.exitCode();
}
