/*
 * Tests the way of a document link from its address to the place where it opens. The first tests
 * read the format and the title from the address alone, without a request. The others send an
 * address through the router with a recording browser and an artifact panel in place, then check
 * which of the two received it and what the user is told when a download fails.
 */
#include "async_wait.h"
#include "installed_artifact_panel.h"
#include "kit_test_support.h"
#include "recording_url_opener.h"
#include "theme/ui/markdown/markdown_link_router.h"
#include "theme/ui/toast.h"
#include "utils/document_format_detector.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(DocumentFormatDetectorTest, FormatFromTheUrl)
{
    struct Case
    {
        QString url;
        std::optional<DocumentFormat> format;
    };
    // An extension counts in capitals and with a query behind it; without one, a format or ext
    // parameter can name the format. A bare last segment such as obj/pdf counts in the signed
    // address and not in the plain one.
    const QList<Case> cases = {
        { QStringLiteral("https://x.test/files/Report%20Q3.PDF"), DocumentFormat::Pdf },
        { QStringLiteral("https://x.test/a/notes.md?x=1"), DocumentFormat::Markdown },
        { QStringLiteral("https://x.test/download?format=csv"), DocumentFormat::Csv },
        { QStringLiteral("https://x.test/download?ext=xlsx"), DocumentFormat::Xlsx },
        { QStringLiteral("https://store.test/obj/pdf?sig=abc&exp=1"), DocumentFormat::Pdf },
        { QStringLiteral("https://x.test/obj/pdf"), std::nullopt }, // not signed
        { QStringLiteral("https://x.test/page.html"), std::nullopt },
        { QStringLiteral("https://x.test/"), std::nullopt },
        { QStringLiteral("http://[::1"), std::nullopt }, // does not parse
    };
    for (const Case &c : cases)
        EXPECT_EQ(DocumentFormatDetector::fromUrl(c.url), c.format) << c.url.toStdString();
}

TEST(DocumentFormatDetectorTest, PanelTitleIsTheLastSegment)
{
    EXPECT_EQ(MarkdownLinkRouter::documentTitle(QStringLiteral("https://x.test/files/Report%20Q3.pdf")),
        QStringLiteral("Report Q3.pdf"));
    // The segment is a bare format name, so the title is made from the format; the address below
    // has no path and gets no title.
    EXPECT_EQ(MarkdownLinkRouter::documentTitle(QStringLiteral("https://s.test/o/PDF?sig=1")),
        QStringLiteral("PDF document"));
    EXPECT_EQ(MarkdownLinkRouter::documentTitle(QStringLiteral("https://x.test")), std::nullopt);
}

class DocumentLinks : public KitTest
{
protected:
    void TearDown() override { KitTest::TearDown(); }
};

TEST_F(DocumentLinks, PdfOpensInThePanelOnlyInTheDesktopLayout)
{
    const QString url = QStringLiteral("https://x.test/files/brief.pdf");
    struct Case
    {
        int windowWidth;
        bool inPanel;
    };
    // The two widths lie on either side of the desktop limit. Browser and panel are made anew in
    // each pass, so nothing recorded at 1200 is counted at 600.
    for (const Case c : { Case { 1200, true }, Case { 600, false } }) {
        SCOPED_TRACE(c.windowWidth);
        RecordingUrlOpener browser;
        InstalledArtifactPanel panel;
        QWidget window;
        window.resize(c.windowWidth, 600);
        window.show();
        MarkdownLinkRouter::open(url, &window);
        QCoreApplication::processEvents();
        // This has to stop the test on a mismatch, since the block below dereferences the
        // document.
        ASSERT_EQ(panel.openDocument().has_value(), c.inPanel);
        EXPECT_EQ(browser.opened.size(), c.inPanel ? 0 : 1);
        if (c.inPanel) {
            EXPECT_EQ(panel.openDocument()->format, DocumentFormat::Pdf);
            EXPECT_EQ(panel.openDocument()->title, QStringLiteral("brief.pdf"));
        }
    }
}

TEST_F(DocumentLinks, FailedOpenKeepsThePanelAndSaysSo)
{
    RecordingUrlOpener browser;
    InstalledArtifactPanel panel;
    QWidget window;
    window.resize(1200, 700);
    window.show();
    ToastQueue::instance().setHost(&window);
    // A markdown document is downloaded first; nothing listens on port 1.
    MarkdownLinkRouter::open(QStringLiteral("http://127.0.0.1:1/a/plan.md"), &window);
    // The download fails some time after open() returns, so the test polls for the error.
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.error().has_value(); }));
    EXPECT_TRUE(panel.isShown()) << "the panel shows the error in place of the document";
    EXPECT_FALSE(panel.isLoading());
    // Waited for on its own, so the test does not depend on whether the toast or the panel's error
    // comes first.
    ASSERT_TRUE(testsupport::waitUntil([] { return ToastQueue::instance().count() == 1; }));
    EXPECT_EQ(ToastQueue::instance().toasts()[0]->toast().title, QStringLiteral("Could not open document"));
    EXPECT_TRUE(browser.opened.isEmpty());
}

} // namespace
