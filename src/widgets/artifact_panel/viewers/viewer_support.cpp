/*
 * Runs the save-a-copy flow behind a view's Download button and draws the small widgets the views
 * are built from. DownloadRun::start locks the button, then run awaits downloadCopy, which fetches
 * or reuses the bytes and passes them to saveCopyAs for the dialog and the write. The answer comes
 * back as an optional with three meanings: none when no copy was made and nothing was reported,
 * empty for a reported failure, otherwise the path. A view can be destroyed while a coroutine is
 * suspended, so the code tests a QPointer before using it again.
 */
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include "services/documents/artifact_io.h"
#include "services/pending_actions/review_downloads.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/file_dialogs.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/process_wide.h"
#include "widgets/artifact_panel/viewers/media_playback.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Empty means no override, so setDownloadFolder with an empty string brings the platform's
// download folder back.
QString g_downloadFolder;
const ProcessWide::Registrar kViewerDownloadFolderReset(
    "ViewerSupport.downloadFolder", [] { g_downloadFolder.clear(); });
} // namespace

namespace ViewerSupport {

QString downloadFolder()
{
    if (!g_downloadFolder.isEmpty())
        return g_downloadFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void setDownloadFolder(const QString &folder)
{
    g_downloadFolder = folder;
}

bool isExpiredLinkError(const QString &errorText)
{
    for (const char *status : { "HTTP 410", "HTTP 403", "HTTP 401" })
        if (errorText.contains(QLatin1String(status)))
            return true;
    return false;
}

QCoro::Task<std::optional<QString>> saveCopyAs(
    QPointer<QWidget> context, QString fileName, QByteArray bytes, QString folder)
{
    // The filter's extension is taken from this cleaned name, not from the raw one, so the two
    // agree.
    const QString name = reviewdownloads::safeFileName(fileName, QDateTime::currentMSecsSinceEpoch());
    QCoro::Task<std::optional<QString>> choosing
        = chooseSaveDocumentPath(context, name, QFileInfo(name).suffix(), folder.isEmpty() ? downloadFolder() : folder);
    const std::optional<QString> path = co_await std::move(choosing);
    if (path)
        ArtifactIO::writeFileAtomically(*path, bytes);
    co_return path;
}

QCoro::Task<std::optional<QString>> downloadCopy(QPointer<QWidget> context, CopyRequest request)
{
    // One try spans the fetch, the dialog and the write, so a full disk and a dead link end in the
    // same handler.
    try {
        QByteArray bytes;
        if (request.bytes) {
            bytes = *request.bytes;
        } else {
            QCoro::Task<QByteArray> fetching = ArtifactIO::fetchUrl(request.http, request.url, request.skipAuth, true);
            bytes = co_await std::move(fetching);
            // The view may have closed during the fetch; without this a dialog would be opened for
            // a widget that is gone.
            if (!context)
                co_return std::nullopt;
        }
        QCoro::Task<std::optional<QString>> saving = saveCopyAs(context, request.fileName, bytes);
        const std::optional<QString> written = co_await std::move(saving);
        // If the view went away during the save, only the toast is skipped: the file is written
        // and its path still answered.
        if (context && written)
            showSuccess(context, request.texts.saved, *written);
        co_return written;
    } catch (const std::exception &error) {
        if (!context)
            co_return std::nullopt;
        const CopyTexts &texts = request.texts;
        const bool expired = texts.expired && isExpiredLinkError(QString::fromUtf8(error.what()));
        showError(
            context, expired ? *texts.expired : texts.failed, texts.hint ? *texts.hint : friendlyErrorMessage(error));
    }
    // An empty string, not none: DownloadRun::run tells a failure from a cancel by this
    // difference.
    co_return QString();
}

DownloadRun::DownloadRun(QWidget *view, DownloadSetup setup)
    : QObject(view)
    , m_view(view)
    , m_setup(std::move(setup))
{ }

void DownloadRun::start()
{
    if (m_saving)
        return;
    // Must come before run: a QCoro task starts at once, and if it ended without suspending, a
    // later setSaving(true) would leave the button locked.
    setSaving(true);
    detachTask(run(m_setup.request()), this, m_setup.what);
}

void DownloadRun::setSaving(bool saving)
{
    m_saving = saving;
    m_setup.setLabel(saving ? m_setup.savingLabel : QStringLiteral("Download"));
    // An empty function makes the button inert while saving. Both button and setLabel are used
    // unchecked here, so a DownloadSetup has to fill them.
    m_setup.button->setOnPressed(saving ? std::function<void()>() : [this] { start(); });
}

QCoro::Task<void> DownloadRun::run(CopyRequest request)
{
    // The run is a child of the view and dies with it, but the coroutine frame lives on, so no
    // member may be read after the wait until this is checked.
    QPointer<DownloadRun> self(this);
    QCoro::Task<std::optional<QString>> copying = downloadCopy(m_view, std::move(request));
    const std::optional<QString> written = co_await std::move(copying);
    if (!self)
        co_return;
    // A save dialog cancelled writes nothing and tells nothing, but the
    // button is free again all the same.
    setSaving(false);
    // Sent after the unlock, so a slot that calls start() again is not turned away.
    if (written)
        emit finished(*written);
}

void togglePlayback(MediaPlayback *player)
{
    if (!player)
        return;
    if (player->isPlaying())
        player->pause();
    else
        player->play();
}

QString formatPlaybackTime(qint64 milliseconds)
{
    // Division drops part seconds: 59999 ms gives 00:59. For 3723000 ms the total is 3723, so
    // hours is 1, minutes is 62 % 60 = 2 and seconds is 3, giving 1:02:03.
    const qint64 total = std::max<qint64>(0, milliseconds) / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    QString minSec
        = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return minSec;
    return QString::number(hours) + QLatin1Char(':') + minSec;
}

QString formatDownloadSize(qint64 bytes)
{
    // Rounds to the nearest whole 1048576 bytes: 89128960 gives 85, while 500000 gives 0.
    const auto megabytes = static_cast<qint64>(std::llround(static_cast<double>(bytes) / 1048576.0));
    return QStringLiteral("about ") + QString::number(megabytes) + QStringLiteral(" MB");
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // QLabel's default guesses the format, so text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void addLoadingColumn(QWidget *host, const QString &text)
{
    // The host must not have a layout yet, as Qt refuses a second one. The equal stretches at both
    // ends centre the column.
    auto *column = new QVBoxLayout(host);
    column->addStretch(1);
    column->addWidget(new CircularLoader(host, 22, 2, AppTheme::accent()), 0, Qt::AlignHCenter);
    QLabel *label = plainLabel(text, host);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch(1);
}

} // namespace ViewerSupport

void ViewerBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg());
}

