/*
 * Lists the assets a connected account offers, lets the user tick some and attaches them, then
 * closes its modal with the outcome. load() starts runLoad(), whose answer or error is stored and
 * drawn by rebuild(); row taps go to toggle(), and attach() sends the selection through
 * runAttach(). Loading, error, assets, selection and the attaching flag are the shared state from
 * which rebuild() and refreshFooter() derive what is shown. Both coroutines check that the picker
 * still exists and is open before touching it after an await. The result travels through the modal
 * as a variant made by encode() and read by decode().
 */
#include "widgets/oauth/oauth_asset_picker_sheet.h"

#include "services/connections/oauth_connection_service.h"
#include "services/http/http_types.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QCoroTask>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace {
constexpr QRgb kAccent = 0xFF3D4A94;
constexpr QRgb kCheckMark = 0xFFF5F8FA;
constexpr QRgb kAttachError = 0xFFE53E3E;
constexpr int kRowHeight = 48;

QColor accent()
{
    return QColor::fromRgba(kAccent);
}

// Blends each channel, alpha included: t = 0 gives from, t = 1 gives to, and going from alpha 0 to
// 1 at t = 0.25 gives alpha 0.25.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
        lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

// The owner is both parent and connection context, so apply may capture the owner: once it is
// destroyed, no further value arrives. The animation is returned idle, and runTo() starts it.
QVariantAnimation *progressAnimation(QObject *owner, int ms, std::function<void(qreal)> apply)
{
    auto *animation = new QVariantAnimation(owner);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
        [apply = std::move(apply)](const QVariant &value) { apply(value.toReal()); });
    return animation;
}

// Starts from the value passed in rather than from an end point, so a change of mind midway
// doesn't jump: unticking at 0.6 runs from 0.6 down to 0. KitMotion has the last word on the
// duration, replacing the one set at creation.
void runTo(QVariantAnimation *animation, qreal from, qreal to, int ms)
{
    animation->stop();
    animation->setDuration(KitMotion::duration(ms));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

ElegantLabel *label(const QString &text, TextStyle style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(text, style, std::move(color), parent);
}

// The provider's tile: brand colour, its icon in white (a link glyph when
// the provider has none).
class ProviderTile : public QWidget
{
public:
    ProviderTile(const AssetPickerProviderMeta &meta, QWidget *parent)
        : QWidget(parent)
        , m_meta(meta)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.fillPath(roundedRectPath(QRectF(rect()), 6), m_meta.brandColor);
        // A 20 wide icon centred in the 40 wide tile: (40 - 20) / 2 = 10 on each side.
        const QRectF iconRect(10, 10, 20, 20);
        if (m_meta.icon) {
            const QPixmap icon = ShellLook::svgIcon(*m_meta.icon, 20, Qt::white, devicePixelRatioF());
            // An icon that can't be rendered falls through to the link glyph, the same as a
            // provider without one, so the tile is not left blank.
            if (!icon.isNull()) {
                p.drawPixmap(iconRect.topLeft(), icon);
                return;
            }
        }
        Icon::paint(p, QStringLiteral("link"), Qt::white, iconRect);
    }

private:
    AssetPickerProviderMeta m_meta;
};

// The rounded box the rows sit in.
class RowsBox : public QWidget
{
public:
    explicit RowsBox(QWidget *parent)
        : QWidget(parent)
    {
        // Child widgets paint over their parent, so the margin of 1 keeps the rows from covering
        // the outline drawn below.
        kit::columnLayout(this, { 1, 1, 1, 1 }, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintOutlinedRoundedRect(p, QRectF(rect()), Qt::NoBrush, AppTheme::bdrLight(), 8);
    }
};

QWidget *placeholderRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The 22 high shimmer with 13 above and below makes 48, equal to kRowHeight, so a row keeps
    // its height when real data replaces the placeholder.
    auto *layout = kit::rowLayout(row, { 14, 13, 14, 13 }, 12);
    layout->addWidget(new ShimmerLoader(22.0, 22, 4, ShimmerShape::Rectangle, std::nullopt, row));
    layout->addWidget(new ShimmerLoader(std::nullopt, 16, 4, ShimmerShape::Rectangle, std::nullopt, row), 1);
    return row;
}
} // namespace

