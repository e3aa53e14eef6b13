// The mentions pages over loopback against the stand-in, and their rules:
// today's live mentions with their links, a stored dossier (collecting,
// finished, its PDF), and the view models and request body without widgets.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_test_helpers.h"
#include "pages/reports/mentions_pages.h"
#include "pages/reports/mentions_rules.h"
#include "recording_ui_seams.h"
#include "routes/reports_routes.h"
#include "services/auth/auth_service.h"
#include "services/external_url_opener.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tap_area.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::shownChild;
using testsupport::waitUntil;
using namespace mentionsrules;

namespace {

// The rule tests hand literal JSON and plain structs to the functions that build view models,
// order mentions and check the request form. The page tests follow real pages through their
// states: a placeholder while reading, then the body or an error card. To catch each state they
// hold or fail the fake service's answer and let it go later. Opened links and PDFs end in a
// recording opener and page changes in a recording navigator. Replaced views are deleted late, so
// the helpers clear them out or look just at what is shown.
QJsonObject objectOf(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Given without a zone and so in local time, like the window starts without an offset below. Both
// fall on the same day wherever the test runs.
const QDateTime kLocalNoon(QDate(2026, 3, 28), QTime(12, 0));

// Installs itself as the process's opener for as long as it lives and takes itself out again on
// destruction, so there should be one at a time.
class Opener : public ExternalUrlOpener
{
public:
    Opener() { ExternalUrlOpener::install(this); }
    ~Opener() override { ExternalUrlOpener::install(nullptr); }
    QList<QUrl> opened;

protected:
    // Records the address and reports success without starting a browser.
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

class MentionsPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installReportsRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
    }

    // Hands the page over to the window, which deletes it. show() has to follow setParent(),
    // because giving a widget a new parent hides it.
    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Labels are taken whether visible or not, in contrast to shownWords further down.
    static QStringList texts(QWidget *page, const QString &name)
    {
        // Views a redraw replaced go first, so only the drawn ones are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList found;
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>(name))
            found.append(label->text());
        return found;
    }

    // Just the client is set; the other members keep their defaults.
    ReportPagesSetup setup { .client = &DioClient::instance() };
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Declared before the window, so it is still installed when the window and its pages are
    // destroyed.
    Opener opener;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return kLocalNoon; } };
    QWidget window;
};

} // namespace

TEST(MentionsRules, TheLiveViewModel)
{
    const MentionsReportViewModel model
        = liveViewModel(objectOf(R"({"mentions":[{"id":"a","title":"T"},"text",{"id":"b"},{"id":"c"}],
                 "byPlatform":{"x":0,"news":2.7,"web":"3"},"windowStart":"2026-03-28T08:00:00"})"),
            kLocalNoon);
    EXPECT_EQ(model.rows.size(), 3) << "the text item is skipped";
    EXPECT_EQ(model.totalMentions, 3) << "no total: the number of mentions";
    // A platform with 0 is dropped, 2.7 is cut to 2, and "3" is text and no number, so news alone
    // is left.
    EXPECT_EQ(model.platformCounts, (QMap<QString, qint64> { { "news", 2 } }));
    // There are mentions but no summary yet, so the note takes its place.
    EXPECT_EQ(model.pendingNote, "Summary is being prepared.");
    // The window starts at 08:00 on the same local day as the given noon.
    EXPECT_EQ(model.dateLabel, "Today");
    EXPECT_FALSE(model.synthesis);

    const MentionsReportViewModel quiet
        = liveViewModel(objectOf(R"({"totalMentions":0,"windowStart":"2025-03-04T10:00:00"})"), kLocalNoon);
    // With no mentions there is nothing to summarise, so no note promises a summary.
    EXPECT_EQ(quiet.pendingNote, std::nullopt);
    EXPECT_EQ(quiet.dateLabel, "Mar 4, 2025");
    // A start that cannot be read as a date counts as today.
    EXPECT_EQ(liveViewModel(objectOf(R"({"totalMentions":7,"windowStart":"soon"})"), kLocalNoon).dateLabel, "Today");
}

