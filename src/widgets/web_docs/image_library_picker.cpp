/*
 * Shows the user's image documents as a grid in a modal dialog and hands the picked one back to a
 * waiting coroutine. pick() opens the dialog and waits for the modal's result, while the dialog's
 * constructor starts load(). load() stores the listing and its two flags, and rebuild() turns that
 * state into one of four views: spinner, failure, empty or grid. A tap on a cell goes through
 * choose(), which closes the modal with the document as its value. load() and each cell's
 * loadImage() check a QPointer after their wait, since the dialog can be gone by then.
 */
#include "widgets/web_docs/image_library_picker.h"

#include "models/pagination/pagination_params.h"
#include "services/documents/document_service.h"
#include "services/documents/image_editor_support.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/panel_chrome.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr char32_t kPickerImageGlyph = 0xE0F6;
constexpr char32_t kPickerCloseGlyph = 0xE1B2;

// One cell of the grid: the picture covering the square, a spinner while it
// loads, the image glyph when it cannot, and the format badge.
class LibraryThumbnail : public QWidget
{
public:
    // A cell starts either loading, with a spinner, or failed, when the document has no address or
    // there is no image loader.
    LibraryThumbnail(const Document &document, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_badge(ImageEditorSupport::libraryFormatLabel(document))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("libraryThumbnail"));
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(96, 96);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (document.documentUrl && !document.documentUrl->isEmpty() && ImageLoader::current()) {
            // The spinner has to exist before the load starts: the coroutine runs at once up to
            // its first wait, and it removes the spinner when it ends.
            m_spinner = new CircularLoader(this, 16, 2, AppTheme::accent());
            detachTask(loadImage(QUrl(*document.documentUrl)), this, "library thumbnail");
        } else {
            m_failed = true;
        }
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return { 120, 120 }; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The height follows the width the grid hands out, so the cell stays square as the dialog
        // is resized.
        setFixedHeight(width());
        if (m_spinner)
            m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    }
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        // The clip rounds the corners of all that is painted below, the picture included.
        painter.setClipPath(roundedRectPath(QRectF(rect()), 8));
        painter.fillRect(rect(), AppTheme::bgSecondary());
        if (!m_image.isNull()) {
            // Cropped to fill the square.
            painter.drawImage(coverRect(m_image.size(), rect()), m_image);
        } else if (m_failed) {
            // A 24 px glyph centred in the cell: in a 120 px square it starts at 120 / 2 - 12 = 48
            // on both axes.
            const QRectF glyph(width() / 2.0 - 12, height() / 2.0 - 12, 24, 24);
            Icon::paintGlyph(painter, kPickerImageGlyph, AppTheme::txtTertiary(), glyph, 24);
        }
        if (m_badge) {
            QFont font = painter.font();
            font.setPixelSize(10);
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            const QFontMetrics metrics(font);
            const QRect text = metrics.boundingRect(*m_badge);
            // The badge is 10 px wider than its text and ends 4 px from the right edge and 6 px
            // above the bottom. With 24 px of text in a 120 px cell it spans 82 to 116.
            const QRectF badge(width() - text.width() - 14, height() - 22, text.width() + 10, 16);
            paintFilledRoundedRect(painter, badge, QColor(0, 0, 0, 140), 4);
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter, *m_badge);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the cell and released outside picks nothing. The callback
        // runs last because it closes the dialog that holds this cell.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    // The address is taken by value, so the coroutine keeps its own copy for as long as it runs.
    QCoro::Task<void> loadImage(QUrl url)
    {
        QPointer<LibraryThumbnail> self(this);
        // Asks for 240 px a side, twice the cell's 120 px size hint.
        QCoro::Task<QImage> loading = ImageLoader::current()->load(url, QSize(240, 240));
        const QImage image = co_await std::move(loading);
        // The cell may have been destroyed during the wait, so no member is touched before this
        // check.
        if (!self)
            co_return;
        delete m_spinner;
        m_spinner = nullptr;
        m_image = image;
        // A null image counts as a failed load, and paintEvent() then draws the glyph instead.
        m_failed = image.isNull();
        update();
    }

    std::optional<QString> m_badge;
    std::function<void()> m_onTap;
    QPointer<CircularLoader> m_spinner;
    QImage m_image;
    bool m_failed = false;
};

QLabel *centredText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps the label from reading its string as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::txtSecondary());
    label->setPalette(palette);
    return label;
}

} // namespace

ImageLibraryPickerDialog::ImageLibraryPickerDialog(std::shared_ptr<DocumentService> documents, QWidget *parent)
    : QWidget(parent)
    , m_service(std::move(documents))
{
    setObjectName(QStringLiteral("imageLibraryPicker"));
    setMaximumSize(kMaxSide, kMaxSide);
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *card = new ElegantCard(this);
    card->setElevation(ElegantElevation::Standard);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Insert an image"), card);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    auto *close = new PanelIconButton(
        QStringLiteral("Close"), kPickerCloseGlyph, [this] { closeModal(this); }, std::nullopt, card);
    close->setObjectName(QStringLiteral("libraryPickerClose"));
    header->addWidget(close);
    column->addLayout(header);
    m_body = new QWidget(card);
    // Keeps the card from shrinking below this height when a short message stands in for the grid.
    m_body->setMinimumHeight(320);
    m_stack = new QStackedLayout(m_body);
    column->addWidget(m_body, 1);
    // The stack must be in place by now, because load() also ends in rebuild(). m_loading starts
    // out true, so this first call shows the spinner.
    rebuild();
    detachTask(load(), this, "list the library's images");
}

