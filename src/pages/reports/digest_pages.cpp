/*
 * Builds the history of digests and the page that shows one digest with its text and an audio
 * card. The history gives a paged list view closures that fetch, identify, draw and group its
 * rows, and a row's location has the same /digest form the detail page reports for itself. On the
 * detail page, header and brief are sections built from digest(), which prefers a copy holding a
 * newly generated audio link over the fetched record. The audio card decides nothing about
 * playback: it emits toggled and seekRequested, the page drives the player, and showCard() pushes
 * the state back. A change to the generating flag must therefore be followed by showCard().
 */
#include "pages/reports/digest_pages.h"

#include "pages/reports/digest_rules.h"
#include "platform/ui/device_media_playback.h"
#include "repositories/digest_repository.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

namespace digest_pages {
namespace {

const QColor kIndigo = QColor::fromRgba(0xFF6366F1);
const QColor kViolet = QColor::fromRgba(0xFF8B5CF6);

// A rounded block in one colour (the skeletons).
class Block : public FilledBox
{
public:
    // The height is fixed and the width comes from the layout, so one block can stand in for a
    // whole card or for a line of text. The colour is a function rather than a value, which lets
    // callers pass a theme lookup.
    Block(int height, int radius, std::function<QColor()> color)
        : FilledBox(std::move(color), radius)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
};

// The indigo-to-violet surface of the card tiles and the audio card.
class Gradient : public QWidget
{
public:
    Gradient(int radius, bool diagonal)
        : m_radius(radius)
        , m_diagonal(diagonal)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient is laid out from the current rect on each paint, so it follows a resize
        // without stored geometry. Diagonal runs from corner to corner; otherwise the colour
        // changes only from left to right.
        QLinearGradient fill(rect().topLeft(), m_diagonal ? rect().bottomRight() : rect().topRight());
        fill.setColorAt(0, kIndigo);
        fill.setColorAt(1, kViolet);
        paintFilledRoundedRect(painter, rect(), fill, m_radius);
    }

private:
    int m_radius;
    bool m_diagonal;
};

// A digest's card in the history (the list's row opens it on a tap).
class DigestCard : public QWidget
{
public:
    // The card takes its texts and glyph from the digest here and keeps no copy of it. There is no
    // setter, so a changed digest needs a new card; printOf() is what tells the list that the
    // content or the presence of audio changed.
    explicit DigestCard(const Digest &digest)
    {
        setObjectName(QStringLiteral("digestCard"));
        setProperty("digestId", digest.id);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(12);
        auto *tile = new Gradient(12, false);
        tile->setFixedSize(44, 44);
        auto *tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        // Decides both the glyph and its object name, so the two kinds of card can be told apart
        // by name as well as by sight.
        const bool audio = digestrules::hasAudio(digest);
        auto *glyph = kit::text(TextRole::HeadlineSmall, audio ? QStringLiteral("♫") : QStringLiteral("▤"),
            [] { return QColor(Qt::white); });
        glyph->setObjectName(audio ? QStringLiteral("headphonesGlyph") : QStringLiteral("newspaperGlyph"));
        glyph->setAlignment(Qt::AlignCenter);
        tileLayout->addWidget(glyph);
        row->addWidget(tile, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        auto *first = new QHBoxLayout;
        auto *title = kit::text(
            TextRole::BodyLarge, digestrules::briefTitle(digest.digestType), [] { return AppTheme::txtPrimary(); },
            600);
        title->setObjectName(QStringLiteral("digestTitle"));
        first->addWidget(title, 1);
        auto *time = kit::text(TextRole::BodySmall, digest.timeOfDay(), [] { return AppTheme::txtSecondary(); });
        first->addWidget(time);
        column->addLayout(first);
        auto *preview
            = kit::text(TextRole::BodyMedium, digest.contentPreview(), [] { return AppTheme::txtSecondary(); });
        preview->setObjectName(QStringLiteral("digestPreview"));
        preview->setWordWrap(true);
        preview->setMaxLines(2);
        column->addWidget(preview);
        row->addLayout(column, 1);
        auto *chevron = kit::text(TextRole::BodyLarge, QStringLiteral("›"), [] {
            QColor color = AppTheme::txtSecondary();
            color.setAlphaF(0.5);
            return color;
        });
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = AppTheme::bdrNeutral();
        // Scales the theme's own alpha instead of replacing it, so a border that is already
        // translucent gets fainter still: 0.5 becomes 0.15.
        border.setAlphaF(border.alphaF() * 0.3);
        painter.setPen(QPen(border, 0.5));
        painter.setBrush(AppTheme::bgCard());
        // The half-pixel inset keeps the 0.5 wide pen stroke inside the widget, where it would
        // otherwise be cut off at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// One page of the history. A failed first page is the error with Retry,
// not "no digests"; a further page the repository could not read comes as
// an empty last page, which ends the paging until the next pull.
QCoro::Task<PaginatedResponse<Digest>> historyPage(DioClient *client, qint64 page)
{
    // The repository is a local of the coroutine, so it lives in the coroutine's frame across the
    // co_await below. The client is only pointed to and has to outlive the reading.
    DigestRepository repository(*client);
    // Both branches give the same task type, so a single co_await serves the first page and the
    // further ones. A page number of 0 or less counts as the first page.
    QCoro::Task<DigestListResponse> reading = page <= 1 ? repository.listDigests(1) : repository.getDigests(int(page));
    const DigestListResponse answer = co_await std::move(reading);
    PaginatedResponse<Digest> rows;
    rows.items = answer.digests;
    rows.pagination.page = answer.pagination.page;
    rows.pagination.totalPages = answer.pagination.totalPages;
    // Derived from the answer's own page rather than the requested one: page 2 of 3 has a next
    // page, page 3 of 3 has none, and an empty answer with 0 of 0 ends the paging too.
    rows.pagination.hasNext = answer.pagination.page < answer.pagination.totalPages;
    co_return rows;
}

// Mirrors the loaded page roughly: one tall block where the audio card will stand, then five thin
// lines for the text.
QWidget *detailSkeleton()
{
    auto [column, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 10);
    layout->addWidget(new Block(80, 16, [] { return AppTheme::bgCard(); }));
    layout->addSpacing(14);
    for (int i = 0; i < 5; ++i)
        layout->addWidget(new Block(16, 4, [] { return AppTheme::shimmerBg(); }));
    return column;
}

// A cheap fingerprint for telling whether a digest has to be drawn again. The first 64 bytes may
// end in the middle of a UTF-8 character, which does no harm because the result is only compared,
// and the hash covers changes further down the text. The last part records whether there is audio,
// not which link, so a digest going from no audio to audio changes from "|-" to "|a".
QByteArray printOf(const Digest &digest)
{
    return digest.id.toUtf8() + '|' + digest.content.toUtf8().left(64) + '|' + QByteArray::number(qHash(digest.content))
        + (digestrules::hasAudio(digest) ? "|a" : "|-");
}

} // namespace
} // namespace digest_pages

using namespace digest_pages;

// clang-tidy 16 takes this constructor's parameters for a coroutine's.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
DigestsListPage::DigestsListPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("digestsListPage"));
    ListPageBase::Spec spec;
    spec.title = QStringLiteral("Your Digests");
    spec.subject = QStringLiteral("your digests");
    spec.maxWidth = 760;
    spec.intro = new PageIntroCard(QStringLiteral("digests"), QStringLiteral("Digests"),
        QStringLiteral("The morning / midday / evening summary of what's happening in your world. Email + in-app."),
        QStringLiteral("What are your"),
        QStringLiteral("this morning's digest: \"Your opponent's manifesto leaked — here are the three commitments to "
                       "watch.\""));
    spec.skeletonRows = 5;
    spec.skeletonRow = [] { return new Block(100, 16, [] { return AppTheme::bgCard(); }); };
    spec.empty = [](const ListQuery &) -> QWidget * {
        auto *empty = new ElegantEmptyState(
            U'▤', QStringLiteral("No digests yet"), QStringLiteral("Your daily briefs will appear here"));
        empty->setObjectName(QStringLiteral("digestsEmpty"));
        return empty;
    };
    // The next page only while the user scrolls within 200 px of the end,
    // so a first page that fits the view asks for nothing more.
    spec.loadMoreWithin = kNearEndPixels;
    spec.loadMoreOnScrollOnly = true;
    // A pull starts over from the placeholder; the empty state is not pulled.
    spec.pullToRefresh = true;
    spec.pullShowsPlaceholder = true;