TEST(MentionsRules, AStoredDossier)
{
    // The list of enriched mentions is there but empty, which is enough for the two significant
    // ones to be used.
    const MentionsReportViewModel model = dossierViewModel(objectOf(R"({"completedAt":"2025-03-04T23:30:00Z",
        "enrichedMentions":[],
        "aiAnalysis":{"significantMentions":[{"platform":"x","author":"a"},{"platform":"news","content":"c"}]}})"));
    // The total is not counted from the rows: it stays 0 although two rows are shown.
    EXPECT_EQ(model.totalMentions, 0) << "no total is 0 for a dossier";
    EXPECT_EQ(model.rows.size(), 2) << "the significant mentions stand in";
    // 23:30 UTC is already 5 March in zones an hour or more ahead, so a conversion to local time
    // would show another date there.
    EXPECT_EQ(model.dateLabel, "2025-03-04") << "the date as written, not moved to local time";
    EXPECT_TRUE(richLayout(model.rows));
    EXPECT_TRUE(dossierCollecting(objectOf(R"({"status":"processing"})")));
    EXPECT_FALSE(dossierCollecting(objectOf(R"({"status":"FAILED"})")));
    const QJsonObject unnamed = objectOf(R"({"subjectName":""})");
    // An empty name is treated as a missing one.
    EXPECT_EQ(dossierTitle(&unnamed), "Mentions Dossier");

    MentionRowItem negative, positive, mixed, neutral;
    negative.sentiment = "negative";
    positive.sentiment = "positive";
    mixed.sentiment = "mixed";
    neutral.sentiment = "neutral";
    // The input is the exact reverse of the wanted order, so a sort that did nothing would fail.
    // With negative first, neutral third and mixed last, positive is left for second place.
    const QList<MentionRowItem> order = richOrder({ mixed, neutral, positive, negative });
    EXPECT_EQ(order[0].sentiment, "negative");
    EXPECT_EQ(order[2].sentiment, "neutral");
    EXPECT_EQ(order[3].sentiment, "mixed");
    MentionRowItem bare;
    bare.platform = "news";
    // Parts that are missing are left out together with their separator.
    EXPECT_EQ(richMeta(bare), "news");
    bare.type = "feature";
    bare.relevanceScore = 9;
    EXPECT_EQ(richMeta(bare), "feature · news · 9/10");
    // A title of blanks alone counts as no title.
    bare.title = "  ";
    EXPECT_EQ(simpleTitle(bare), "Untitled mention");
    // The platform with the highest count comes first: 10 for news, ahead of 5 and 3.
    EXPECT_EQ(platformChips({ { "x", 3 }, { "news", 10 }, { "instagram", 5 } }).first().first, "news");
    EXPECT_EQ(mentionNoun(1), "mention");
    // Zero takes the plural; one is the singular.
    EXPECT_EQ(mentionNoun(0), "mentions");
}

TEST(MentionsRules, TheDossierRequest)
{
    // The length is measured after trimming, so " a " is one character and too short.
    EXPECT_EQ(subjectProblem(" a "), "Enter at least 2 characters");
    EXPECT_EQ(subjectProblem(" ab "), std::nullopt);
    EXPECT_EQ(recipientProblem(""), "Enter a recipient email");
    // The domain needs a dot, and a blank inside the address is refused, while blanks around it
    // are trimmed away.
    EXPECT_EQ(recipientProblem("a@b"), "Enter a valid email address");
    EXPECT_EQ(recipientProblem("a b@c.d"), "Enter a valid email address");
    EXPECT_EQ(recipientProblem(" comms@casa.pt "), std::nullopt);

    // Nothing is filled in, so the envelope shows the defaults; subject and recipient are not part
    // of it.
    DossierForm form;
    EXPECT_EQ(
        snapshotEnvelope(form), objectOf(R"({"period":"7d","aliases":[],"regions":["IN","US"],"languages":["en"]})"));
    form.subject = "  Mara Quill ";
    form.recipient = "comms@casa.pt";
    // The parts are " ", " Mara ", an empty one and " Quill ", so two names remain.
    form.aliases = " , Mara ,, Quill ";
    form.linkedin = " mara-q ";
    // Cleared regions leave their key out of the body instead of sending an empty list.
    form.regions = "";
    EXPECT_EQ(requestBody(form), objectOf(R"({"subjectName":"Mara Quill","recipientEmail":"comms@casa.pt",
        "aliases":["Mara","Quill"],"socialHandles":{"linkedin":"mara-q"},"languages":["en"],"period":"7d"})"));
    // The role is given in lower case, so the comparison must ignore case.
    EXPECT_TRUE(isAdministrator(QString("debug")));
    EXPECT_FALSE(isAdministrator(QString("member")));
    EXPECT_FALSE(isAdministrator(std::nullopt));
}

