/*
 * Builds the widget for a standalone link and carries out its tap. buildLinkCard classifies the
 * link and picks a card class; the loaded entity, file and image cards all draw their row through
 * cardRow. Entity cards start with a loading row and swap it when the preview request answers,
 * while thumbnails load their picture in the background. Taps end in one of three places: the
 * in-app navigator, the side panel or the browser. The panel path is asynchronous, so it holds the
 * card and the panel through guarded pointers.
 */
#include "widgets/chat/cards/link_cards.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/responsive_utils.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/document_format_detector.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_links.h"
#include "widgets/chat/cards/card_surface.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/entity_preview_source.h"
#include "widgets/chat/cards/preview_image_loader.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Opaque ARGB. This colour doesn't come from AppTheme, so plain links look the same whatever the
// theme.
constexpr QRgb kAccent = 0xFFD97548;

// The loading row and the loaded row both take their icon from here, so it keeps its shape when
// the record arrives. Kinds without a case get the file icon.
char32_t entityGlyph(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Task:
        return 0xE16A; // check-square
    case LinkKind::Goal:
        return card_glyphs::kTarget;
    case LinkKind::Decision:
        return 0xE212; // scale
    case LinkKind::Note:
        return 0xE303; // sticky-note
    case LinkKind::Subject:
    case LinkKind::Contact:
        return 0xE19F; // user
    case LinkKind::Strategy:
        return card_glyphs::kRocket;
    case LinkKind::Report:
    case LinkKind::Playbook:
        return card_glyphs::kDocument;
    case LinkKind::InputStream:
        return card_glyphs::kRss;
    case LinkKind::CalendarEvent:
        return card_glyphs::kCalendar;
    case LinkKind::TeamMember:
        return 0xE1A4; // users
    case LinkKind::Broadcast:
        return 0xE235; // megaphone
    default:
        return card_glyphs::kFile;
    }
}

// A 32 px tile with an 18 px icon (files, videos).
class Tile : public CardTile
{
public:
    Tile(char32_t glyph, QWidget *parent)
        : CardTile(parent)
        , m_glyph(glyph)
    { }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first; the glyph has to go on top of its tile.
        CardTile::paintEvent(event);
        SmoothPainter p(this);
        Icon::paintGlyph(p, m_glyph, AppTheme::txtSecondary(), QRectF(rect()), 18);
    }

private:
    char32_t m_glyph;
};

// Two still bars that stand in for the title and the subtitle until the record arrives.
class LoadingBars : public QWidget
{
public:
    explicit LoadingBars(QWidget *parent)
        : QWidget(parent)
    {
        // The height is the sum of what paintEvent draws: a 12 px bar, a 6 px gap and a 10 px bar
        // make 28.
        setFixedSize(160, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(0, 0, 160, 12), AppTheme::withOpacity(AppTheme::txtSecondary(), 0.10), 4);
        p.setBrush(AppTheme::withOpacity(AppTheme::txtSecondary(), 0.06));
        p.drawRoundedRect(QRectF(0, 18, 100, 10), 4, 4);
    }
};

// Shows one of three looks, told apart by two fields: the picture once m_image is set, the image
// icon when loading ended without one, and an arc while m_done is still false.
class Thumbnail : public QWidget
{
public:
    Thumbnail(const QString &url, QWidget *parent)
        : QWidget(parent)
    {
        // Set before the load starts, because size() is handed to the loader as the wanted size.
        setFixedSize(44, 44);
        detachTask(PreviewImageLoader::instance().load(url, size()), this, "image link thumbnail",
            [this](std::optional<QImage> image) {
                // Set on failure too; otherwise the arc would stay for good when no picture comes.
                m_done = true;
                if (image)
                    m_image = *image;
                update();
            });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // Clipping first rounds the corners of both the background and the picture.
        p.setClipPath(roundedRectPath(QRectF(rect()), 4));
        p.fillRect(rect(), AppTheme::withOpacity(AppTheme::txtSecondary(), 0.08));
        if (!m_image.isNull()) {
            p.drawImage(coverRect(m_image.size(), rect()), m_image);
        } else if (m_done) {
            Icon::paintGlyph(p, card_glyphs::kImage, AppTheme::txtTertiary(), QRectF(rect()), 20);
        } else {
            p.setPen(QPen(AppTheme::accent(), 1.5));
            // Qt counts angles in sixteenths of a degree, and a negative span runs clockwise. The
            // arc starts at twelve o'clock and goes 270 degrees round to nine, leaving the upper
            // left quarter open. Its 16 px box sits 14 px from each edge of the 44 px square.
            p.drawArc(QRectF(14, 14, 16, 16), 90 * 16, -270 * 16);
        }
    }

private:
    QImage m_image;
    bool m_done = false;
};