ImageLibraryPickerDialog::~ImageLibraryPickerDialog() = default;

QCoro::Task<std::optional<Document>> ImageLibraryPickerDialog::pick(QWidget *context, DioClient *http)
{
    auto *dialog = new ImageLibraryPickerDialog(std::make_shared<DocumentService>(*http));
    ModalOptions options;
    options.maxWidth = kMaxSide;
    options.barrierColor = QColor(0, 0, 0, 64);
    const std::optional<QVariant> result = co_await showModal(context, dialog, options);
    // No result means the dialog was closed without a pick; a value of another type is treated the
    // same way.
    if (!result || !result->canConvert<Document>())
        co_return std::nullopt;
    co_return result->value<Document>();
}

void ImageLibraryPickerDialog::retry()
{
    // One listing at a time: a second call during a load is dropped, so two answers never compete
    // for m_documents.
    if (m_loading)
        return;
    m_loading = true;
    m_failed = false;
    // Swaps the failure view for the spinner before the new listing starts.
    rebuild();
    detachTask(load(), this, "list the library's images");
}

QCoro::Task<void> ImageLibraryPickerDialog::load()
{
    QPointer<ImageLibraryPickerDialog> self(this);
    // The coroutine's own share of the service keeps it alive through the request, even if the
    // dialog is destroyed meanwhile.
    std::shared_ptr<DocumentService> service = m_service;
    PaginationParams page;
    page.page = 1;
    page.limit = 100;
    QList<Document> documents;
    bool failed = false;
    try {
        QCoro::Task<QList<Document>> listing
            = service->getAvailableDocuments(QStringList { QStringLiteral("images") }, page);
        documents = co_await std::move(listing);
    } catch (...) {
        // Only noted here; the flag is stored once the dialog is known to exist. The list stays
        // empty on this path.
        failed = true;
    }
    if (!self)
        co_return;
    m_documents = std::move(documents);
    m_loading = false;
    m_failed = failed;
    rebuild();
}

void ImageLibraryPickerDialog::choose(const Document &document)
{
    // The document is copied into the variant before the dialog closes, so the reference into the
    // cell's callback is no longer needed afterwards.
    closeModal(this, QVariant::fromValue(document));
}

void ImageLibraryPickerDialog::rebuild()
{
    while (m_stack->count() > 0) {
        QWidget *old = m_stack->widget(0);
        // Removing a widget from the layout neither hides nor frees it, so both are done by hand.
        m_stack->removeWidget(old);
        old->hide();
        // Freed later, not now: "Try again" sits in the view being replaced, and its own click
        // handler leads here.
        old->deleteLater();
    }
    QWidget *view = nullptr;
    // The order of the cases matters. After a failure the list is empty too, so the failure has to
    // be tested before the empty library.
    if (m_loading) {
        view = new QWidget(m_body);
        auto *column = new QVBoxLayout(view);
        column->addStretch(1);
        column->addWidget(new CircularLoader(view, 22, 2, AppTheme::accent()), 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else if (m_failed) {
        view = new QWidget(m_body);
        view->setObjectName(QStringLiteral("libraryPickerFailed"));
        auto *column = new QVBoxLayout(view);
        column->addStretch(1);
        column->addWidget(centredText(QStringLiteral("Couldn't load your images."), view));
        auto *again = new TextActionButton(
            QStringLiteral("Try again"), [this] { retry(); }, view);
        column->addWidget(again, 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else if (m_documents.isEmpty()) {
        view = centredText(QStringLiteral("No images in your library yet."), m_body);
        view->setObjectName(QStringLiteral("libraryPickerEmpty"));
    } else {
        auto *scroll = new QScrollArea(m_body);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *grid = new QWidget(scroll);
        grid->setObjectName(QStringLiteral("libraryPickerGrid"));
        auto *cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(8);
        for (qsizetype i = 0; i < m_documents.size(); ++i) {
            // Each cell's callback captures its own copy, so it doesn't depend on m_documents
            // staying as it is.
            const Document document = m_documents.at(i);
            // Cells fill row by row: with four columns, document 5 (counting from 0) lands in row
            // 1, column 1.
            cells->addWidget(new LibraryThumbnail(
                                 document, [this, document] { choose(document); }, grid),
                static_cast<int>(i / kColumns), static_cast<int>(i % kColumns));
        }
        // Equal stretch gives the columns the same share of the width, even when the last row is
        // not full.
        for (int c = 0; c < kColumns; ++c)
            cells->setColumnStretch(c, 1);
        // The row after the last one takes the spare height, so a short grid stays at the top.
        // Nine documents give (9 + 3) / 4 = 3: rows 0 to 2 hold cells and row 3 stretches.
        cells->setRowStretch(static_cast<int>((m_documents.size() + kColumns - 1) / kColumns), 1);
        scroll->setWidget(grid);
        view = scroll;
    }
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
}