TEST_F(MentionsPagesTest, TodaysMentionsShowTheirFiguresAndOpenTheirLinksOrConversations)
{
    auto *page = open(new MentionsCurrentPage(context, setup));
    // The body appears once the first read is done; until then there is nothing to compare.
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("mentionsReportBody") != nullptr; }));
    EXPECT_EQ(texts(page, "mentionsTotal"), QStringList { "4" });
    EXPECT_EQ(texts(page, "mentionsDate"), QStringList { "Mar 21, 2026" });
    EXPECT_TRUE(page->findChild<QWidget *>("executiveSummary"));
    EXPECT_TRUE(page->findChild<QWidget *>("countersStrip"));
    EXPECT_EQ(texts(page, "mentionTitle").size(), 4) << "live mentions take the simple list";

    // A link opens through the one opener; a mention without one opens its conversation.
    QTest::mouseClick(page->findChild<TapArea *>("simpleMention:m-1"), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toString(), "https://news.example.test/casa-velha-terrace");
    EXPECT_TRUE(navigator.pushed.isEmpty());
    // The same kind of tap, but on a mention without a link, so it ends in the navigator and not
    // in the opener.
    QTest::mouseClick(page->findChild<TapArea *>("simpleMention:m-2"), Qt::LeftButton);
    EXPECT_EQ(navigator.pushed, QStringList { "/conversation/m-2" });

    // F5 shows the placeholder in place of the list until the answer comes.
    // On the scroll area shown now: the one a pull replaced may still be
    // waiting for its deletion.
    const auto pressF5 = [page] {
        QScrollArea *area = nullptr;
        for (QScrollArea *candidate : page->frame()->findChildren<QScrollArea *>())
            if (candidate->isVisible())
                area = candidate;
        // An ASSERT inside a lambda leaves just the lambda, so after a failure here the test
        // itself goes on.
        ASSERT_TRUE(area);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_F5);
    };
    // The number so far is kept, so the wait below sees the new read however many came before it.
    const int read = service->count(fake::Host::Api, "/dossier/mentions/current");
    service->fault(fake::Host::Api, "GET", "/dossier/mentions/current", fake::Fault { .hold = true });
    pressF5();
    // Checked straight after the key press. The held answer ensures that the body cannot have come
    // back in between.
    EXPECT_FALSE(shownChild<QWidget>(page, "mentionsReportBody"));
    EXPECT_TRUE(shownChild<QWidget>(page, "pageFrameSkeleton"));
    // The request must have reached the service before the release; earlier there would be no held
    // answer to let go.
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Api, "/dossier/mentions/current") > read; }));
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([page] { return shownChild<QWidget>(page, "mentionsReportBody") != nullptr; }));

    // A failed pull is the error card, and its button reads again.
    service->fault(fake::Host::Api, "GET", "/dossier/mentions/current", fake::Fault { .status = 500 });
    pressF5();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().title, "I couldn't load your mentions.");
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->button()->text(), "Try again");
    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    // Ready shows that the button started a new read and that this one was answered.
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
}