// Matches the provider key exactly, case included. Any other key gets neutral wording, the accent
// colour and no icon, so callers always have something to show.
AssetPickerProviderMeta AssetPickerProviderMeta::forProvider(const QString &provider)
{
    const QString pages = QStringLiteral("pages");
    if (provider == QStringLiteral("linkedin"))
        return { QStringLiteral("LinkedIn"), pages, QColor::fromRgba(0xFF0A66C2),
            QStringLiteral("assets/icons/linkedin.svg") };
    if (provider == QStringLiteral("linkedinCommunity"))
        return { QStringLiteral("LinkedIn Community"), pages, QColor::fromRgba(0xFF0A66C2),
            QStringLiteral("assets/icons/linkedin.svg") };
    if (provider == QStringLiteral("facebook"))
        return { QStringLiteral("Facebook"), pages, QColor::fromRgba(0xFF0866FF),
            QStringLiteral("assets/icons/facebook.svg") };
    return { QStringLiteral("this account"), pages, accent(), std::nullopt };
}

// --- row ---

OAuthAssetRow::OAuthAssetRow(const OAuthAvailableAsset &asset, int position, QWidget *parent)
    : QWidget(parent)
    , m_asset(asset)
    , m_position(position)
{
    setObjectName(QStringLiteral("oauth-asset-row-") + asset.id);
    setFixedHeight(kRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!asset.attached)
        setCursor(Qt::PointingHandCursor);
    // The tick starts at its end value, so a row that opens checked is drawn that way at once,
    // with no animation.
    m_checkProgress = isChecked() ? 1 : 0;
    m_checkAnimation = progressAnimation(this, 140, [this](qreal v) {
        m_checkProgress = v;
        update();
    });
    // Tick and background keep separate progress values because they run for different times, 140
    // and 200.
    m_fillAnimation = progressAnimation(this, 200, [this](qreal v) {
        m_fillProgress = v;
        update();
    });
}

void OAuthAssetRow::setSelected(bool selected)
{
    // A repeated call with the same value returns early and leaves a running animation alone.
    if (m_selected == selected)
        return;
    m_selected = selected;
    const qreal target = selected ? 1 : 0;
    if (KitMotion::animationsEnabled()) {
        runTo(m_checkAnimation, m_checkProgress, target, 140);
        runTo(m_fillAnimation, m_fillProgress, target, 200);
    } else {
        // With animations off both values jump to the end, and the update() below draws the new
        // state in one step.
        m_checkProgress = target;
        m_fillProgress = target;
    }
    update();
}

QColor OAuthAssetRow::restingBackground() const
{
    // Shades alternate by position: rows 0, 2, 4 use the card colour, rows 1, 3, 5 the secondary
    // one.
    return m_position % 2 == 0 ? AppTheme::bgCard() : AppTheme::bgSecondary();
}

QColor OAuthAssetRow::backgroundColor() const
{
    if (m_asset.attached)
        return restingBackground();
    // The tint over the row's own background, so the blend is what shows.
    QColor tint = accent();
    tint.setAlphaF(0.06f);
    const QColor resting = restingBackground();
    // The tint is blended by hand into an opaque colour. With a resting red of 1.0 and an accent
    // red of 61/255, about 0.239, the selected red is 1.0 * 0.94 + 0.239 * 0.06, about 0.954;
    // halfway through the fill it is about 0.977.
    const qreal a = tint.alphaF();
    const QColor selected = QColor::fromRgbF(float(resting.redF() * (1 - a) + tint.redF() * a),
        float(resting.greenF() * (1 - a) + tint.greenF() * a), float(resting.blueF() * (1 - a) + tint.blueF() * a));
    return mix(resting, selected, m_fillProgress);
}

QSize OAuthAssetRow::sizeHint() const
{
    return { 320, kRowHeight };
}

// Only a left release inside the row counts, and an attached row stays silent. The row doesn't
// select itself: it reports its id, and the picker answers with setSelected().
void OAuthAssetRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_asset.attached)
        emit tapped(m_asset.id);
    QWidget::mouseReleaseEvent(event);
}