    ListPage<Digest>::Rows rows;
    // Captures a pointer to the client instead of the page, so a fetch does not reach into the
    // widget. The query is ignored, as the history has no search or filter; only the page number
    // is used.
    rows.fetch
        = [client = &m_context.http](PaginationParams params, ListQuery) { return historyPage(client, params.page); };
    rows.id = [](const Digest &digest) { return digest.id; };
    rows.fingerprint = [](const Digest &digest) { return printOf(digest); };
    rows.row = [](const Digest &digest, ListRowState) -> QWidget * { return new DigestCard(digest); };
    rows.detailLocation
        = [](const Digest &digest) { return pathsegment::location(QStringLiteral("/digest"), digest.id); };
    // The clock is read on each call and turned into local time first, so the day labels follow
    // the user's calendar day rather than UTC, also when the page stays open past midnight.
    rows.heading = [this](const Digest &digest) { return digest.formattedDate(m_context.now().toLocalTime().date()); };
    rows.headingRow = [](const QString &label, bool first) -> QWidget * {
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        // The first heading sits flush with the top; later ones get 16 px to set their day apart
        // from the one before.
        layout->setContentsMargins(4, first ? 0 : 16, 0, 0);
        auto *header = kit::text(
            TextRole::LabelMedium, label.toUpper(), [] { return AppTheme::txtSecondary(); }, 500);
        header->setObjectName(QStringLiteral("digestDayHeader"));
        layout->addWidget(header);
        return holder;
    };
    // Both structs are moved from here, so any further setting has to be made above this line.
    m_view = new ListPage<Digest>(m_context, std::move(spec), std::move(rows));
    pagehost::fill(this, m_view);
}

