#include "async_wait.h"
#include "kit_test_support.h"
#include "recording_url_opener.h"
#include "services/documents/document_link_opener.h"
#include "theme/ui/markdown/markdown_link_router.h"
#include "theme/ui/toast.h"
#include "utils/document_format_detector.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

class RecordingDocumentOpener : public DocumentLinkOpener
{
public:
    RecordingDocumentOpener() { DocumentLinkOpener::install(this); }
    ~RecordingDocumentOpener() override { DocumentLinkOpener::install(nullptr); }

    int openGeneration() const override { return generation; }
    QCoro::Task<void> openFromUrl(QUrl url, DocumentFormat format, std::optional<QString> title) override
    {
        ++generation;
        opened.append({ url, format, title });
        if (fail)
            throw std::runtime_error("The document could not be loaded");
        co_return;
    }
    void closeIfStillOnGeneration(int g) override { closeRequests.append(g); }

    struct Open
    {
        QUrl url;
        DocumentFormat format;
        std::optional<QString> title;
    };
    QList<Open> opened;
    QList<int> closeRequests;
    int generation = 3;
    bool fail = false;
};

TEST(DocumentFormatDetectorTest, FormatFromTheUrl)
{
    struct Case
    {
        QString url;
        std::optional<DocumentFormat> format;
    };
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
    EXPECT_EQ(MarkdownLinkRouter::documentTitle(QStringLiteral("https://s.test/o/PDF?sig=1")),
        QStringLiteral("PDF document"));
    EXPECT_EQ(MarkdownLinkRouter::documentTitle(QStringLiteral("https://x.test")), std::nullopt);
}

class DocumentLinks : public KitTest
{
protected:
    void TearDown() override
    {
        ToastQueue::instance().resetForTesting();
        KitTest::TearDown();
    }
};

TEST_F(DocumentLinks, PdfOpensInThePanelOnlyInTheDesktopLayout)
{
    const QString url = QStringLiteral("https://x.test/files/brief.pdf");
    struct Case
    {
        int windowWidth;
        bool inPanel;
    };
    for (const Case c : { Case { 1200, true }, Case { 600, false } }) {
        SCOPED_TRACE(c.windowWidth);
        RecordingUrlOpener browser;
        RecordingDocumentOpener panel;
        QWidget window;
        window.resize(c.windowWidth, 600);
        window.show();
        MarkdownLinkRouter::open(url, &window);
        QCoreApplication::processEvents();
        ASSERT_EQ(panel.opened.size(), c.inPanel ? 1 : 0);
        EXPECT_EQ(browser.opened.size(), c.inPanel ? 0 : 1);
        if (c.inPanel) {
            EXPECT_EQ(panel.opened[0].format, DocumentFormat::Pdf);
            EXPECT_EQ(panel.opened[0].title, QStringLiteral("brief.pdf"));
        }
    }
}

TEST_F(DocumentLinks, FailedOpenKeepsThePanelAndSaysSo)
{
    RecordingUrlOpener browser;
    RecordingDocumentOpener panel;
    panel.fail = true;
    QWidget window;
    window.resize(1200, 700);
    window.show();
    ToastQueue::instance().setHost(&window);
    MarkdownLinkRouter::open(QStringLiteral("https://x.test/a/plan.docx"), &window);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel.closeRequests.isEmpty(); }));
    EXPECT_EQ(panel.closeRequests, QList<int> { 3 }) << "the generation from before the open";
    ASSERT_TRUE(testsupport::waitUntil([] { return ToastQueue::instance().count() == 1; }));
    EXPECT_EQ(ToastQueue::instance().toasts()[0]->toast().title, QStringLiteral("Could not open document"));
    EXPECT_TRUE(browser.opened.isEmpty());
}

} // namespace