// The card row every link card draws: leading widget, title over subtitle,
// trailing glyph, inside an ElegantCard that takes the tap.
ElegantCard *cardRow(QWidget *leading, const QString &title, const QString &subtitle, char32_t trailing,
    std::function<void()> onTap, int padding, QWidget *parent)
{
    auto *card = new ElegantCard(parent);
    card->setPadding({ padding, padding, padding, padding });
    card->setOnTap(std::move(onTap));
    auto *row = new QWidget(card);
    auto *h = kit::rowLayout(row, { 0, 0, 0, 0 }, 12);
    // Callers may create the leading widget without a parent; from here the row owns it and
    // deletes it.
    leading->setParent(row);
    h->addWidget(leading);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new CardLabel(
        title, 16, 600, [] { return AppTheme::txtPrimary(); }, row);
    titleLabel->setObjectName(QStringLiteral("linkCardTitle"));
    titleLabel->setElided(true);
    texts->addWidget(titleLabel);
    // Without a subtitle no label is made, so the title stands alone with no empty line under it.
    if (!subtitle.isEmpty()) {
        auto *sub = new CardLabel(
            subtitle, 12, 300, [] { return AppTheme::txtSecondary(); }, row);
        sub->setObjectName(QStringLiteral("linkCardSubtitle"));
        sub->setElided(true);
        texts->addWidget(sub);
    }
    // The stretch gives the texts all the spare width, which pushes the trailing glyph to the
    // right edge.
    h->addLayout(texts, 1);
    h->addWidget(new GlyphView(
        trailing, 16, [] { return AppTheme::txtTertiary(); }, 20, row));
    card->setChild(row);
    return card;
}

// Lays the child out inside the host with 4 px above and below. The host must not have a layout
// yet, as a widget takes only one.
QWidget *withMargins(QWidget *child, QWidget *host)
{
    auto *l = kit::columnLayout(host, { 0, 4, 0, 4 });
    l->addWidget(child);
    return host;
}

// Reads the path alone, so a query or fragment never shows up in a title: "/files/report.pdf?v=2"
// gives "report.pdf". Empty parts are skipped, so "/files/report/" gives "report". An invalid link
// or a bare host gives an empty string.
QString lastSegment(const QString &href)
{
    const QUrl url(href.trimmed());
    if (!url.isValid())
        return {};
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

// Takes its arguments by value because the coroutine outlives the call that started it, and
// references would dangle after the first suspension. QCoro starts the task at once, so the panel
// is used while the caller's null check still holds.
QCoro::Task<void> runPanelOpen(QPointer<ArtifactPanelController> panel, ArtifactOpenRequest request,
    QPointer<QWidget> card, bool outsideOnFailure, QString logPrefix)
{
    // Copied out first: the request is moved into the panel below, but the fallback still needs
    // the link.
    const QString href = request.url;
    QString failure;
    try {
        QCoro::Task<void> opening = panel->openFromUrl(std::move(request));
        co_await std::move(opening);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty())
        co_return;
    qDebug().noquote() << logPrefix << "openFromUrl failed:" << failure;
    // The card may have been deleted while the panel was opening. In that case no browser window
    // opens for a link that is no longer on screen.
    if (outsideOnFailure && card)
        card_links::openWebLink(href, logPrefix);
}

// Opens an http(s) document in the side panel; a non-web link is refused
// for the panel as for the browser.
void openInPanelThenOutside(
    QWidget *card, const QString &href, const QString &title, bool outsideOnFailure, const QString &logPrefix)
{
    ArtifactPanelController *panel = ArtifactPanelController::current();
    // Tested before either route is chosen, so a refused link reaches neither the panel nor the
    // browser.
    if (card_links::webUrl(href).isEmpty()) {
        // Cut to 200 characters so that a very long link doesn't fill the log.
        qDebug().noquote() << logPrefix << "refused a non-web link" << href.left(200);
        return;
    }
    // With no panel the caller's flag decides: true sends the link to the browser, false ends the
    // tap here.
    if (!panel) {
        if (outsideOnFailure)
            card_links::openWebLink(href, logPrefix);
        return;
    }
    ArtifactOpenRequest open;
    open.url = href;
    open.format = DocumentFormatDetector::fromUrl(href);
    open.title = title;
    detachTask(runPanelOpen(panel, std::move(open), card, outsideOnFailure, logPrefix), panel, "link card panel open");
}

} // namespace