DigestAudioCard::DigestAudioCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("digestAudioCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new Gradient(16, true);
    outer->addWidget(surface);
    auto *column = new QVBoxLayout(surface);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);

    auto *control = new QWidget;
    control->setObjectName(QStringLiteral("digestPlayControl"));
    control->setFixedSize(48, 48);
    control->setCursor(Qt::PointingHandCursor);
    control->setAutoFillBackground(false);
    // The id selector keeps the style from reaching the glyph and the spinner inside. A radius of
    // 24 on a 48 px square makes a circle, and an alpha of 51 out of 255 is 20 percent white.
    control->setStyleSheet(
        QStringLiteral("#digestPlayControl { background: rgba(255,255,255,51); border-radius: 24px; }"));
    control->setAttribute(Qt::WA_StyledBackground);
    auto *stack = new QHBoxLayout(control);
    stack->setContentsMargins(0, 0, 0, 0);
    m_glyph = kit::text(TextRole::HeadlineSmall, QStringLiteral("▶"), [] { return QColor(Qt::white); });
    m_glyph->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_glyph);
    // The spinner shares the control with the glyph. display() shows one and hides the other, so
    // the layout never has to place both.
    m_spinner = new CircularLoader(nullptr, 22, 2, Qt::white);
    stack->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_spinner->hide();
    // The control is a plain widget without a click signal, so the card watches its events and
    // turns a release into toggled in eventFilter().
    control->installEventFilter(this);
    m_control = control;
    row->addWidget(control);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = kit::text(
        TextRole::BodyLarge, QString(), [] { return QColor(Qt::white); }, 600);
    m_title->setObjectName(QStringLiteral("digestAudioTitle"));
    m_line = kit::text(TextRole::BodySmall, QString(), [] { return QColor(255, 255, 255, 220); });
    m_line->setObjectName(QStringLiteral("digestAudioLine"));
    texts->addWidget(m_title);
    texts->addWidget(m_line);
    row->addLayout(texts, 1);
    column->addLayout(row);

    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("digestAudioSlider"));
    // The slider counts thousandths of the whole length, whatever the digest's duration is, so the
    // range never changes when the duration becomes known. A value of 250 is sent on as a share of
    // 0.25.
    m_slider->setRange(0, 1000);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,77); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: white; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 12px; margin: -4px 0; border-radius: 6px; }"));
    // While the handle is held, display() leaves the slider alone; otherwise position updates from
    // the player would pull it out from under the user's pointer.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_dragging = true; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { m_dragging = false; });
    // Seeks go out during the drag, not just at its end. sliderMoved comes from the user dragging
    // and not from setValue(), so showing the playback position does not cause a seek.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) { emit seekRequested(value / 1000.0); });
    column->addWidget(m_slider);
    // Puts the card into a defined state before the page knows anything: no audio, nothing
    // running, and no duration.
    display(false, false, false, false, 0, std::nullopt);
}

