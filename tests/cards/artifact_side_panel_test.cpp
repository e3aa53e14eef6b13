#include "async_wait.h"
#include "fake_service_fixture.h"
#include "installed_artifact_panel.h"
#include "pages/conversation/chat_widget.h"
#include "services/external_url_opener.h"
#include "widgets/artifact_panel/artifact_side_panel.h"
#include "widgets/transcript/conversation_view.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Installs itself for as long as it lives. The destructor installs null and not whatever was there
// before, so two of these must not overlap.
class RecordingBrowser : public ExternalUrlOpener
{
public:
    RecordingBrowser() { install(this); }
    ~RecordingBrowser() override { install(nullptr); }
    QStringList opened;

protected:
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
};

class SidePanelTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // Any name other than sales.csv gets the Markdown text.
        service->route(fake::Host::Api, "GET", "/docs/:name", [](const fake::Request &request) {
            if (request.params.value("name") == "sales.csv")
                return fake::Response::text("region,total\nnorth,4\n", 200, "text/csv");
            return fake::Response::text("# Spring menu\n\nAsparagus tart\n", 200, "text/markdown");
        });
    }
    QString url(const QString &path) const { return service->baseUrl(fake::Host::Api) + path; }
    void open(const QString &link)
    {
        // The open is awaited, so the state has settled on return and the tests can check it
        // without polling.
        ArtifactOpenRequest request;
        request.url = link;
        testsupport::await(panel.openFromUrl(request));
    }

    // A fixture member, so it outlives the views and the chat screen, which are locals of the
    // tests and hold a pointer to it.
    InstalledArtifactPanel panel;
};

} // namespace

// The view follows the controller: loading, a readable preview, the honest
// placeholder of a format the studio will show, an error, and closed.
TEST_F(SidePanelTest, DrawsEachStateOfTheController)
{
    RecordingBrowser browser;
    ArtifactSidePanel view(&panel);
    EXPECT_EQ(view.state(), ArtifactSidePanel::State::Hidden);
    EXPECT_TRUE(view.isHidden());

    // Loading shows the panel before there is a document, with just the title to go by.
    panel.beginLoading("Plan.md");
    EXPECT_EQ(view.state(), ArtifactSidePanel::State::Loading);
    EXPECT_EQ(view.title(), "Plan.md");
    EXPECT_FALSE(view.isHidden());

    open(url("/docs/menu.md"));
    EXPECT_EQ(view.state(), ArtifactSidePanel::State::Preview);
    EXPECT_EQ(view.title(), "menu.md");
    EXPECT_EQ(view.formatLabel(), "Markdown");
    EXPECT_TRUE(view.bodyText().startsWith("# Spring menu"));

    open(url("/docs/sales.csv"));
    EXPECT_EQ(view.formatLabel(), "CSV");
    EXPECT_TRUE(view.bodyText().startsWith("region,total"));

    open(url("/docs/deck.pptx"));
    EXPECT_EQ(view.state(), ArtifactSidePanel::State::Placeholder);
    EXPECT_EQ(view.formatLabel(), "Presentation");
    EXPECT_TRUE(view.bodyText().contains("document studio"));
    // The link stays usable although the format has no preview, and it goes to the browser
    // unchanged.
    view.openOutside();
    EXPECT_EQ(browser.opened, QStringList { url("/docs/deck.pptx") });

    panel.openSagaReview("c-1", "i-1", "s-1", "Spring launch");
    EXPECT_EQ(view.state(), ArtifactSidePanel::State::Placeholder);
    EXPECT_EQ(view.title(), "Spring launch");
    view.openOutside(); // a review has no link to open
    // Still the one link from the presentation: opening a review must not leave that older link
    // behind to be opened again.
    EXPECT_EQ(browser.opened.size(), 1);

    panel.beginLoading("Broken");
    // Cancelling with a message ends in the error state with that message as the body, not in a
    // hidden panel.
    panel.cancelLoading("This document is still processing. Try again in a moment.");
    EXPECT_EQ(view.state(), ArtifactSidePanel::State::Error);
    EXPECT_EQ(view.bodyText(), "This document is still processing. Try again in a moment.");

    auto *close = view.findChild<QWidget *>("artifactPanelClose");
    ASSERT_TRUE(close);
    // The click is made on the view, yet the controller reports closed too, so the button has to
    // go through the controller.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(view.state(), ArtifactSidePanel::State::Hidden);
    EXPECT_FALSE(panel.isShown());
}

// The chat screen puts the panel beside its transcript; Esc closes it,
// and a newer document replaces the one shown.
TEST_F(SidePanelTest, TheChatScreenShowsThePanelAndEscClosesIt)
{
    ChatWidget::Deps deps;
    deps.artifactPanel = &panel;
    ChatWidget chat(ChatWidget::Params {}, deps);
    chat.resize(1400, 800);
    chat.show();
    ASSERT_TRUE(chat.sidePanel());
    EXPECT_TRUE(chat.sidePanel()->isHidden());

    open(url("/docs/first.md"));
    EXPECT_TRUE(chat.sidePanel()->isVisible());
    open(url("/docs/second.pdf"));
    EXPECT_EQ(chat.sidePanel()->title(), "second.pdf");
    // At 1400 px the panel must get its minimum width and still leave room for the transcript.
    EXPECT_GE(chat.sidePanel()->width(), ArtifactPanelController::kMinWidth);
    EXPECT_GT(chat.conversationView()->width(), 0);

    // The key is sent to the transcript and not to the panel, since that is where the focus may be
    // while reading.
    QTest::keyClick(chat.conversationView(), Qt::Key_Escape);
    EXPECT_FALSE(panel.isShown());
    EXPECT_TRUE(chat.sidePanel()->isHidden());
}