namespace LinkCardRouter {

// Maps the link's kind to a widget; every path returns one, with the plain hyperlink as the last
// choice.
QWidget *buildLinkCard(const QString &href, const QString &label, QWidget *parent)
{
    const LinkClassification c = classifyLink(href);
    // A label of spaces alone counts as blank and gives way to the fallback. Any other label is
    // passed on as written, untrimmed.
    const auto labelOr = [&](const QString &fallback) { return label.trimmed().isEmpty() ? fallback : label; };
    switch (c.kind) {
    case LinkKind::Image:
        // The file name can be missing too. The card then receives an empty label and takes its
        // title from the link's last path segment.
        return new ImageLinkCard(href, labelOr(c.fileName.value_or(QString())), parent);
    case LinkKind::Video:
    case LinkKind::Pdf:
    case LinkKind::Doc:
    case LinkKind::Spreadsheet:
        return new FileLinkCard(
            c.kind, href, labelOr(c.fileName.value_or(QString())), c.extension.value_or(QString()), parent);
    case LinkKind::External:
        return new PlainHyperlink(href, label, QStringLiteral("[LinkCardRouter]"), parent);
    // The in-app kinds arrive here. Without an entity id there is no record to ask for, so the
    // link stays a plain one.
    default:
        if (c.entityId && !c.entityId->isEmpty())
            return new EntityLinkCard(c.kind, *c.entityId, href, label, parent);
        return new PlainHyperlink(href, label, QStringLiteral("[LinkCardRouter]"), parent);
    }
}

void install()
{
    UnifiedMarkdownWidget::setLinkCardBuilder(
        [](const QString &url, const QString &label, QWidget *parent) { return buildLinkCard(url, label, parent); });
}

void openLink(const QString &href, const QString &logPrefix)
{
    // Trimmed before the in-app test, so that spaces around a path don't affect how it is routed.
    const QString link = href.trimmed();
    if (card_links::isInAppPath(link)) {
        if (Navigator *navigator = Navigator::current())
            navigator->push(link);
        else
            qDebug().noquote() << logPrefix << "in-app push failed for" << link << ": no router";
        // Returns even when there is no navigator: an in-app path is never handed to the browser.
        return;
    }
    card_links::openWebLink(link, logPrefix);
}

} // namespace LinkCardRouter

PlainHyperlink::PlainHyperlink(QString href, QString label, QString logPrefix, QWidget *parent)
    : QWidget(parent)
    , m_href(std::move(href))
    , m_logPrefix(std::move(logPrefix))
{
    setObjectName(QStringLiteral("plainHyperlink"));
    setCursor(Qt::PointingHandCursor);
    auto *text = new CardLabel(
        label, 16, 500, [] { return QColor::fromRgba(kAccent); }, this);
    QFont f = text->font();
    f.setUnderline(true);
    text->setFont(f);
    // Mouse events pass through the text to this widget, so label and margins act as one target.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    withMargins(text, this);
}

void PlainHyperlink::tap() const
{
    LinkCardRouter::openLink(m_href, m_logPrefix);
}