// Redraws the whole card from the arguments, so callers pass the full state each time instead of
// changes. Generating outranks the other states in both lines of text.
void DigestAudioCard::display(
    bool hasAudio, bool generating, bool playing, bool buffering, qint64 positionMs, std::optional<qint64> durationMs)
{
    // Waiting for generated audio and waiting for the player look the same on the control; just
    // the texts tell them apart. The glyph is still updated while hidden, so it is right when the
    // spinner goes.
    const bool spinning = buffering || generating;
    m_spinner->setVisible(spinning);
    m_glyph->setVisible(!spinning);
    m_glyph->setText(playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
    // Names the state in plain words, so it can be read without comparing symbols.
    m_glyph->setProperty("glyph", playing ? QStringLiteral("pause") : QStringLiteral("play"));
    if (generating)
        m_title->setText(QStringLiteral("Preparing audio..."));
    else if (hasAudio || playing)
        m_title->setText(QStringLiteral("Listen to your brief"));
    else
        m_title->setText(QStringLiteral("Tap to generate audio"));
    // An unknown duration is shown as zero, while the times give way to a hint as long as the
    // audio is being generated.
    m_line->setText(generating ? QStringLiteral("This may take a few seconds")
                               : digestrules::formatDuration(positionMs) + QStringLiteral(" / ")
                + digestrules::formatDuration(durationMs.value_or(0)));
    if (!m_dragging) {
        // Bounded because a position past the reported duration must not leave the slider's range.
        // A share of 0.4567 gives 456.7, which is rounded to 457.
        const double share = qBound(0.0, digestrules::sliderValue(positionMs, durationMs), 1.0);
        // Keeps this move by code from emitting value signals that a listener could take for the
        // user's.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(int(std::lround(share * 1000)));
    }
}

// Acts on the release and checks the position, so a press that slides off the control before
// letting go does nothing. Releases of other buttons over the control are consumed too, without
// emitting toggled.
bool DigestAudioCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_control->rect().contains(mouse->position().toPoint()))
            emit toggled();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

DigestDetailPage::DigestDetailPage(
    // clang-tidy 16 takes this constructor's parameters for a coroutine's.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const PageContext &context, std::optional<QString> id, ReportPagesSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("digestDetailPage"));
    // Created before the spec because spec.actions hands out this same action. The navigator is
    // optional, and without one the action does nothing.
    m_history = kit::action(this, QStringLiteral("View History"), QStringLiteral("viewDigestHistory"), [this] {
        if (m_context.navigator)
            m_context.navigator->push(QStringLiteral("/digests"));
    });
    m_history->setToolTip(QStringLiteral("View History"));

    DetailPage<std::optional<Digest>>::Spec spec;
    spec.subject = QStringLiteral("this digest");
    // Captures the id and the client, not the page. Captures live in the closure and not in the
    // coroutine's frame, so the closure has to outlive a running fetch. Without an id the page
    // shows the latest digest.
    spec.fetch = [id = m_id, client = &m_context.http]() -> QCoro::Task<std::optional<Digest>> {
        DigestRepository repository(*client);
        if (id)
            co_return co_await repository.getDigest(*id);
        co_return co_await repository.getLatestDigest();
    };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.isEmpty = [](const std::optional<Digest> &digest) { return !digest.has_value(); };
    // There are two ways to have no digest: a null pointer when there is no record yet, and an
    // empty optional when the answer held none. Both must be checked before the type is read.
    spec.title = [](const std::optional<Digest> *digest) {
        return digest && *digest ? digestrules::briefTitle((*digest)->digestType) : QStringLiteral("Digest");
    };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [this](const std::optional<Digest> &digest) {
        // The same condition as offersHistory(): no history action on an empty page.
        return digest ? QList<QAction *> { m_history } : QList<QAction *> {};
    };
    spec.maxWidth = 800;
    spec.padding = QMargins(16, 8, 16, 16);
    spec.skeleton = [] { return detailSkeleton(); };
    spec.empty = [] {
        auto *empty = new ElegantEmptyState(
            U'▤', QStringLiteral("No digest available"), QStringLiteral("Check back later for your daily brief"));
        empty->setObjectName(QStringLiteral("digestEmpty"));
        return empty;
    };
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const std::optional<Digest> &) -> QList<KeyedColumn::Entry> {
        // The section's own argument is passed over on purpose: it is the fetched record, while
        // digest() may return the copy that carries the generated audio link.
        const Digest *shown = digest();
        if (!shown)
            return {};
        // Copied because the builders below may run after the record behind the pointer has been
        // replaced; they capture the copy by value.
        const Digest held = *shown;
        // The two entries carry different prints. New audio changes the header's print but not the
        // brief's, which depends on the text alone, so the long markdown need not be built again
        // for a new link.
        return {
            { QStringLiteral("header"), printOf(held),
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [this, held](QWidget *) {
                    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
                    auto *line = new QHBoxLayout;
                    line->setSpacing(8);
                    auto *day = kit::text(
                        TextRole::BodyLarge, held.formattedDate(m_context.now().toLocalTime().date()),
                        [] { return kViolet; }, 600);
                    day->setObjectName(QStringLiteral("digestDay"));
                    line->addWidget(day);
                    line->addWidget(
                        kit::text(TextRole::BodyMedium, held.timeOfDay(), [] { return AppTheme::txtSecondary(); }));
                    line->addStretch();
                    column->addLayout(line);
                    auto *card = new DigestAudioCard;
                    // togglePlayPause() is a coroutine and a signal cannot await it, so it is run
                    // detached with this page as its context.
                    connect(card, &DigestAudioCard::toggled, this,
                        [this] { detachTask(togglePlayPause(), this, "playing a digest"); });
                    connect(card, &DigestAudioCard::seekRequested, this, &DigestDetailPage::seekTo);
                    // Points the page at the newest card, since a rebuilt header brings a new one.
                    // It has to be set before showCard(), which writes to m_card.
                    m_card = card;
                    column->addWidget(card);
                    // A new card starts in its blank state; this brings it up to the present one,
                    // for instance when the header is rebuilt while a digest is playing.
                    showCard();
                    return holder;
                },
                {} },
            { QStringLiteral("brief"), held.content.toUtf8(),
                // clang-tidy 16 takes a closure beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [held](QWidget *) {
                    auto *holder = new QWidget;
                    auto *column = new QVBoxLayout(holder);
                    column->setContentsMargins(16, 16, 16, 32);
                    auto *markdown = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Digest);
                    markdown->setObjectName(QStringLiteral("digestContent"));
                    markdown->setText(held.content);
                    column->addWidget(markdown);
                    return holder;
                },
                {} },
        };
    };
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/dashboard"));
    m_view = new DetailPage<std::optional<Digest>>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    // The screen context is optional. The location falls back to /digest/latest both when the page
    // was opened without an id and when the id yields no location.
    if (m_context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("digests.detail");
        config.serialize = [this] { return serialize(); };
        m_screen = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, std::move(config),
            m_id ? pathsegment::location(QStringLiteral("/digest"), *m_id).value_or(QStringLiteral("/digest/latest"))
                 : QStringLiteral("/digest/latest"));
    }
}