void OAuthAssetRow::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    p.fillRect(rect(), backgroundColor());
    // The dividing line belongs to the lower of two rows, so the first row has none beside the box
    // outline.
    if (m_position > 0)
        p.fillRect(QRectF(0, 0, width(), 1), AppTheme::bdrLight());

    // Checkbox.
    const QRectF box(14.75, (height() - 22) / 2.0 + 0.75, 20.5, 20.5);
    const qreal t = m_checkProgress;
    const QColor fillOn = m_asset.attached ? AppTheme::txtTertiary() : accent();
    const QColor borderOn = m_asset.attached ? AppTheme::bdrLight() : accent();
    // The unticked fill is the same colour with alpha 0, so the fade changes only opacity and
    // doesn't pass through another hue.
    QColor fillOff = fillOn;
    fillOff.setAlpha(0);
    // The pen thins from 2 to 1.5 as the tick appears. At 1.5, half the stroke (0.75) fills the
    // inset of the box, so its outer edge is the full 22 wide square from x = 14 to 36.
    p.setPen(QPen(mix(AppTheme::bdrStrong(), borderOn, t), 2 - 0.5 * t));
    p.setBrush(mix(fillOff, fillOn, t));
    p.drawRoundedRect(box, 4, 4);
    // Skips the mark while it would be all but invisible.
    if (t > 0.01) {
        QColor mark = QColor::fromRgba(kCheckMark);
        mark.setAlphaF(float(t));
        Icon::paint(p, QStringLiteral("check"), mark, QRectF(box.center() - QPointF(8, 8), QSizeF(16, 16)));
    }

    // Name, then "Already added" for a page added before.
    const bool strong = isChecked() && !m_asset.attached;
    TextStyle nameStyle = AppTheme::textStyle(TextRole::LabelMedium).withWeight(strong ? 600 : 400);
    const QFont nameFont = nameStyle.font();
    // Left margin 14, checkbox 22 and gap 12 put the text at x = 48.
    const qreal textLeft = 14 + 22 + 12;
    qreal right = width() - 14;
    QString tag;
    QFont tagFont;
    if (m_asset.attached) {
        tag = QStringLiteral("Already added");
        tagFont = AppTheme::textStyle(TextRole::LabelSmall).withWeight(600).font();
        // Reserves room for the tag before the name is shortened. In a row 320 wide the name may
        // use 306 - 48 = 258; with a tag 70 wide, right drops to 226 and the name gets 178.
        right -= QFontMetricsF(tagFont).horizontalAdvance(tag) + 10;
    }
    const QFontMetricsF metrics(nameFont);
    // The lower bound of 0 covers a row too narrow for any text, where the difference would be
    // negative.
    const QString name = metrics.elidedText(m_asset.name, Qt::ElideRight, qMax<qreal>(0, right - textLeft));
    p.setFont(nameFont);
    p.setPen(m_asset.attached ? AppTheme::txtTertiary() : AppTheme::txtPrimary());
    const QRectF nameRect(textLeft, 0, right - textLeft, height());
    p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    if (!tag.isEmpty()) {
        // The tag follows the shortened name instead of sitting at the right edge. Its rectangle
        // is wider than needed, but the room reserved above keeps the text within the right
        // margin.
        const qreal nameWidth = metrics.horizontalAdvance(name);
        p.setFont(tagFont);
        p.setPen(AppTheme::txtTertiary());
        p.drawText(QRectF(textLeft + nameWidth + 10, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, tag);
    }
}

// --- body ---

