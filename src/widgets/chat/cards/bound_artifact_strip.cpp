/*
 * Shows the documents bound to a conversation as a row of chips and as a sheet, and opens or
 * detaches them through the functions in bound_artifacts. Neither widget stores the list: each
 * asks the panel's boundFor and builds its rows again when the panel signals changed. A document
 * with a link goes straight to runUrlOpen; one without goes through openWithoutUrl, which finds
 * the link first. Opens run as coroutines that may overlap, so each notes the panel's
 * openGeneration and reports a late failure only while that number still stands.
 */
#include "widgets/chat/cards/bound_artifact_strip.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/document_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/document_format_detector.h"
#include "utils/process_wide.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_text.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr QRgb kAccent = 0xFFD97548;
// While this is empty, openWithoutUrl asks DocumentService instead.
bound_artifacts::DocumentLookup g_lookup;
// Gives ProcessWide a way to empty the lookup, so one that was set does not have to last for the
// whole process.
const ProcessWide::Registrar kLookupReset("BoundArtifactStrip.lookup", [] { g_lookup = nullptr; });

// A rounded, hover-tinted chip or pill that runs an action on a click.
class Chip : public QWidget
{
public:
    // `rest` and `hover` are the opacities of `tint` without and with the pointer over the chip.
    // `onTap` may be empty: the sheet's rows use a Chip only for its hover tint.
    Chip(std::function<void()> onTap, QColor tint, qreal rest, qreal hover, bool border, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
        , m_tint(tint)
        , m_rest(rest)
        , m_hoverAlpha(hover)
        , m_border(border)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(m_border ? QPen(AppTheme::bdrNeutral(), 1) : Qt::NoPen);
        p.setBrush(AppTheme::withOpacity(m_tint, underMouse() ? m_hoverAlpha : m_rest));
        // Half a pixel inwards centres the 1 px border on whole pixels, so it is neither blurred
        // nor cut off at the edge. A 34 px chip gives a 33 px box and a radius of 16.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    // Entering and leaving only ask for a repaint; the paint itself reads underMouse, so no hover
    // flag has to be kept.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Queued, so the action runs after this handler has returned: it may change the panel and
        // have this very chip replaced. Since the chip is the context object, a call still waiting
        // when the chip is destroyed is dropped.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            QMetaObject::invokeMethod(this, m_onTap, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_onTap;
    QColor m_tint;
    qreal m_rest;
    qreal m_hoverAlpha;
    bool m_border;
};

// A single glyph, used as a plain icon when `onTap` is empty and as a small button otherwise. The
// colour is a function and is asked at each paint, so it follows the theme.
class GlyphButton : public QWidget
{
public:
    GlyphButton(char32_t glyph, qreal px, std::function<QColor()> color, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_glyph(glyph)
        , m_px(px)
        , m_color(std::move(color))
        , m_onTap(std::move(onTap))
    {
        // Leaves 3 px around the glyph on each side: a 13 px cross gets a 19 px square to hit.
        setFixedSize(int(px) + 6, int(px) + 6);
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icon::paintGlyph(p, m_glyph, m_color(), QRectF(rect()), m_px);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            QMetaObject::invokeMethod(this, m_onTap, Qt::QueuedConnection);
        // An accepted release does not travel on to the parent. Without this rule a click on the
        // detach cross could also reach the chip around it and open the document being detached.
        event->accept();
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    char32_t m_glyph;
    qreal m_px;
    std::function<QColor()> m_color;
    std::function<void()> m_onTap;
};

// The "Open" pill inside a chip or a sheet row. It is a Chip itself, and its release handler
// leaves the event accepted, so a click on it does not trigger the outer chip a second time.
QWidget *openPill(std::function<void()> onTap, QWidget *parent)
{
    auto *pill = new Chip(std::move(onTap), QColor::fromRgba(kAccent), 0.06, 0.14, false, parent);
    pill->setObjectName(QStringLiteral("openAffordance"));
    auto *row = kit::rowLayout(pill, { 8, 2, 10, 2 }, 4);
    row->addWidget(new GlyphButton(
        card_glyphs::kExternal, 11, [] { return QColor::fromRgba(kAccent); }, {}, pill));
    auto *word = new CardLabel(
        QStringLiteral("Open"), 12, 600, [] { return QColor::fromRgba(kAccent); }, pill);
    word->setWordWrap(false);
    // Lets a click on the word fall through to the pill, which holds the action.
    word->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(word);
    return pill;
}

// Serves both as a row's detach cross and as the sheet's close button. Both carry the same object
// name, so a search by that name has to start from the right row.
QWidget *closeIcon(const QString &tooltip, std::function<void()> onTap, QWidget *parent)
{
    auto *close = new GlyphButton(
        card_glyphs::kClose, 13, [] { return AppTheme::txtTertiary(); }, std::move(onTap), parent);
    close->setObjectName(QStringLiteral("detach"));
    close->setToolTip(tooltip);
    return close;
}

// Runs an open on the app-wide panel; a failure becomes the panel's error
// unless a newer open began after this one.
QCoro::Task<void> runUrlOpen(QPointer<ArtifactPanelController> panel, ArtifactOpenRequest request)
{
    if (!panel)
        co_return;
    // The task is kept in a variable and awaited further down, because the generation has to be
    // read between its start and the wait.
    QCoro::Task<void> opening = panel->openFromUrl(std::move(request));
    // The open has begun (and raised the counter) before its first wait.
    const quint64 generation = panel->openGeneration();
    // Filled in the catch block and reported after it; empty means that the open went through.
    QString failure;
    try {
        co_await std::move(opening);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The panel may have gone during the wait, so the QPointer is tested again. Example: this open
    // has generation 5 and a newer one raises it to 6; a failure here then finds 6 and stays
    // silent, leaving the newer document alone.
    if (!failure.isEmpty() && panel && panel->openGeneration() == generation)
        panel->cancelLoading(failure);
}

} // namespace

namespace bound_artifacts {

void setDocumentLookup(DocumentLookup lookup)
{
    // Replaces the lookup for the opens that follow; an empty function brings back the document
    // service.
    g_lookup = std::move(lookup);
}

void open(ArtifactPanelController *panel, const QString &conversationId, const BoundArtifact &artifact)
{
    if (!panel) {
        qDebug().noquote() << "[BoundArtifactChipStrip] no side panel to open" << artifact.fileName;
        return;
    }
    if (artifact.downloadUrl && !artifact.downloadUrl->isEmpty()) {
        // Comes before the request is built and started, so the panel can show the file name while
        // the document loads.
        panel->beginLoading(artifact.fileName);
        ArtifactOpenRequest request;
        request.url = *artifact.downloadUrl;
        // The kind decides the format; the link is examined only when the kind gives none.
        request.format = DocumentFormatDetector::fromKind(artifact.kind);
        if (!request.format)
            request.format = DocumentFormatDetector::fromUrl(*artifact.downloadUrl);
        request.title = artifact.fileName;
        request.backendArtifactId = artifact.artifactId;
        request.openedFromConversationId = conversationId;
        // The panel is app-wide: the open goes on even if the chip goes.
        detachTask(runUrlOpen(panel, std::move(request)), panel, "bound document open");
        return;
    }
    // Reached with a missing or an empty link.
    detachTask(openWithoutUrl(panel, conversationId, artifact), panel, "bound document open");
}

// The parameters are copies, and the panel is a QPointer, because the coroutine goes on after its
// caller has returned; references to the caller's objects could dangle after the first wait.
QCoro::Task<void> openWithoutUrl(
    QPointer<ArtifactPanelController> panel, QString conversationId, BoundArtifact artifact)
{
    if (!panel)
        co_return;
    panel->beginLoading(artifact.fileName);
    // Read after beginLoading and before the first wait, so it is the number that belongs to this
    // open.
    const quint64 generation = panel->openGeneration();
    std::optional<DocumentRecord> record;
    QString failure;
    try {
        if (g_lookup) {
            QCoro::Task<std::optional<DocumentRecord>> looking = g_lookup(artifact.artifactId);
            std::optional<DocumentRecord> found = co_await std::move(looking);
            record = std::move(found);
        } else {
            // Lives in the coroutine's frame until the end of this block, and so outlasts the
            // request awaited below.
            DocumentService documents(panel->http());
            QCoro::Task<std::optional<Document>> fetching = documents.getDocumentById(artifact.artifactId);
            const std::optional<Document> document = co_await std::move(fetching);
            // A document without a link becomes a record with an empty one, which is handled below
            // like a record that was not found.
            if (document)
                record = DocumentRecord { document->fileName, document->documentUrl.value_or(QString()) };
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // An older open that a newer one replaced must not touch the panel.
    if (!panel || panel->openGeneration() != generation)
        co_return;
    // From here on the open is still the current one, so each way out must either end the loading
    // state or go on to open the link.
    if (!failure.isEmpty()) {
        panel->cancelLoading(failure);
        co_return;
    }
    // No record and a record without a link get the same message, as both mean that there is
    // nothing to open yet.
    if (!record || record->documentUrl.isEmpty()) {
        panel->cancelLoading(QString::fromUtf8(kStillProcessing));
        co_return;
    }
    ArtifactOpenRequest request;
    request.url = record->documentUrl;
    request.format = DocumentFormatDetector::fromKind(artifact.kind);
    // The name from the lookup wins over the one in the message, unless it is empty.
    request.title = record->fileName.isEmpty() ? artifact.fileName : record->fileName;
    request.backendArtifactId = artifact.artifactId;
    request.openedFromConversationId = conversationId;
    // runUrlOpen notes a generation of its own, since starting the open raises the counter; the
    // number read above is no longer used after this point.
    QCoro::Task<void> opening = runUrlOpen(panel, std::move(request));
    co_await std::move(opening);
}

void detach(ArtifactPanelController *panel, const QString &conversationId, const BoundArtifact &artifact)
{
    // No chip or row is removed here: the widgets are rebuilt only when the panel signals changed.
    if (panel)
        panel->unbindFromConversation(conversationId, artifact.artifactId);
}

} // namespace bound_artifacts

BoundArtifactChipStrip::BoundArtifactChipStrip(ArtifactPanelController *panel, QString conversationId, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_conversationId(std::move(conversationId))
{
    setObjectName(QStringLiteral("boundArtifactStrip"));
    // The row scrolls sideways when its chips are wider than the composer.
    auto *outer = kit::rowLayout(this, { 0, 0, 0, 0 });
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content fills the viewport when the chips are few, and keeps its minimum width and
    // scrolls when they are many.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    // This layout belongs to `content`, and rebuild gets back to that widget through
    // m_row->parentWidget().
    m_row = kit::rowLayout(content, { 32, 4, 32, 0 }, 8);
    scroll->setWidget(content);
    // Has to follow setWidget, which switches the filling on; otherwise the strip would show an
    // opaque band behind the chips.
    content->setAutoFillBackground(false);
    m_scroll = scroll;
    outer->addWidget(scroll);
    if (m_panel)
        connect(m_panel, &ArtifactPanelController::changed, this, &BoundArtifactChipStrip::rebuild);
    // The first fill, as the signal tells only of later changes.
    rebuild();
}

void BoundArtifactChipStrip::rebuild()
{
    // takeAt hands over the layout item, which must be deleted here, but the item does not own its
    // widget. The widget goes through deleteLater, so any of its handlers still on the call stack
    // can finish. The trailing stretch is an item without a widget.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // A panel that has been destroyed counts as one with nothing bound, so the strip hides.
    const QList<BoundArtifact> bound = m_panel ? m_panel->boundFor(m_conversationId) : QList<BoundArtifact>();
    setVisible(!bound.isEmpty());
    if (bound.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    // Room under the chips for the sideways scroll bar.
    setFixedHeight(4 + 34 + m_scroll->horizontalScrollBar()->sizeHint().height());
    // Five bound documents give four chips and "+1 more"; exactly four give no extra chip.
    for (qsizetype i = 0; i < qMin<qsizetype>(bound.size(), bound_artifacts::kMaxChips); ++i) {
        BoundArtifact artifact = bound.at(i); // the lambdas keep their own copy
        const QString conversation = m_conversationId;
        // A click may be delivered after the panel has gone; the QPointer is then null, which both
        // open and detach accept.
        const QPointer<ArtifactPanelController> panel = m_panel;
        auto *chip = new Chip([panel, conversation, artifact] { bound_artifacts::open(panel, conversation, artifact); },
            AppTheme::isDark() ? Qt::white : Qt::black, 0.04, 0.08, true, m_row->parentWidget());
        chip->setObjectName(QStringLiteral("boundChip"));
        // The same 34 is part of the strip's fixed height above, where the 4 is the row's top
        // margin; they must change together.
        chip->setFixedHeight(34);
        auto *row = kit::rowLayout(chip, { 10, 0, 8, 0 }, 6);
        row->addWidget(new GlyphButton(
            DocumentFormatDetector::iconForKind(artifact.kind), 14, [] { return AppTheme::txtSecondary(); }, {}, chip));
        auto *name = new CardLabel(
            artifact.fileName, 13, 500, [] { return AppTheme::txtPrimary(); }, chip);
        name->setObjectName(QStringLiteral("boundChipName"));
        name->setElided(true);
        // A chip keeps its width; the row scrolls instead of squeezing names.
        name->setFixedWidth(qMin(180, name->sizeHint().width()));
        // The label lets the mouse through, so a click on the name reaches the chip and opens the
        // document.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name);
        row->addWidget(
            openPill([panel, conversation, artifact] { bound_artifacts::open(panel, conversation, artifact); }, chip));
        row->addWidget(closeIcon(
            QStringLiteral("Detach"),
            [panel, conversation, artifact] { bound_artifacts::detach(panel, conversation, artifact); }, chip));
        m_row->addWidget(chip);
    }
    if (bound.size() > bound_artifacts::kMaxChips) {
        // Captures `this` and no list: the sheet asks the panel for the documents itself when it
        // is built.
        auto *more
            = new Chip([this] { openSheet(); }, AppTheme::isDark() ? Qt::white : Qt::black, 0.04, 0.08, true, this);
        more->setObjectName(QStringLiteral("moreChip"));
        more->setFixedHeight(34);
        auto *row = kit::rowLayout(more, { 12, 0, 12, 0 });
        auto *label = new CardLabel(
            QStringLiteral("+%1 more").arg(bound.size() - bound_artifacts::kMaxChips), 13, 600,
            [] { return AppTheme::txtSecondary(); }, more);
        label->setObjectName(QStringLiteral("moreLabel"));
        label->setWordWrap(false);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        m_row->addWidget(more);
    }
    // Takes up the spare width, so a few chips stay at the left at their own size.
    m_row->addStretch(1);
}

QStringList BoundArtifactChipStrip::chipNames() const
{
    // Reads the names from the chips on show, not from the panel, so documents beyond kMaxChips
    // are missing. fullText gives the whole name even when the chip shows it cut short. The "more"
    // chip and the stretch have no label of this name and are skipped.
    QStringList names;
    for (int i = 0; i < m_row->count(); ++i) {
        const QWidget *chip = m_row->itemAt(i)->widget();
        if (const CardLabel *label = chip ? chip->findChild<CardLabel *>(QStringLiteral("boundChipName")) : nullptr)
            names.append(label->fullText());
    }
    return names;
}

QString BoundArtifactChipStrip::moreLabel() const
{
    // Gives an empty string when four or fewer documents are bound, since the "more" chip does not
    // exist then.
    for (int i = 0; i < m_row->count(); ++i) {
        const QWidget *chip = m_row->itemAt(i)->widget();
        if (const CardLabel *label = chip ? chip->findChild<CardLabel *>(QStringLiteral("moreLabel")) : nullptr)
            return label->fullText();
    }
    return {};
}

void BoundArtifactChipStrip::openSheet()
{
    detachTask(BoundArtifactsSheet::show(this, m_panel, m_conversationId), this, "bound documents sheet");
}

// Builds the fixed frame of header, count line and scroll area; rebuild fills in the rest. The
// panel is held weakly, so the sheet may outlive it and then shows an empty list.
BoundArtifactsSheet::BoundArtifactsSheet(ArtifactPanelController *panel, QString conversationId, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_conversationId(std::move(conversationId))
{
    setObjectName(QStringLiteral("boundArtifactsSheet"));
    setMaximumSize(520, 560);
    auto *column = kit::columnLayout(this, { 20, 16, 16, 16 }, 6);
    auto *header = new QHBoxLayout;
    header->addWidget(
        new CardLabel(
            QStringLiteral("Documents in this conversation"), 17, 700, [] { return AppTheme::txtPrimary(); }, this),
        1);
    header->addWidget(closeIcon(
        QStringLiteral("Close"),
        [this] {
            // Looked up at the moment of the click, because the sheet gets its overlay only after
            // it is built. Outside an overlay the button does nothing.
            if (ModalOverlay *overlay = ModalOverlay::of(this))
                overlay->finish();
        },
        this));
    column->addLayout(header);
    m_count = new CardLabel(
        QString(), 13, 400, [] { return AppTheme::txtSecondary(); }, this);
    m_count->setObjectName(QStringLiteral("sheetCount"));
    column->addWidget(m_count);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *listHost = new QWidget(scroll);
    listHost->setAutoFillBackground(false);
    m_list = kit::columnLayout(listHost, { 0, 8, 0, 0 }, 4);
    scroll->setWidget(listHost);
    // setWidget turns the background on again.
    listHost->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    if (m_panel)
        connect(m_panel, &ArtifactPanelController::changed, this, &BoundArtifactsSheet::rebuild);
    // Must come last: rebuild writes to m_count and m_list, which have no value before the lines
    // above set them.
    rebuild();
}

void BoundArtifactsSheet::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrLight(), 16);
}

QCoro::Task<void> BoundArtifactsSheet::show(QWidget *context, ArtifactPanelController *panel, QString conversationId)
{
    // Made without a parent, so this function has to delete it if no overlay opens.
    auto *sheet = new BoundArtifactsSheet(panel, std::move(conversationId));
    ModalOptions options;
    // Matches the maximum width that the sheet sets for itself.
    options.maxWidth = 520;
    options.barrierColor = QColor(0, 0, 0, 64);
    ModalOverlay *overlay = ModalHost::of(context).open(context, sheet, options);
    if (!overlay) {
        delete sheet;
        co_return;
    }
    // Only the end of the wait matters here: actions run straight from the rows, so the sheet has
    // no result to hand back.
    const std::optional<QVariant> result = co_await ModalHost::result(QPointer<ModalOverlay>(overlay));
    Q_UNUSED(result)
}

void BoundArtifactsSheet::rebuild()
{
    // Clears the old rows as the strip does, with deleteLater for the widgets, since the change
    // may come from one of these rows.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QList<BoundArtifact> bound = m_panel ? m_panel->boundFor(m_conversationId) : QList<BoundArtifact>();
    m_count->setFullText(QStringLiteral("%1 bound — the agent has these in scope when it responds.").arg(bound.size()));
    if (bound.isEmpty()) {
        // Made without a parent, as the rows below are; adding it to the layout gives it one.
        auto *empty
            = new CardLabel(QStringLiteral("No documents bound yet."), 14, 400, [] { return AppTheme::txtTertiary(); });
        empty->setObjectName(QStringLiteral("sheetEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        m_list->addWidget(empty);
        m_list->addStretch(1);
        return;
    }
    for (int i = 0; i < bound.size(); ++i) {
        const BoundArtifact &artifact = bound.at(i);
        // An empty action makes the row a mere background, clear at rest and tinted at 6 % under
        // the pointer. Only its pill and its cross react to clicks.
        auto *row = new Chip({}, AppTheme::isDark() ? Qt::white : Qt::black, 0.0, 0.06, false, nullptr);
        // Takes back the hand cursor that Chip sets, as the row itself cannot be clicked.
        row->setCursor(Qt::ArrowCursor);
        row->setObjectName(QStringLiteral("sheetRow"));
        auto *h = kit::rowLayout(row, { 10, 6, 8, 6 }, 10);
        h->addWidget(new GlyphButton(
            DocumentFormatDetector::iconForKind(artifact.kind), 18, [] { return AppTheme::txtSecondary(); }, {}, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *name = new CardLabel(
            artifact.fileName, 14, 500, [] { return AppTheme::txtPrimary(); }, row);
        name->setElided(true);
        texts->addWidget(name);
        auto *second = new CardLabel(
            artifact.kind + QStringLiteral(" · ") + toWire(artifact.role).toLower(), 12, 400,
            [] { return AppTheme::txtTertiary(); }, row);
        second->setObjectName(QStringLiteral("sheetRowLine"));
        texts->addWidget(second);
        h->addLayout(texts, 1);
        // The row passes on its index and not a copy of the document, so the order of the rows
        // must stay that of boundFor.
        h->addWidget(openPill([this, i] { openRow(i); }, row));
        h->addWidget(closeIcon(
            QStringLiteral("Detach"), [this, i] { detachRow(i); }, row));
        m_list->addWidget(row);
    }
    m_list->addStretch(1);
}

QString BoundArtifactsSheet::countLine() const
{
    return m_count->fullText();
}

QStringList BoundArtifactsSheet::rowLines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i) {
        // The stretch has no widget, and the "No documents bound yet." label has no line of this
        // name inside it, so an empty sheet gives an empty list.
        const QWidget *row = m_list->itemAt(i)->widget();
        if (const CardLabel *label = row ? row->findChild<CardLabel *>(QStringLiteral("sheetRowLine")) : nullptr)
            lines.append(label->fullText());
    }
    return lines;
}

void BoundArtifactsSheet::openRow(int index)
{
    // The list is fetched again, and it may have become shorter since the row was made, so the
    // index is checked before use.
    const QList<BoundArtifact> bound = m_panel ? m_panel->boundFor(m_conversationId) : QList<BoundArtifact>();
    if (index < 0 || index >= bound.size())
        return;
    const BoundArtifact &artifact = bound.at(index);
    // Copied before the overlay is finished, since that may take the sheet and its members with
    // it. `artifact` stays valid because it refers to the local list. Nothing after finish may
    // touch a member.
    const QString conversation = m_conversationId;
    const QPointer<ArtifactPanelController> panel = m_panel;
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->finish();
    bound_artifacts::open(panel, conversation, artifact);
}

void BoundArtifactsSheet::detachRow(int index)
{
    const QList<BoundArtifact> bound = m_panel ? m_panel->boundFor(m_conversationId) : QList<BoundArtifact>();
    // An index out of range is ignored. Unlike openRow, this leaves the sheet open, so several
    // documents can be detached in a row.
    if (index >= 0 && index < bound.size())
        bound_artifacts::detach(m_panel, m_conversationId, bound.at(index));
}
