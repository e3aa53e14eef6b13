/*
 * Runs the conversation files icon against a fake HTTP service and checks what it shows, what it
 * requests and what reaches the artifact panel. The fixture signs the client in, routes the
 * artifact list and the file download, and puts the icon in a real window so that clicks and
 * popups work. A test fills the lists first, makes the icon, waits until it has settled, then
 * drives it by mouse or by refresh ticks from the panel. Timing is steered by scripted answers
 * with delays, and request and reply counters tell when a read has started or has fully landed.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "finished_replies.h"
#include "installed_artifact_panel.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "theme/ui/elegant_label.h"
#include "widgets/conversation/conversation_files_icon.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Without a binding time the key is left out altogether, not sent as null.
QJsonObject artifact(const QString &id, const QString &kind, std::optional<QString> boundAt = std::nullopt)
{
    QJsonObject json { { "artifactId", id }, { "kind", kind }, { "fileName", id + QStringLiteral(".file") },
        { "role", "CREATED" } };
    if (boundAt)
        json.insert("boundAt", *boundAt);
    return json;
}

class ConversationFilesIconTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, QStringLiteral("tok"));
        // One hour ahead in milliseconds, so the token does not expire while a test runs.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600000));
        SecureStore::setInstance(std::move(memory));
        finished = std::make_unique<FinishedReplies>(DioClient::instance().networkAccessManager());
        window.resize(800, 600);
        new QHBoxLayout(&window);
        // Scripted answers are used up first, whichever conversation asks; after that the list
        // stored for the id is sent without delay. An id with no list gets an empty array.
        service->route(fake::Host::Api, "GET", "/conversations/:id/artifacts", [this](const fake::Request &request) {
            const QString id = request.params.value("id");
            const auto [delay, list] = scripted.isEmpty() ? std::pair(0, lists.value(id)) : scripted.takeFirst();
            fake::Response response = fake::Response::json(
                QJsonObject { { "status", "success" }, { "data", QJsonObject { { "artifacts", list } } } });
            response.delayMs = delay;
            return response;
        });
        service->route(fake::Host::Api, "GET", "/files/:name",
            [](const fake::Request &) { return fake::Response::text("a,b\n1,2\n", 200, "text/csv"); });
    }

    // The icon goes before the base fixture is torn down. A test may have deleted it already; the
    // QPointer is then null and the delete does nothing.
    void TearDown() override
    {
        delete icon.data();
        FakeServiceTest::TearDown();
    }

    // The lists must be filled before this call if the first read is to see them. The window is
    // the icon's parent, and the QPointer notices when the icon is deleted.
    ConversationFilesIcon &make(const QString &id)
    {
        icon = new ConversationFilesIcon(id, 320, DioClient::instance(), &window);
        window.layout()->addWidget(icon);
        window.show();
        return *icon;
    }
    // False as well once the icon is gone, so a wait on it cannot pass for a deleted icon.
    bool settled() const { return icon && !icon->state().loading; }
    // Counts by the path as sent, so an id with reserved characters is passed here already
    // encoded.
    int requests(const QString &id) const
    {
        return service->count(fake::Host::Api, "/conversations/" + id + "/artifacts");
    }
    int repliesSent(const QString &id) const
    {
        return service->repliesSent(fake::Host::Api, "/conversations/" + id + "/artifacts");
    }
    // The service sent that many answers and the client finished reading them.
    bool landed(int answers) const
    {
        // The left side counts answers for c1 alone, the right side compares the client's finished
        // replies with the answers sent on every route. Both are needed: an answer that was sent
        // may still be unread by the client.
        return repliesSent("c1") >= answers && finished && finished->count() >= service->repliesSent();
    }
    // Looked up in the window on each call, not through the icon, so it can still tell whether the
    // popup is there after the icon was deleted.
    QWidget *body() const { return window.findChild<QWidget *>("filesIconPopupBody"); }
    QStringList rowNames() const
    {
        QStringList names;
        if (QWidget *b = body())
            for (auto *label : b->findChildren<ElegantLabel *>("filesIconRowName"))
                names << label->text();
        return names;
    }
    int skeletons() const { return body() ? int(body()->findChildren<QWidget *>("filesIconSkeleton").size()) : 0; }

    QWidget window;
    InstalledArtifactPanel panel;
    QHash<QString, QJsonArray> lists;
    // Answers of the next requests, in order (delay, list); then `lists`.
    QList<std::pair<int, QJsonArray>> scripted;
    QPointer<ConversationFilesIcon> icon;
    std::unique_ptr<FinishedReplies> finished;
};

} // namespace

TEST_F(ConversationFilesIconTest, NoDocumentsNoButton)
{
    lists["c1"] = QJsonArray {};
    ConversationFilesIcon &i = make("c1");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_FALSE(i.isVisible());
    EXPECT_EQ(i.objectName(), "files-icon-empty");
    EXPECT_EQ(i.sizeHint(), QSize(0, 0));
    // Asking for the popup with no documents must leave it closed.
    i.openPopup();
    EXPECT_FALSE(i.isPopupOpen());
}

TEST_F(ConversationFilesIconTest, CountsListsAndOpensTheChosenDocument)
{
    QJsonObject csv = artifact("b", "csv");
    csv.insert("downloadUrl", "/files/b.csv");
    // The three entries differ on purpose: an old binding time, a download address, and neither.
    // The slash in the id checks that it is encoded in the path yet handed to the panel unencoded.
    lists["c/1"] = QJsonArray { artifact("a", "pdf", "2020-01-01T00:00:00Z"), csv, artifact("c", "image") };
    ConversationFilesIcon &i = make("c/1");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(requests("c%2F1"), 1) << "the id goes into the path encoded";
    EXPECT_TRUE(i.isVisible());
    EXPECT_EQ(i.state().artifacts.size(), 3);

    QTest::mouseClick(&i, Qt::LeftButton);
    ASSERT_TRUE(i.isPopupOpen());
    EXPECT_EQ(rowNames(), (QStringList { "a.file", "b.file", "c.file" }));
    const QList<ElegantLabel *> ages = body()->findChildren<ElegantLabel *>("filesIconRowAge");
    ASSERT_EQ(ages.size(), 3);
    // Only the unit is checked, since the number of years since 2020 grows with the clock.
    EXPECT_TRUE(ages[0]->text().endsWith("y ago")) << ages[0]->text().toStdString();
    EXPECT_EQ(ages[1]->text(), "Never") << "no binding time";

    QList<QWidget *> rows = body()->findChildren<QWidget *>("filesIconRow");
    ASSERT_EQ(rows.size(), 3);
    // The second row is b, the one entry with a download address, which the file route answers.
    // The popup closes at once, while the document arrives later and has to be waited for.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_FALSE(i.isPopupOpen());
    ASSERT_TRUE(waitUntil([&] { return panel.openDocument().has_value(); }));
    EXPECT_EQ(panel.openDocument()->backendArtifactId, "b");
    EXPECT_EQ(panel.openDocument()->openedFromConversationId, "c/1");
    // The table as the CSV buffer holds it, written back with CR LF.
    EXPECT_EQ(panel.openDocument()->bytes(), "a,b\r\n1,2");
}

TEST_F(ConversationFilesIconTest, PanelTicksForThisConversationRefetchWhileThePopupFollows)
{
    lists["c1"] = QJsonArray { artifact("a", "pdf"), artifact("b", "csv"), artifact("c", "deck") };
    ConversationFilesIcon &i = make("c1");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    i.openPopup();
    ASSERT_EQ(rowNames().size(), 3);

    // A document bound meanwhile: skeleton rows, then four rows; the button
    // keeps its count while it reloads.
    lists["c1"].append(artifact("d", "markdown"));
    // The delay of 150 ms keeps the reread running while the checks right after the tick look at
    // the loading state.
    scripted = { { 150, lists["c1"] } };
    panel.bumpConversationArtifactsRefresh(QStringLiteral("c1"));
    // One skeleton for each of the three rows known before the reread, not for the four to come.
    EXPECT_EQ(skeletons(), 3);
    EXPECT_TRUE(i.isVisible());
    EXPECT_EQ(i.state().artifacts.size(), 3);
    ASSERT_TRUE(waitUntil([&] { return rowNames().size() == 4; }));
    EXPECT_EQ(requests("c1"), 2);

    // Neither another conversation's tick nor a change of the panel without
    // a tick reads anything: the tick for this conversation that follows them
    // is the third read, and its answer the third one sent.
    panel.bumpConversationArtifactsRefresh(QStringLiteral("c2"));
    panel.toggleVisibility();
    panel.bumpConversationArtifactsRefresh(QStringLiteral("c1"));
    ASSERT_TRUE(waitUntil([&] { return repliesSent("c1") >= 3 && settled(); }));
    EXPECT_EQ(requests("c1"), 3);
    EXPECT_EQ(requests("c2"), 0);
}

TEST_F(ConversationFilesIconTest, TheNewestReadWinsAndLateAnswersAfterRemovalAreDropped)
{
    lists["c1"] = QJsonArray { artifact("old", "pdf") };
    ConversationFilesIcon &i = make("c1");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    // The first reread answers late with the older list; the second at once.
    lists["c1"] = QJsonArray { artifact("new1", "pdf"), artifact("new2", "pdf") };
    // The first reread gets one old entry after 300 ms, the second gets two new ones at once. The
    // answers therefore arrive in the reverse order of the requests.
    scripted = { { 300, QJsonArray { artifact("old", "pdf") } }, { 0, lists["c1"] } };
    panel.bumpConversationArtifactsRefresh(QStringLiteral("c1"));
    // Scripted answers go out in order of arrival, so the second tick has to wait until the first
    // request has taken the slow one.
    ASSERT_TRUE(waitUntil([&] { return requests("c1") == 2; })) << "the first reread takes the late answer";
    panel.bumpConversationArtifactsRefresh(QStringLiteral("c1"));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(i.state().artifacts.size(), 2);
    // Three answers: the first read and both rereads. Without this wait the last check could run
    // before the late answer arrives and would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return landed(3); })) << "the late answer never came";
    EXPECT_EQ(i.state().artifacts.size(), 2) << "the slower, older answer overwrote the newer list";

    // Removed with its popup open and a read running: the popup goes too.
    i.openPopup();
    ASSERT_TRUE(body());
    // With 200 ms of delay the icon is deleted before the answer comes, so the reply finds its
    // receiver gone.
    scripted = { { 200, lists["c1"] } };
    panel.bumpConversationArtifactsRefresh(QStringLiteral("c1"));
    delete icon.data();
    ASSERT_TRUE(waitUntil([&] { return landed(4); }));
    // The popup goes by deleteLater, which only a deferred-delete pass runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(body(), nullptr);
}