OAuthAssetPickerBody::OAuthAssetPickerBody(DioClient &http, QString provider, QWidget *parent)
    : QWidget(parent)
    , m_http(&http)
    , m_provider(std::move(provider))
    , m_meta(AssetPickerProviderMeta::forProvider(m_provider))
{
    setObjectName(QStringLiteral("oauthAssetPicker"));
    auto *root = kit::columnLayout(this, { 4, 4, 4, 4 }, 16);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new ProviderTile(m_meta, this), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(label(
        QStringLiteral("Connected. Choose which pages to bring in."),
        AppTheme::textStyle(TextRole::HeadlineSmall).withSize(17), [] { return AppTheme::txtPrimary(); }, this));
    titles->addWidget(label(
        QStringLiteral("Pick the ") + m_meta.displayName + QLatin1Char(' ') + m_meta.noun
            + QStringLiteral(" you want me to read and post from. You can add more later from Settings."),
        AppTheme::textStyle(TextRole::LabelMedium), [] { return AppTheme::txtSecondary(); }, this));
    header->addLayout(titles, 1);
    root->addLayout(header);

    // An empty slot that rebuild() refills for each state; header, error label and footer around
    // it are built once and only updated.
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    root->addLayout(m_body);

    m_attachErrorLabel = label(
        {}, AppTheme::textStyle(TextRole::LabelMedium), [] { return QColor::fromRgba(kAttachError); }, this);
    m_attachErrorLabel->setObjectName(QStringLiteral("oauthAttachError"));
    m_attachErrorLabel->hide();
    root->addWidget(m_attachErrorLabel);

    m_footer = new QWidget(this);
    auto *footer = kit::rowLayout(m_footer, { 0, 4, 0, 0 });
    // Skip and Add pages start without handlers because refreshFooter() sets them according to the
    // state. Done keeps one fixed handler.
    m_skip = new TextActionButton(QStringLiteral("Skip for now"), {}, m_footer);
    m_skip->setObjectName(QStringLiteral("oauthSkip"));
    m_skip->setTextStyleColor([] { return AppTheme::txtSecondary(); });
    m_primary = new PrimaryButton(QStringLiteral("Add pages"), {}, m_footer);
    m_primary->setObjectName(QStringLiteral("oauthAddPages"));
    m_primary->setHeight(44);
    m_primary->setBorderRadius(8);
    m_done = new PrimaryButton(QStringLiteral("Done"), {}, m_footer);
    m_done->setObjectName(QStringLiteral("oauthDone"));
    m_done->setHeight(44);
    m_done->setBorderRadius(8);
    // Done appears when there is nothing to pick, so it closes with the skipped outcome and zero
    // counts.
    m_done->setOnPressed([this] { skip(); });
    footer->addWidget(m_skip);
    footer->addStretch(1);
    footer->addWidget(m_primary);
    footer->addWidget(m_done);
    root->addWidget(m_footer);

    // Comes last because it calls rebuild() and refreshFooter(), which use the body slot, the
    // error label and the footer buttons.
    load();
}

// Without an overlay above it the picker counts as open, so it also works when placed directly in
// a page.
bool OAuthAssetPickerBody::isOpen() const
{
    const ModalOverlay *overlay = ModalOverlay::of(this);
    return !overlay || overlay->isOpen();
}

// Serves both the first load and the Retry button. The old error is cleared and the placeholders
// are drawn before the request starts.
void OAuthAssetPickerBody::load()
{
    m_loading = true;
    m_loadError.reset();
    rebuild();
    detachTask(runLoad(), this, "loading the assets");
}

QCoro::Task<void> OAuthAssetPickerBody::runLoad()
{
    QPointer<OAuthAssetPickerBody> self(this);
    // Copies: the sheet may be gone when the answer arrives.
    const QString provider = m_provider;
    const AssetPickerProviderMeta meta = m_meta;
    // The client is read before the await and the service lives in the coroutine frame, so the
    // request needs nothing from the widget while it waits.
    const OAuthConnectionService oauth(*m_http);
    std::optional<OAuthAvailableAssetsResult> loaded;
    std::optional<QString> failure;
    try {
        OAuthAvailableAssetsResult result = co_await oauth.fetchAvailableAssets(provider);
        loaded = std::move(result);
    } catch (const HttpError &error) {
        // A 404 gets its own text because trying again won't help there: the account has to be
        // reconnected. Other HTTP errors suggest a retry.
        failure = error.statusCode() == 404 ? QStringLiteral("I couldn't find that account. Reconnect ")
                + meta.displayName + QStringLiteral(" from Settings, then try again.")
                                            : QStringLiteral("I couldn't reach ") + meta.displayName
                + QStringLiteral(" to list your ") + meta.noun + QStringLiteral(". Try again.");
    } catch (...) {
        failure = QStringLiteral("Something went wrong loading your ") + meta.noun + QStringLiteral(". Try again.");
    }
    // The null check must come first, since isOpen() is a member call and the widget may be
    // destroyed. Above this line only locals are used after the await.
    if (!self || !isOpen())
        co_return;
    m_loading = false;
    if (loaded) {
        m_assets = loaded->assets;
        // Ids ticked in an earlier list may not exist in the new one, so the selection starts
        // empty, in step with the freshly built rows.
        m_selected.clear();
    } else {
        m_loadError = failure;
    }
    rebuild();
}