TEST_F(MentionsPagesTest, ADossierSaysWhileItIsCollectedAndOpensItsPdfWhenDone)
{
    auto *collecting = open(new MentionsDossierReportPage(context, "dossier-8", setup));
    ASSERT_TRUE(waitUntil([collecting] { return collecting->findChild<QWidget *>("dossierCollecting") != nullptr; }));
    EXPECT_EQ(texts(collecting, "dossierStatus"), QStringList { "Dossier PROCESSING" });
    // A PDF is not offered while the dossier is still being collected.
    EXPECT_FALSE(collecting->offersPdf());
    delete collecting;

    // Compact, so the page's own bar holds its title and actions.
    window.resize(480, 760);
    auto *page = open(new MentionsDossierReportPage(context, "dossier-7", setup));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("mentionsReportBody") != nullptr; }));
    // The total is the dossier's own figure and not the number of rows: 14 mentions, of which
    // three are shown.
    EXPECT_EQ(texts(page, "mentionsTotal"), QStringList { "14" });
    EXPECT_EQ(texts(page, "mentionsDate"), QStringList { "2026-03-26" });
    EXPECT_EQ(page->findChildren<QWidget *>("richMention").size(), 3);
    EXPECT_EQ(texts(page, "mentionMeta").first(), "casual · x · 6/10") << "the negative mention first";
    ASSERT_TRUE(page->offersPdf());
    testsupport::await(page->downloadPdf());
    ASSERT_EQ(opener.opened.size(), 1);
    // The path is what identifies the file; the rest of the address is left open.
    EXPECT_EQ(opener.opened[0].path(), "/dossiers/dossier-7.pdf");

    // A reply that succeeds but carries no address must end in a notice and not in opening an
    // empty link.
    service->fault(fake::Host::Api, "GET", "/dossier/mentions/reports/dossier-7/pdf",
        fake::Fault { 200, R"({"status":"success","data":{}})" });
    testsupport::await(page->downloadPdf());
    ASSERT_FALSE(notices.toasts.isEmpty());
    EXPECT_EQ(notices.toasts.last().title, "PDF not available yet");

    // Refresh shows the spinner in place of the body while the title and
    // the actions keep the dossier read before, and after a failed read.
    const auto shownWords = [page] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList words;
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>())
            if (label->isVisibleTo(page))
                words.append(label->text());
        return words;
    };
    // Finds a button by the object name of its default action and gives null when none is visible.
    // It is called anew for each check, because a pointer kept over a redraw could belong to a
    // deleted button.
    const auto barButton = [page](const char *action) -> QToolButton * {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QToolButton *button : page->findChildren<QToolButton *>())
            if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(action)
                && button->isVisibleTo(page))
                return button;
        return nullptr;
    };
    ASSERT_TRUE(page->resource()->value());
    const QString title = mentionsrules::dossierTitle(&*page->resource()->value());
    // The page is compared with a title made by the same rule, so the rule's fallback would match
    // as well. The prefix shows that this title came from the dossier's data.
    ASSERT_TRUE(title.startsWith("Mentions of ")) << title.toStdString();
    const auto titled = [&] { return shownWords().contains(title); };
    ASSERT_TRUE(titled());
    ASSERT_TRUE(barButton("downloadDossierPdf"));
    const int read = service->count(fake::Host::Api, "/dossier/mentions/reports/dossier-7");
    service->fault(fake::Host::Api, "GET", "/dossier/mentions/reports/dossier-7", fake::Fault { .hold = true });
    ASSERT_TRUE(barButton("refreshDossier"));
    QTest::mouseClick(barButton("refreshDossier"), Qt::LeftButton);
    // Nothing has run between the click and these checks except the click itself, so the
    // placeholder must appear at once.
    EXPECT_FALSE(shownChild<QWidget>(page, "mentionsReportBody"));
    EXPECT_TRUE(shownChild<QWidget>(page, "pageFrameSkeleton"));
    // The offer rests on the dossier read before, which a refresh under way does not throw away.
    EXPECT_TRUE(page->offersPdf());
    EXPECT_TRUE(titled());
    EXPECT_TRUE(barButton("downloadDossierPdf"));
    ASSERT_TRUE(
        waitUntil([&] { return service->count(fake::Host::Api, "/dossier/mentions/reports/dossier-7") > read; }));
    service->releaseHeld();
    // The released answer brings the body back, so the failure below starts from a page that is
    // fully drawn.
    ASSERT_TRUE(waitUntil([page] { return shownChild<QWidget>(page, "mentionsReportBody") != nullptr; }));

    // This time the refresh is answered with status 500 instead of being held.
    service->fault(fake::Host::Api, "GET", "/dossier/mentions/reports/dossier-7", fake::Fault { 500, {}, 0, false, 1 });
    QTest::mouseClick(barButton("refreshDossier"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().title, "Could not load dossier");
    // The error card replaces the body alone: the title and both buttons stay, so the user can
    // refresh again or still take the PDF.
    EXPECT_TRUE(titled());
    EXPECT_TRUE(barButton("downloadDossierPdf") && barButton("refreshDossier"));

    // An id the service does not know ends in the same card as a failed read. The earlier page is
    // still in the window, so the search starts at this one.
    auto *missing = open(new MentionsDossierReportPage(context, "nope", setup));
    ASSERT_TRUE(waitUntil([missing] { return missing->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(missing->findChild<FriendlyErrorView *>()->error().title, "Could not load dossier");
}