// Shows the loading row at once and asks for the preview from the event loop. The answer then
// moves the card to either Loaded or Failed.
EntityLinkCard::EntityLinkCard(LinkKind kind, QString id, QString href, QString label, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_id(std::move(id))
    , m_href(std::move(href))
    , m_label(std::move(label))
{
    setObjectName(QStringLiteral("entityLinkCard"));
    // The layout has to exist before the first replaceContent, which adds the row to it.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 4, 0, 4);
    auto *loading = new QWidget(this);
    // The side margins, the spacing and the icon's 24 px box repeat those of the loaded row, so
    // the swap barely moves the icon sideways.
    auto *row = kit::rowLayout(loading, { 12, 8, 12, 8 }, 12);
    row->addWidget(new GlyphView(
        entityGlyph(kind), 20, [] { return AppTheme::txtTertiary(); }, 24, loading));
    row->addWidget(new LoadingBars(loading));
    row->addStretch(1);
    row->addWidget(new GlyphView(
        card_glyphs::kChevronRight, 16, [] { return AppTheme::txtTertiary(); }, 20, loading));
    replaceContent(loading);

    // The card can be destroyed while the request is under way, so the reply checks this pointer
    // before it touches a member.
    QPointer<EntityLinkCard> self(this);
    // Queued: a kind without a fetch still shows the loading row a moment.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            EntityPreviewSource::instance().request(
                self->m_kind, self->m_id, self, [self](std::optional<EntityPreview> preview) {
                    if (!self)
                        return;
                    if (preview)
                        self->showLoaded(preview->name, preview->subtitle);
                    else
                        self->showFailed();
                });
        },
        Qt::QueuedConnection);
}