// Ignores ids that are not in the list and assets already attached, so m_selected holds only ids
// that can still be added. It keeps the order of the taps: A, B, then A again leaves just B.
void OAuthAssetPickerBody::toggle(const QString &assetId)
{
    const auto it = std::find_if(
        m_assets.cbegin(), m_assets.cend(), [&assetId](const OAuthAvailableAsset &a) { return a.id == assetId; });
    if (it == m_assets.cend() || it->attached)
        return;
    if (m_selected.contains(assetId))
        m_selected.removeAll(assetId);
    else
        m_selected.append(assetId);
    for (const QPointer<OAuthAssetRow> &row : std::as_const(m_rows)) {
        if (row && row->asset().id == assetId)
            row->setSelected(m_selected.contains(assetId));
    }
    refreshFooter();
}

void OAuthAssetPickerBody::attach()
{
    // Stops a second request while one is running, as well as an empty one.
    if (m_selected.isEmpty() || m_attaching)
        return;
    m_attaching = true;
    m_attachError.reset();
    refreshFooter();
    detachTask(runAttach(m_selected), this, "attaching the assets");
}

// Takes the ids by value, so the list stays alive across the await and later taps don't change
// what was requested.
QCoro::Task<void> OAuthAssetPickerBody::runAttach(QStringList ids)
{
    QPointer<OAuthAssetPickerBody> self(this);
    const QString provider = m_provider;
    const OAuthConnectionService oauth(*m_http);
    std::optional<OAuthAttachAssetsResult> attached;
    try {
        OAuthAttachAssetsResult result = co_await oauth.attachAssets(provider, ids);
        // Any exception leaves this optional empty, and that is what marks the failure below.
        attached = result;
    } catch (...) { }
    if (!self || !isOpen())
        co_return;
    if (attached) {
        // The attaching flag stays set: the sheet is gone.
        closeModal(
            this, encode({ OAuthAssetPickerOutcome::attached, attached->attached, attached->attachedWithoutToken }));
        co_return;
    }
    // The selection is kept after a failure, so pressing the button again sends the current choice
    // without ticking everything anew.
    m_attaching = false;
    m_attachError = QStringLiteral("I couldn't add those ") + m_meta.noun + QStringLiteral(". Try again.");
    refreshFooter();
}

void OAuthAssetPickerBody::skip()
{
    // Ignored while attaching, so this path can't report skipped for a request whose answer is
    // still to come.
    if (m_attaching)
        return;
    closeModal(this, encode({ OAuthAssetPickerOutcome::skipped, 0, 0 }));
}

