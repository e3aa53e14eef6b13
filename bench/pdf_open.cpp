// Opening a 300-page PDF: the panel's page view, made through the plugin
// loader, against a bare QPdfView over the same bytes, in turn, the median of
// five each; time until the first page's text is painted (the view paints a
// blank page first and its text once the renderer's thread has drawn it).
// The goal is within 1.2x of the bare view. A view that painted no text
// fails the run.
#include "bench_support.h"
#include "platform/ui/pdf_view_loader.h"
#include "platform/ui/pdf_view_plugin.h"
#include "testing/build_tree_plugins.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A smoke run checks the same work over a tenth of the pages.
const int kPages = benchsupport::smoke() ? 30 : 300;
const int kRounds = benchsupport::smoke() ? 1 : 5;

QByteArray manyPages()
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    QPainter painter(&writer);
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(
                QPointF(400, 400 + line * 300), QStringLiteral("Page %1, line %2 of the report").arg(page).arg(line));
    }
    painter.end();
    return bytes;
}

// Dark pixels on the left of the view, where the first page's lines start:
// the text itself, not the white page or the grey around it, which the view
// paints before its renderer has drawn the page.
bool showsText(const QImage &image)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 12; x < image.width() * 3 / 5; x += 2)
            if (qGray(image.pixel(x, y)) < 96)
                return true;
    return false;
}

// Paints the widget, turning the event loop between paints as the view's
// renderer delivers pages, until a frame shows the first page's text. False
// when none did within the time.
bool paintedPageText(QWidget &widget)
{
    widget.resize(800, 1000);
    QImage image(widget.size(), QImage::Format_ARGB32);
    // The renderer posts its pages from its own thread; the timer wakes the
    // loop so a missing page ends the wait instead of blocking it.
    QTimer tick;
    tick.start(2);
    QDeadlineTimer deadline(10'000);
    while (true) {
        image.fill(Qt::white);
        widget.render(&image);
        if (showsText(image))
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::defaultToOffscreen();
    QApplication app(argc, argv);
    PdfViewLoader::setPluginFolders({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    benchsupport::Verdicts verdicts;
    const QByteArray bytes = manyPages();

    std::vector<double> bareMs;
    std::vector<double> ourMs;
    bool barePainted = false;
    bool ourPainted = false;
    int ourPages = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            QBuffer device;
            device.setData(bytes);
            device.open(QIODevice::ReadOnly);
            QPdfDocument document;
            document.load(&device);
            QPdfView view;
            view.setPageMode(QPdfView::PageMode::MultiPage);
            view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
            view.setDocument(&document);
            barePainted = paintedPageText(view);
            bareMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            view.setDocument(nullptr);
        }
        timer.restart();
        {
            QWidget host;
            std::unique_ptr<PdfDocumentView> view = PdfViewLoader::createView(&host);
            if (view && view->load(bytes).isEmpty()) {
                ourPages = view->pageCount();
                ourPainted = paintedPageText(*view->widget());
            }
            ourMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const benchsupport::MedianRatio times = benchsupport::medianRatio(ourMs, bareMs);
    const double ratio = times.ratio;
    std::printf("  bare QPdfView:   %8.2f ms\n", times.second);
    std::printf("  panel page view: %8.2f ms\n", times.first);
    std::printf("  ratio:           %8.2fx\n", ratio);
    verdicts.check("the bare view painted the first page's text", barePainted);
    verdicts.check("the panel's view read every page", ourPages == kPages);
    verdicts.check("the panel's view painted the first page's text", ourPainted);
    verdicts.goal("first page within 1.2x of a bare QPdfView", ratio <= 1.2);
    return verdicts.exitCode();
}
