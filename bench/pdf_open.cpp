// Opening a 300-page PDF: the panel's page view, made through the plugin
// loader, against a bare QPdfView over the same bytes, in one run, best of
// three each; time until the first page is painted. The goal is within 1.2x
// of the bare view. A view that painted no page fails the run.
#include "bench_support.h"
#include "platform/ui/pdf_view_loader.h"
#include "platform/ui/pdf_view_plugin.h"
#include "testing/build_tree_plugins.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// A smoke run checks the same work over a tenth of the pages.
const int kPages = benchsupport::smoke() ? 30 : 300;
const int kRounds = benchsupport::smoke() ? 1 : 3;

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

// Paints the widget once and tells whether anything but the background came out.
bool paintedAPage(QWidget &widget)
{
    widget.resize(800, 1000);
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PdfViewLoader::setPluginFolders({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    benchsupport::Verdicts verdicts;
    const QByteArray bytes = manyPages();

    qint64 bareNs = std::numeric_limits<qint64>::max();
    qint64 ourNs = std::numeric_limits<qint64>::max();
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
            barePainted = paintedAPage(view);
            bareNs = std::min(bareNs, timer.nsecsElapsed());
            view.setDocument(nullptr);
        }
        timer.restart();
        {
            QWidget host;
            std::unique_ptr<PdfDocumentView> view = PdfViewLoader::createView(&host);
            if (view && view->load(bytes).isEmpty()) {
                ourPages = view->pageCount();
                ourPainted = paintedAPage(*view->widget());
            }
            ourNs = std::min(ourNs, timer.nsecsElapsed());
        }
    }
    const double ratio = double(ourNs) / double(std::max<qint64>(bareNs, 1));
    std::printf("  bare QPdfView:   %8.2f ms\n", double(bareNs) / 1e6);
    std::printf("  panel page view: %8.2f ms\n", double(ourNs) / 1e6);
    std::printf("  ratio:           %8.2fx\n", ratio);
    verdicts.check("the bare view painted a page", barePainted);
    verdicts.check("the panel's view read every page", ourPages == kPages);
    verdicts.check("the panel's view painted a page", ourPainted);
    verdicts.goal("first page within 1.2x of a bare QPdfView", ratio <= 1.2);
    return verdicts.exitCode();
}