ViewerGlyph::ViewerGlyph(char32_t glyph, qreal px, std::function<QColor()> color, QWidget *parent)
    : GlyphView(glyph, px, std::move(color), static_cast<int>(std::ceil(px * 1.2)), parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ViewerActionButton::ViewerActionButton(
    char32_t glyph, const QString &label, std::function<void()> action, QWidget *parent)
    : KitButtonBase(parent)
    , m_glyph(glyph)
    , m_label(label)
{
    setOnPressed(std::move(action));
    setAccessibleName(label);
}

void ViewerActionButton::setLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    setAccessibleName(label);
    // The width in sizeHint depends on the label, so the layout has to ask again; setGlyph needs
    // only a repaint.
    updateGeometry();
    update();
}

void ViewerActionButton::setGlyph(char32_t glyph)
{
    m_glyph = glyph;
    update();
}

void ViewerActionButton::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

// Shared by sizeHint and paintEvent, so the text is drawn in the font it was measured with.
QFont ViewerActionButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

QSize ViewerActionButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    if (m_label.isEmpty())
        return { 32, 32 };
    // Left margin, glyph, gap, text, right margin: a 60 pixel label gives 100 by 30. paintEvent
    // repeats these numbers (glyph at 10, text at 30), so change them together.
    return { 10 + 14 + 6 + metrics.horizontalAdvance(m_label) + 10, 30 };
}

void ViewerActionButton::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    if (isActionable() && (isHovered() || isPressed()))
        painter.fillRect(rect(), AppTheme::subtleOverlay(isPressed() ? 0.10 : 0.06));
    QColor color = m_color ? m_color() : AppTheme::txtSecondary();
    // Being inert overrides a colour from setColor, so a button without an action looks dimmed.
    if (!isActionable())
        color = AppTheme::txtTertiary();
    if (m_label.isEmpty()) {
        Icon::paintGlyph(painter, m_glyph, color, QRectF(rect()), 22);
        return;
    }
    Icon::paintGlyph(painter, m_glyph, color, QRectF(10, (height() - 14) / 2.0, 14, 14), 14);
    painter.setFont(labelFont());
    painter.setPen(color);
    painter.drawText(QRect(30, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

ViewerMessage::ViewerMessage(char32_t glyph, const QString &text, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent)
{
    auto *column = kit::columnLayout(this, { 24, 24, 24, 24 }, 12);
    column->addStretch(1);
    column->addWidget(new ViewerGlyph(glyph, 40, color, this), 0, Qt::AlignHCenter);
    m_text = ViewerSupport::plainLabel(text, this);
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setWordWrap(true);
    // color is copied into the glyph above rather than moved, because it is needed again here; an
    // empty one falls back to the secondary text colour.
    const auto recolour = [this, color] {
        QPalette palette = m_text->palette();
        palette.setColor(QPalette::WindowText, color ? color() : AppTheme::txtSecondary());
        m_text->setPalette(palette);
    };
    recolour();
    column->addWidget(m_text);
    column->addStretch(1);
}

QString ViewerMessage::text() const
{
    return m_text->text();
}

ViewerActionButton *ViewerMessage::addAction(char32_t glyph, const QString &label, std::function<void()> action)
{
    auto *button = new ViewerActionButton(glyph, label, std::move(action), this);
    button->setColor([] { return AppTheme::accent(); });
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The constructor leaves a stretch as the last item, and inserting just before it keeps the
    // column centred. With four items the index is 3; a second action goes in at 4, below the
    // first.
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
    return button;
}