void OAuthAssetPickerBody::rebuild()
{
    while (QLayoutItem *item = m_body->takeAt(0)) {
        // Deleting a layout item doesn't delete its widget, so the widget goes separately. It goes
        // later because Retry calls load() from its own press handler, and destroying the button
        // there would pull it away during the call.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_rows.clear();

    // The order of the tests matters: an empty asset list means "none found" only once loading is
    // over without an error. A failed load may leave older assets in m_assets, but the error
    // branch comes before them.
    if (m_loading) {
        auto *box = new RowsBox(this);
        for (int i = 0; i < 3; ++i)
            box->layout()->addWidget(placeholderRow(box));
        m_body->addWidget(box);
    } else if (m_loadError) {
        auto *error = label(
            *m_loadError, AppTheme::textStyle(TextRole::LabelMedium), [] { return AppTheme::txtSecondary(); }, this);
        error->setObjectName(QStringLiteral("oauthLoadError"));
        m_body->addWidget(error);
        auto *retry = new CleanButton(
            QStringLiteral("Retry"), CleanButtonVariant::Outline, [this] { load(); }, this);
        retry->setObjectName(QStringLiteral("oauthRetry"));
        retry->setPadding(QMargins(18, 9, 18, 9));
        m_body->addWidget(retry, 0, Qt::AlignLeft);
    } else if (m_assets.isEmpty()) {
        auto *empty = label(
            QStringLiteral("I didn't find any ") + m_meta.displayName
                + QStringLiteral(" Pages you manage on this account. You can connect again later if that changes."),
            AppTheme::textStyle(TextRole::LabelMedium), [] { return AppTheme::txtSecondary(); }, this);
        empty->setObjectName(QStringLiteral("oauthEmpty"));
        m_body->addWidget(empty);
    } else {
        auto *box = new RowsBox(this);
        for (int i = 0; i < m_assets.size(); ++i) {
            // The index becomes the row's position, which decides its shade and whether it draws a
            // dividing line.
            auto *row = new OAuthAssetRow(m_assets[i], i, box);
            connect(row, &OAuthAssetRow::tapped, this, &OAuthAssetPickerBody::toggle);
            box->layout()->addWidget(row);
            m_rows.append(row);
        }
        m_body->addWidget(box);
    }
    // Also makes the sheet measure itself again, so it follows the new content's height.
    refreshFooter();
}

void OAuthAssetPickerBody::refreshFooter()
{
    // True only after a successful load that found nothing; then Done replaces the other two
    // buttons.
    const bool empty = !m_loading && !m_loadError && m_assets.isEmpty();
    m_skip->setVisible(!empty);
    m_primary->setVisible(!empty);
    m_done->setVisible(empty);
    m_skip->setOnPressed(m_attaching ? std::function<void()>() : [this] { skip(); });
    m_primary->setText(m_attaching ? QStringLiteral("Adding…") : QStringLiteral("Add pages"));
    // Worked out anew on each call, so each change to the selection or the attaching flag has to
    // be followed by refreshFooter(). While loading nothing is selected on the first load, and the
    // button has no action.
    const bool canAttach = !m_selected.isEmpty() && !m_attaching;
    m_primary->setOnPressed(canAttach ? [this] { attach(); } : std::function<void()>());
    m_attachErrorLabel->setText(m_attachError.value_or(QString()));
    m_attachErrorLabel->setVisible(m_attachError.has_value());
    // The sheet sizes itself to its content: every layout up to the
    // overlay has to forget the height it cached for the previous state.
    for (QWidget *w = this; w && !qobject_cast<ModalOverlay *>(w); w = w->parentWidget()) {
        // Runs from this widget outwards and stops before the overlay, so each level drops its
        // cached size after the levels inside it.
        if (w->layout())
            w->layout()->invalidate();
        w->updateGeometry();
    }
    if (ModalOverlay *overlay = ModalOverlay::of(this)) {
        overlay->relayout();
        // A second pass once the event loop runs again, when layout requests posted by the changes
        // above can be handled. The overlay is the timer's context, so the call is dropped if the
        // overlay is deleted first.
        QTimer::singleShot(0, overlay, [overlay] { overlay->relayout(); });
    }
}

// The keys and the integer form of the outcome must match decode(), which is the only reader here.
QVariant OAuthAssetPickerBody::encode(const OAuthAssetPickerResult &result)
{
    return QVariantMap { { QStringLiteral("outcome"), int(result.outcome) },
        { QStringLiteral("attached"), result.attached },
        { QStringLiteral("attachedWithoutToken"), result.attachedWithoutToken } };
}

// Treats a missing value, a value of another type and any outcome other than attached as skipped
// with zero counts. A result of attached with counts 3 and 1 comes back unchanged.
OAuthAssetPickerResult OAuthAssetPickerBody::decode(const std::optional<QVariant> &value)
{
    if (!value || !value->canConvert<QVariantMap>())
        return { OAuthAssetPickerOutcome::skipped, 0, 0 };
    const QVariantMap map = value->toMap();
    const auto outcome = OAuthAssetPickerOutcome(map.value(QStringLiteral("outcome")).toInt());
    if (outcome != OAuthAssetPickerOutcome::attached)
        return { OAuthAssetPickerOutcome::skipped, 0, 0 };
    return { outcome, map.value(QStringLiteral("attached")).toLongLong(),
        map.value(QStringLiteral("attachedWithoutToken")).toLongLong() };
}
