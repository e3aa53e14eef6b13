// The contacts page's People tab over an address book of 20,000 contacts
// on the stand-in, a name typed letter by letter into its search, beside a
// QListView over a QSortFilterProxyModel over a QStringListModel of the
// same names filtered in the same run. Each letter is timed from the
// applied search (the page's typing pause is its own design and is left
// out) to the first frame drawn with the narrowed rows; the goal is every
// letter within twice the peer's time for it. Then the loaded rows are
// scrolled from top to bottom a step at a time; the goal is no frame over
// 16.7 ms. The checks are that every letter's rows are exactly the first
// page of the contacts whose name holds the letters typed so far, in the
// book's order, and that the peer filtered to as many names.
//
//   bench_contacts_search   prints both timings per letter, their ratios and
//                           the verdicts.
#include "bench_service.h"
#include "bench_support.h"
#include "pages/contacts/contacts_page.h"
#include "routes/contacts_routes.h"
#include "services/auth/auth_service.h"
#include "services/contacts/contact_service.h"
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
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kContacts = 20000;
constexpr double kFrameMs = 1000.0 / 60.0;
const char *kTyped = "natara";

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

bool settled(const ListPage<Contact> *people)
{
    const ResourceState state = people->resource()->state();
    return state == ResourceState::Ready || state == ResourceState::Empty;
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    return benchsupport::spinUntil(done, timeoutMs);
}

// The typing pause fires at once: the bench times what follows it.
class ImmediateTimer : public KitTimer
{
public:
    void start(std::chrono::milliseconds, std::function<void()> onTimeout) override
    {
        stop();
        m_timer = new QTimer;
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(onTimeout));
        m_timer->start(0);
    }
    void stop() override
    {
        if (m_timer)
            m_timer->deleteLater();
        m_timer = nullptr;
    }
    ~ImmediateTimer() override { stop(); }

private:
    QTimer *m_timer = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::Off);
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    benchsupport::StandInThread standIn([](fake::FakeService &service) {
        fake::installContactsRoutes(service, benchsupport::smoke() ? 2000 : kContacts);
    });
    if (!standIn.started())
        return 2;
    benchsupport::useStandIn(standIn.service());
    benchsupport::signIn();
    KitTimer::setFactory([] { return std::make_unique<ImmediateTimer>(); });

    QWidget window;
    window.resize(1280, 860);
    const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(), nullptr,
        nullptr, {} };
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
                reply = co_await ContactService::getCombinedContacts(params);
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
    view.setModel(&proxy);
    view.resize(1280, 860);
    view.show();
    view.repaint();

    QLineEdit *search = people->searchField()->lineEdit();
    for (int r = 0; r < rounds; ++r) {
        search->clear();
        everyLetterRight
            = spinUntil([people] { return people->query().search.isEmpty() && settled(people); }) && everyLetterRight;
        proxy.setFilterFixedString(QString());
        for (int i = 0; i < prefixes.size(); ++i) {
            const QString &typed = prefixes[i];
            QStringList expected;
            for (const QString &name : book)
                if (name.contains(typed, Qt::CaseInsensitive))
                    expected.append(name);
            search->setText(typed);
            QElapsedTimer frame;
            frame.start();
            const bool answered
                = spinUntil([people, &typed] { return people->query().search == typed && settled(people); });
            people->repaint();
            ours[i].push_back(ms(frame));
            QStringList shown;
            for (const Contact &contact : people->items())
                shown.append(contact.name);
            everyLetterRight = everyLetterRight && answered && shown == expected.mid(0, ContactsPage::kPageSize);

            QElapsedTimer bare;
            bare.start();
            proxy.setFilterFixedString(typed);
            view.repaint();
            peer[i].push_back(ms(bare));
            everyLetterRight = everyLetterRight && proxy.rowCount() == expected.size();
        }
    }

    // Scroll: the first ten pages loaded, then top to bottom a step at a time.
    search->clear();
    spinUntil([people] { return people->query().search.isEmpty() && settled(people); });
    auto *scroll = people->findChild<QScrollArea *>();
    const int wanted = benchsupport::smoke() ? 50 : 250;
    bool scrolled = scroll != nullptr;
    while (scrolled && people->items().size() < wanted) {
        const qsizetype before = people->items().size();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        scrolled = spinUntil([people, before] { return people->items().size() > before; });
    }
    std::vector<double> scrollFrames;
    if (scrolled) {
        QCoreApplication::processEvents();
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(0);
        people->repaint();
        // Stops short of the end, where the next page would start loading.
        const int end = std::max(0, bar->maximum() - scroll->viewport()->height());
        for (int at = 0; at <= end; at += 60) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(at);
            people->repaint();
            scrollFrames.push_back(ms(frame));
        }
    }
    const qsizetype slowFrames
        = std::count_if(scrollFrames.begin(), scrollFrames.end(), [](double f) { return f > kFrameMs; });

    std::printf("\ncontacts search, %lld contacts, \"%s\" typed letter by letter, %d rounds\n",
        static_cast<long long>(book.size()), kTyped, rounds);
    double worstRatio = 0;
    for (int i = 0; i < prefixes.size(); ++i) {
        const double a = benchsupport::median(ours[i]);
        const double b = benchsupport::median(peer[i]);
        const double ratio = b > 0 ? a / b : 0;
        worstRatio = std::max(worstRatio, ratio);
        std::printf("  %-8s page %8.3f ms   proxy model %8.3f ms   ratio %.2f\n", qPrintable(prefixes[i]), a, b, ratio);
    }
    const double worstScroll = scrollFrames.empty() ? 0 : *std::max_element(scrollFrames.begin(), scrollFrames.end());
    std::printf("  scroll over %lld rows: %zu frames, worst %.3f ms, %lld over 16.7 ms\n",
        static_cast<long long>(people->items().size()), scrollFrames.size(), worstScroll,
        static_cast<long long>(slowFrames));

    benchsupport::Verdicts verdicts;
    verdicts.check("every letter showed the first page of the names holding it", everyLetterRight);
    verdicts.check("the loaded rows were scrolled", scrolled && !scrollFrames.empty());
    verdicts.goal("every letter within twice the proxy model's time", worstRatio <= 2.0);
    verdicts.goal("no scroll frame over 16.7 ms", slowFrames == 0);
    delete page;
    KitTimer::setFactory({});
    return verdicts.exitCode();
}