// Both members can call back into the page, so they are taken down while its other members still
// exist. A player left to its parent would be deleted later, by the base class destructor, after
// those members are gone. Deleting a null player is harmless.
DigestDetailPage::~DigestDetailPage()
{
    // The player goes first: playback stops with the page.
    delete m_player.data();
    m_screen.reset();
}

// The one place that decides which digest counts, so title data, audio and serialized state should
// be read through it after generation. The pointer leads into m_withAudio or the view's record and
// must not be kept across a co_await. Without an audio copy it reads m_view, so it may be called
// only once the view exists.
const Digest *DigestDetailPage::digest() const
{
    if (m_withAudio)
        return &*m_withAudio;
    const std::optional<Digest> *held = m_view->record();
    return held && *held ? &**held : nullptr;
}

Resource<std::optional<Digest>> *DigestDetailPage::resource() const
{
    return m_view->resource();
}

PageFrame *DigestDetailPage::frame() const
{
    return m_view->frame();
}

bool DigestDetailPage::offersHistory() const
{
    return digest() != nullptr;
}

std::optional<QJsonObject> DigestDetailPage::serialize() const
{
    if (const Digest *held = digest())
        return digestrules::serialize(*held);
    return std::nullopt;
}

// Reads the whole state afresh from the digest, the flag and the player, so it can be called at
// any time and as often as needed. Before the header has been built there is no card and nothing
// happens.
void DigestDetailPage::showCard()
{
    if (!m_card)
        return;
    const Digest *held = digest();
    const bool playing = m_player && m_player->isPlaying();
    const MediaPlayback::Processing processing = m_player ? m_player->processing() : MediaPlayback::Processing::Idle;
    const bool buffering
        = processing == MediaPlayback::Processing::Loading || processing == MediaPlayback::Processing::Buffering;
    // Without a player the position is 0 and the duration unknown, which the card shows as the
    // start of a brief not yet played.
    m_card->display(held && digestrules::hasAudio(*held), m_generating, playing, buffering,
        m_player ? m_player->positionMs() : 0, m_player ? m_player->durationMs() : std::nullopt);
}