void EntityLinkCard::replaceContent(QWidget *content)
{
    if (m_content) {
        layout()->removeWidget(m_content);
        // Deletion waits for the event loop, so the old row isn't destroyed in the middle of an
        // event of its own. It has already left the layout, so it takes no room meanwhile.
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
}

void EntityLinkCard::showLoaded(const QString &name, const QString &subtitle)
{
    m_look = Look::Loaded;
    // A record without a name still gets a title, taken from the link's label.
    m_name = name.isEmpty() ? m_label : name;
    m_subtitle = subtitle;
    // The row becomes a child of this card, so the captured pointer stays valid for as long as the
    // row can be tapped.
    replaceContent(cardRow(
        new GlyphView(
            entityGlyph(m_kind), 20, [] { return AppTheme::txtSecondary(); }, 24, nullptr),
        m_name, m_subtitle, card_glyphs::kChevronRight, [this] { tap(); }, 12, this));
}

// Leaves the shown name and subtitle empty, as only showLoaded fills them.
void EntityLinkCard::showFailed()
{
    m_look = Look::Failed;
    replaceContent(new PlainHyperlink(m_href, m_label, QStringLiteral("[EntityLinkCard fallback]"), this));
}

void EntityLinkCard::tap() const
{
    // The fallback may stand for a web link as well, so it goes through openLink, which tells the
    // two apart. In the other states the link goes straight to the navigator.
    if (m_look == Look::Failed) {
        LinkCardRouter::openLink(m_href, QStringLiteral("[EntityLinkCard fallback]"));
        return;
    }
    if (Navigator *navigator = Navigator::current())
        navigator->push(m_href.trimmed());
    else
        qDebug().noquote() << "[EntityLinkCard] push failed for" << m_href << ": no router";
}

FileLinkCard::FileLinkCard(LinkKind kind, QString href, QString label, QString extension, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_href(std::move(href))
    , m_logPrefix(kind == LinkKind::Video ? QStringLiteral("[VideoLinkCard]") : QStringLiteral("[FileLinkCard]"))
{
    setObjectName(kind == LinkKind::Video ? QStringLiteral("videoLinkCard") : QStringLiteral("fileLinkCard"));
    // Uses the member, not the parameter: href was moved from in the initialiser list and no
    // longer holds the link.
    m_title = label.trimmed().isEmpty() ? fallbackTitle(m_href, kind) : label;
    m_subtitle = subtitleFor(kind, m_href, extension);
    // PDF and other text documents share one icon; only videos and spreadsheets have their own.
    const char32_t glyph = kind == LinkKind::Video ? card_glyphs::kVideo
        : kind == LinkKind::Spreadsheet            ? card_glyphs::kSheet
                                                   : card_glyphs::kDocument;
    withMargins(cardRow(
                    new Tile(glyph, nullptr), m_title, m_subtitle,
                    opensInPanel() ? card_glyphs::kChevronRight : card_glyphs::kExternal, [this] { tap(); }, 12, this),
        this);
}

QString FileLinkCard::fallbackTitle(const QString &href, LinkKind kind)
{
    const QString segment = lastSegment(href);
    if (kind == LinkKind::Video)
        return segment.isEmpty() ? QStringLiteral("Video") : segment;
    // Some links end in a bare "pdf" segment: "/invoices/12/pdf" would be titled "pdf", so it
    // becomes "PDF document". A link ending in "report.pdf" keeps that name.
    if (segment.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PDF document");
    return segment.isEmpty() ? QStringLiteral("File") : segment;
}

QString FileLinkCard::subtitleFor(LinkKind kind, const QString &href, const QString &extension)
{
    if (kind == LinkKind::Video)
        return QStringLiteral("Video");
    // Must come before the extension test. A signed link to "report.pdf" has an extension, and
    // would otherwise read just "PDF" and lose the hint that it expires.
    if (kind == LinkKind::Pdf && isSignedExpiringUrl(href))
        return QStringLiteral("PDF · Temporary link. Open to view or download.");
    // The extension says more than the kind, so it wins: a spreadsheet with "xlsx" reads "XLSX",
    // and one without reads "Spreadsheet".
    if (!extension.isEmpty())
        return extension.toUpper();
    switch (kind) {
    case LinkKind::Pdf:
        return QStringLiteral("PDF");
    case LinkKind::Doc:
        return QStringLiteral("Document");
    case LinkKind::Spreadsheet:
        return QStringLiteral("Spreadsheet");
    default:
        return QStringLiteral("File");
    }
}

bool FileLinkCard::opensInPanel() const
{
    if (!ResponsiveUtils::isExpanded(this))
        return false;
    // A video qualifies by its kind alone; any other file needs a format the detector can tell
    // from the link.
    return m_kind == LinkKind::Video || DocumentFormatDetector::fromUrl(m_href).has_value();
}

void FileLinkCard::tap()
{
    // Asked again at each tap, because the window may have changed between wide and compact since
    // the card was built. The flag passed here makes the browser take over when the panel can't
    // open the file.
    if (opensInPanel())
        openInPanelThenOutside(this, m_href, m_title, true, m_logPrefix);
    else
        card_links::openWebLink(m_href, m_logPrefix);
}

ImageLinkCard::ImageLinkCard(QString href, QString label, QWidget *parent)
    : QWidget(parent)
    , m_href(std::move(href))
    , m_label(std::move(label))
{
    setObjectName(QStringLiteral("imageLinkCard"));
    const QString segment = lastSegment(m_href);
    // The title falls back in steps: the label, then the link's last path segment, then the word
    // "Image".
    m_title = !m_label.trimmed().isEmpty() ? m_label : (segment.isEmpty() ? QStringLiteral("Image") : segment);
    withMargins(cardRow(
                    new Thumbnail(m_href, nullptr), m_title, QStringLiteral("Image"), card_glyphs::kChevronRight,
                    [this] { tap(); }, 8, this),
        this);
}

void ImageLinkCard::tap()
{
    if (ResponsiveUtils::isExpanded(this)) {
        // A panel failure is only logged: the panel shows its own error.
        openInPanelThenOutside(this, m_href, m_label, false, QStringLiteral("[ImageLinkCard]"));
        return;
    }
    // Compact layouts: the browser shows the picture until the app's own
    // full-screen viewer can take it.
    card_links::openWebLink(m_href, QStringLiteral("[ImageLinkCard]"));
}