void DigestDetailPage::playerChanged()
{
    // The player may report changes repeatedly after it failed. The flag limits the toast to one
    // per player and is cleared when a new player is made.
    if (m_player && m_player->hasFailed() && !m_failureShown) {
        m_failureShown = true;
        // The error text belongs to the device player, so a playback supplied through the setup
        // gets a general text instead.
        auto *device = qobject_cast<DeviceMediaPlayback *>(m_player.data());
        audioFailed(device ? device->errorText() : QStringLiteral("the player failed"));
    }
    showCard();
}

// The shared way out for playback errors: the detail goes to the debug log and the user sees a
// short toast. Clearing m_generating lets the next tap through again, as togglePlayPause() returns
// early while it is set.
void DigestDetailPage::audioFailed(const QString &error)
{
    qDebug().noquote() << QStringLiteral("[DigestDetail] Audio error: ") + error;
    m_generating = false;
    m_context.toast(ToastVariant::Error, QStringLiteral("Failed to play audio"));
    showCard();
}

// One tap does one of three things: pause what is playing, start or resume the player, or first
// have the audio generated and then play it. Generation leads straight on into playback, so the
// user need not tap twice.
QCoro::Task<void> DigestDetailPage::togglePlayPause()
{
    const Digest *held = digest();
    // The generating flag also guards against a second tap during the wait, which would otherwise
    // send another request.
    if (!held || m_generating)
        co_return;
    if (m_player && m_player->isPlaying()) {
        m_player->pause();
        showCard();
        co_return;
    }
    // The page can be closed while the request is running. After the co_await, self must be
    // checked before any member is touched.
    QPointer<DigestDetailPage> self(this);
    if (!digestrules::hasAudio(*held)) {
        const QString id = held->id;
        // held points into a record that can be replaced during the wait, so the id and the digest
        // are copied before it.
        const Digest before = *held;
        m_generating = true;
        showCard();
        DigestRepository repository(m_context.http);
        const std::optional<QJsonObject> answer = co_await repository.generateAudio(id);
        if (!self)
            co_return;
        // No answer becomes a null value and is treated like a missing or empty link: the
        // generation failed. A value of another type, such as the number 5, takes the
        // audioFailed() branch instead, which logs the reason.
        const QJsonValue url = answer ? answer->value(QStringLiteral("audioUrl")) : QJsonValue();
        if (!url.isUndefined() && !url.isNull() && !url.isString()) {
            audioFailed(QStringLiteral("\"audioUrl\" is not text"));
            co_return;
        }
        if (url.toString().isEmpty()) {
            m_generating = false;
            m_context.toast(ToastVariant::Error, QStringLiteral("Failed to generate audio"));
            showCard();
            co_return;
        }
        // Cleared before the refresh, so a header built by it does not show the spinner again.
        m_generating = false;
        // The link lives only in this copy of the digest.
        m_withAudio = digestrules::withAudio(before, url.toString());
        // Lets the page take up the new copy, from which digest() now answers.
        m_view->frame()->refresh();
    }
    if (!m_player) {
        // digest() is asked again, because held may still point to the record without the link.
        // The dereference relies on a link being present: either hasAudio() was true above or the
        // copy was just made with one.
        const QString link = *digest()->audioUrl;
        MediaPlayback *player = nullptr;
        if (m_setup.playback) {
            player = m_setup.playback(link, this);
        } else {
            // A link that yields no playable address ends here before m_player is set, so a later
            // tap tries again from the start.
            const std::optional<QString> address = DeviceMediaPlayback::playableAddress(link);
            if (!address) {
                audioFailed(QStringLiteral("the link cannot be played: ") + link);
                co_return;
            }
            player = new DeviceMediaPlayback(*address, false, this);
        }
        m_player = player;
        m_failureShown = false;
        // Connected before play(), so changes reported while playback starts already reach the
        // card. The player is kept afterwards, and later taps go to the same one.
        connect(player, &MediaPlayback::changed, this, &DigestDetailPage::playerChanged);
    }
    m_player->play();
    showCard();
}

// The share runs from 0 to 1, as the slider sends it. Until the first play there is no player, and
// moving the slider has no effect on playback. The duration may still be unknown, so it is passed
// on as an optional for seekTarget() to deal with.
void DigestDetailPage::seekTo(double share)
{
    if (m_player)
        m_player->seek(digestrules::seekTarget(share, m_player->durationMs()));
}
