/*
 * Arranges a borrowed text field with attachment tiles, a dictation waveform, an attach button and
 * one action button, in a wide or a narrow style. The button's effect, look and tooltip come from
 * actionFor, fed by currentInputs; refresh draws the result and tapAction computes it again on a
 * click, so both follow the same rules. Files from the picker, the sheet, the camera or the
 * clipboard all pass through addLocalFile, which stages, compresses and uploads them and updates
 * the tile by its id. trySend hands text and files to the send callback and empties both only when
 * that accepts. The bar has to let go of the field before it is destroyed, since the field is
 * meant to outlive it.
 */
#include "widgets/composer/input_bar.h"

#include "config/brand_config.h"
#include "services/media/attachment_compression.h"
#include "services/upload/file_upload_service.h"
#include "state/attachment_staging_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "widgets/composer/attachment_tile_strip.h"
#include "widgets/composer/composer_action_button.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/file_picker.h"
#include "widgets/composer/photo_taker.h"
#include "widgets/composer/voice_dictation_controller.h"
#include "widgets/composer/voice_dictation_waveform.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString barName(InputBar::Style style)
{
    return style == InputBar::Style::Desktop ? QStringLiteral("[DesktopInputBar]")
                                             : QStringLiteral("[HomeStyleInputBar]");
}

// A staging list that is gone counts as not holding the id, so addLocalFile treats that case like
// a removed tile.
bool isStaged(const AttachmentStagingController *staging, const QString &id)
{
    if (!staging)
        return false;
    const QList<Attachment> items = staging->attachments();
    return std::any_of(items.begin(), items.end(), [&id](const Attachment &a) { return a.id == id; });
}

// Upload reports as staging updates, one per whole percentage. The staging
// update ignores an id that was removed meanwhile, so a late report never
// brings a removed tile back.
struct UploadProgress
{
    QPointer<AttachmentStagingController> staging;
    QString id;
    Attachment ready;
    // Shared between copies of this callable, so a copy made by the uploader still sees the last
    // reported value. It starts at -1, which lets 0 through: the reports 0, 0, 1, 1, 2 cause three
    // updates.
    std::shared_ptr<int> last;

    void operator()(int percent) const
    {
        if (!staging || percent == *last)
            return;
        *last = percent;
        // Built from the prepared attachment each time, so an update replaces the staged entry as
        // a whole and does not depend on its present state.
        staging->update(id, ready.copyWith({ .uploadProgress = percent, .uploadStatus = UploadStatus::uploading }));
    }
};

// Judged by the file name alone; the content is not read. An unknown extension gives Qt's default
// type, application/octet-stream.
QString mimeFor(const QString &path)
{
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

// A clipboard picture becomes a PNG under the temporary folder; copies older
// than a day are pruned first, so pastes do not pile up.
QString writePastedImage(const QImage &image)
{
    QDir dir(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    dir.mkpath(QStringLiteral("dunmir_paste"));
    dir.cd(QStringLiteral("dunmir_paste"));
    // A copy made 25 hours ago is removed, one made 23 hours ago stays. Both sides are full
    // date-times, so comparing a UTC value with a local one is correct.
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QFileInfo &old : dir.entryInfoList(QDir::Files))
        if (old.lastModified() < cutoff)
            QFile::remove(old.absoluteFilePath());
    // The time in milliseconds keeps the names of successive pastes apart, so a new paste does not
    // overwrite a file that is still being uploaded. An empty result means the picture could not
    // be written.
    const QString path = dir.filePath(QStringLiteral("pasted-image-%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
    return image.save(path, "PNG") ? path : QString();
}
const QString kImageFilter = QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.heic)");
const QString kDocumentFilter = QStringLiteral("Documents (*.pdf *.doc *.docx *.xls *.xlsx *.txt *.csv *.ppt *.pptx)");

// One choice of the attach sheet: a 48 px tile with its glyph, a title and a
// subtitle; the whole row takes the click.
class AttachOption : public QAbstractButton
{
public:
    AttachOption(const QString &title, const QString &subtitle, QChar glyph, QWidget *parent)
        : QAbstractButton(parent)
        , m_subtitle(subtitle)
        , m_glyph(glyph)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        if (underMouse())
            p.fillRect(rect(), AppTheme::subtleOverlay(0.04));
        // Inset by half a pixel on each side, which keeps the tile's edge inside the 48 px row.
        const QRectF tile(0.5, 0.5, 47, 47);
        paintFilledRoundedRect(p, tile, AppTheme::withOpacity(AppTheme::primary(), 0.1), 12);
        QFont glyph = AppTheme::textStyle(TextRole::BodyLarge).font();
        glyph.setPixelSize(20);
        p.setFont(glyph);
        p.setPen(AppTheme::primary());
        p.drawText(tile, Qt::AlignCenter, QString(m_glyph));
        QFont title = AppTheme::textStyle(TextRole::BodyLarge).font();
        title.setWeight(QFont::DemiBold);
        p.setFont(title);
        p.setPen(AppTheme::txtPrimary());
        // The text starts at 60, the 48 px tile plus a gap of 12. The title is centred in rows 2
        // to 26 and the subtitle in 24 to 46, so the two lines sit close together.
        p.drawText(QRectF(60, 2, width() - 60, 24), Qt::AlignLeft | Qt::AlignVCenter, text());
        p.setFont(AppTheme::textStyle(TextRole::BodySmall).font());
        p.setPen(AppTheme::txtSecondary());
        p.drawText(QRectF(60, 24, width() - 60, 22), Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
    }

private:
    QString m_subtitle;
    QChar m_glyph;
};

// "All Photos" and the three choices; a choice closes the sheet with it.
QWidget *attachSheetContent()
{
    auto [content, column] = kit::columnBox(QStringLiteral("attachSheet"), { 0, 0, 0, 0 }, 12);
    auto *all = new QLabel(QStringLiteral("All Photos"), content);
    all->setTextFormat(Qt::PlainText);
    all->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtSecondary().name(QColor::HexArgb)));
    column->addWidget(all);
    struct Row
    {
        InputBar::SheetChoice choice;
        const char *name;
        const char *title;
        const char *subtitle;
        char16_t glyph;
    };
    const Row rows[] = {
        { InputBar::SheetChoice::Library, "attachChooseLibrary", "Choose from library", "Select photos or videos",
            u'\u25A3' },
        { InputBar::SheetChoice::Photo, "attachTakePhoto", "Take photo", "Capture a new photo", u'\u25C9' },
        { InputBar::SheetChoice::Document, "attachChooseDocument", "Choose document", "PDF, Word, Excel, etc.",
            u'\u25A4' },
    };
    for (const Row &row : rows) {
        auto *option = new AttachOption(
            QString::fromLatin1(row.title), QString::fromLatin1(row.subtitle), QChar(row.glyph), content);
        option->setObjectName(QString::fromLatin1(row.name));
        // The choice travels through the modal's result as an int, and attachFromSheet casts it
        // back to the enum.
        const int value = static_cast<int>(row.choice);
        // The content widget is the context object, so the connection ends with the sheet.
        QObject::connect(
            option, &QAbstractButton::clicked, content, [content = content, value] { closeModal(content, value); });
        column->addWidget(option);
    }
    return content;
}
} // namespace

// Takes over the field for the bar's lifetime: it becomes a child, gets this object as its event
// filter and is wired to refresh. What is set on it here has to be undone in releaseField, or a
// following bar would inherit it.
InputBar::InputBar(Style style, ComposerField *field, AttachmentStagingController *staging, DictationEngine *dictation,
    QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_field(field)
    , m_staging(staging)
    , m_engine(dictation)
{
    setObjectName(style == Style::Desktop ? QStringLiteral("desktopInputBar") : QStringLiteral("homeStyleInputBar"));
    const bool desktop = style == Style::Desktop;
    auto *column = new QVBoxLayout(this);
    column->setSpacing(desktop ? 4 : 8);
    m_tiles = new AttachmentTileStrip(staging, desktop ? 56 : 72, this);
    column->addWidget(m_tiles);
    field->setParent(this);
    field->setHeightRange(44, desktop ? 150 : 120);
    // The filter sees key presses before the field does, which is how Enter and Ctrl+V are taken
    // over in eventFilter.
    field->installEventFilter(this);
    field->setContextMenuPolicy(desktop ? Qt::DefaultContextMenu : Qt::CustomContextMenu);
    if (!desktop)
        connect(field, &QWidget::customContextMenuRequested, this, &InputBar::showHomeContextMenu);
    // Qt hides a widget when its parent changes, so the field has to be shown again.
    field->show();
    column->addWidget(field);
    m_waveform = new VoiceDictationWaveform(desktop ? 28 : 24, this);
    m_waveform->hide();
    column->addWidget(m_waveform);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_attach = new QToolButton(this);
    m_attach->setObjectName(QStringLiteral("composerAttachButton"));
    m_attach->setText(QStringLiteral("+"));
    m_attach->setAutoRaise(true);
    m_attach->setFixedSize(32, 32);
    QFont plus = AppTheme::textStyle(TextRole::BodyLarge).font();
    plus.setPixelSize(24);
    plus.setWeight(QFont::Light);
    m_attach->setFont(plus);
    m_attach->setCursor(Qt::PointingHandCursor);
    // The wide style offers a menu only when the page supplies a library pick and otherwise opens
    // the file dialog directly; the narrow style opens the sheet in either case.
    connect(m_attach, &QToolButton::clicked, this, [this] {
        if (m_props.onPickFromLibrary && m_style == Style::Desktop) {
            // The library pick is the page's own sheet; the file dialog is ours.
            enum class Attach { Upload, Library };
            showElegantPopup<Attach>(m_attach,
                { { .value = Attach::Upload, .label = QStringLiteral("Upload a new file") },
                    { .value = Attach::Library, .label = QStringLiteral("Pick from your library") } },
                [this](const Attach &choice) {
                    // The handler is tested again because the props may have been replaced while
                    // the menu was open.
                    if (choice == Attach::Upload)
                        detachTask(attachFromPicker(), this, "composer attach");
                    else if (m_props.onPickFromLibrary)
                        m_props.onPickFromLibrary();
                },
                { .menuWidth = 220 });
            return;
        }
        if (m_style == Style::HomeStyle)
            detachTask(attachFromSheet(), this, "composer attach sheet");
        else
            detachTask(attachFromPicker(), this, "composer attach");
    });
    row->addWidget(m_attach);
    row->addStretch(1);
    m_action = new ComposerActionButton(desktop ? QSize(44, 32) : QSize(44, 44), this);
    connect(m_action, &QAbstractButton::clicked, this, &InputBar::tapAction);
    row->addWidget(m_action);
    column->addLayout(row);

    m_disclaimer = new QLabel(this);
    m_disclaimer->setObjectName(QStringLiteral("composerBarDisclaimer"));
    m_disclaimer->setTextFormat(Qt::PlainText);
    m_disclaimer->setAlignment(Qt::AlignCenter);
    m_disclaimer->setWordWrap(true);
    m_disclaimer->hide();
    column->addWidget(m_disclaimer);

    // Without an engine there is no controller; m_dictation stays null, so the code below tests it
    // and reports the state as Idle.
    if (m_engine) {
        m_dictation = new VoiceDictationController(field, m_engine, this);
        connect(m_dictation, &VoiceDictationController::changed, this, &InputBar::onDictationChanged);
    }
    // Each change counts, also one made by code such as a cleared field or a restored draft. The
    // refresh lets the button move between microphone and send while the user types.
    connect(field, &QPlainTextEdit::textChanged, this, [this] {
        refresh();
        if (m_props.onUserStartedTyping)
            m_props.onUserStartedTyping();
    });
    if (staging)
        connect(staging, &AttachmentStagingController::changed, this, &InputBar::refresh);
    // Gives the button and the waveform a state that fits the default props, before the first
    // setProps call.
    refresh();
}

InputBar::~InputBar()
{
    // Must happen before the QWidget destructor runs, which deletes the children and would take
    // the field with them.
    releaseField();
}

ComposerField *InputBar::field() const
{
    return m_field.data();
}

// Undoes the constructor's hold on the field and returns it hidden and without a parent; whoever
// takes it has to give it a new place. A second call, or one after the field was destroyed,
// returns null.
ComposerField *InputBar::releaseField()
{
    ComposerField *field = m_field.data();
    if (!field)
        return nullptr;
    field->removeEventFilter(this);
    disconnect(field, nullptr, this, nullptr);
    field->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Hidden before it loses its parent, because a visible widget without one would be a window of
    // its own.
    field->hide();
    field->setParent(nullptr);
    m_field = nullptr;
    return field;
}

void InputBar::setProps(InputBarProps props)
{
    m_props = std::move(props);
    const bool desktop = m_style == Style::Desktop;
    // The narrow style ignores the padding from the props: with a padding of 8 the wide bar gets
    // side margins of 8 + 12 = 20, the narrow one 20 + 12 = 32.
    const int side = desktop ? m_props.horizontalPadding : 20;
    // In the wide style the card is painted from 12.5 px below the top edge, so a top margin of 22
    // leaves about 10 px inside the card. The margins and the offsets in paintEvent have to change
    // together.
    layout()->setContentsMargins(side + 12, desktop ? 22 : 14, side + 12, desktop ? 10 : 14);
    if (m_field) {
        if (m_field->placeholderText() != m_props.hint)
            m_field->setPlaceholderText(m_props.hint);
        // Read-only instead of disabled, so text in a switched-off bar can still be selected and
        // copied.
        m_field->setReadOnly(!m_props.enabled);
    }
    m_attach->setVisible(m_props.showAttachButton);
    m_attach->setEnabled(m_props.enabled);
    m_attach->setToolTip(
        m_props.onPickFromLibrary ? QStringLiteral("Attach a document") : QStringLiteral("Upload a new file"));
    const bool disclaimer = !desktop && m_props.showDisclaimer && !m_props.disclaimer.isEmpty();
    m_disclaimer->setText(m_props.disclaimer);
    m_disclaimer->setFont(AppTheme::textStyle(TextRole::BodySmall).withSize(11).font());
    m_disclaimer->setVisible(disclaimer);
    applyThemeColours();
    refresh();
    // The card's border depends on the mode, which no child widget shows, so the bar asks for its
    // own repaint.
    update();
}

void InputBar::applyThemeColours()
{
    if (m_field)
        m_field->setSurfaceColor(AppTheme::bgCard());
    // The names carry the alpha channel. Without it the hover overlay, a colour of low opacity,
    // would be written to the sheet as a solid one.
    m_attach->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; border-radius: 16px; }"
                       "QToolButton:hover { background: %2; }")
            .arg(AppTheme::txtSecondary().name(QColor::HexArgb), AppTheme::subtleOverlay(0.06).name(QColor::HexArgb)));
    m_disclaimer->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtTertiary().name(QColor::HexArgb)));
}

// The null checks cover a palette event that arrives before the constructor has made the button
// and the disclaimer.
void InputBar::changeEvent(QEvent *event)
{
    // The theme's own palette change, after the re-polish: the sheets made
    // from the last theme's colours are made again from the new one's.
    if (event->type() == QEvent::PaletteChange && m_attach && m_disclaimer)
        applyThemeColours();
    QWidget::changeEvent(event);
}

// Text made of spaces does not count, while a staged file counts in any state. A file that failed
// to upload therefore keeps the send button up, and trySend then tells the user what blocks it.
bool InputBar::hasContent() const
{
    const bool text = m_field && !m_field->toPlainText().trimmed().isEmpty();
    return text || (m_staging && !m_staging->attachments().isEmpty());
}

// One snapshot of everything the button depends on. An input added here has to be handled in
// actionFor, and refresh must run when it changes.
InputBar::ActionInputs InputBar::currentInputs() const
{
    ActionInputs in;
    in.streaming = m_props.isStreaming;
    in.sending = m_props.isSending;
    in.uploads = m_staging && m_staging->hasActiveUploads();
    in.dictation = m_dictation ? m_dictation->state() : DictationEngine::State::Idle;
    in.enabled = m_props.enabled;
    in.content = hasContent();
    return in;
}

// Depends only on its arguments. Tap, look, accent and tooltip are worked out separately, each
// with its own order of precedence, so what the button shows and what it does need not come from
// the same condition.
InputBar::Action InputBar::actionFor(Style style, const ActionInputs &in)
{
    using S = DictationEngine::State;
    // Idle and Error are left out, so after a failed dictation the button acts as if none were
    // running.
    const bool dictating = in.dictation == S::Connecting || in.dictation == S::Recording
        || in.dictation == S::Transcribing || in.dictation == S::Stopping;
    const bool ready = in.content && in.enabled && !in.sending && !in.uploads && !in.streaming;
    Action a {};
    // Streaming comes first, so a reply can be stopped whatever else goes on, and a running
    // dictation comes before sending, so a tap ends it even with text in the field. With text
    // present and an upload running, ready is false and content is true, which gives None.
    if (in.streaming)
        a.tap = Tap::Stop;
    else if (dictating)
        a.tap = Tap::ToggleDictation;
    else if (ready)
        a.tap = Tap::Send;
    else if (!in.enabled || in.content)
        a.tap = Tap::None;
    else
        a.tap = Tap::ToggleDictation;

    // A post or an upload outranks a dictation here: during an upload the button shows the upload
    // spinner even while a recording runs.
    if (in.streaming)
        a.look = Look::Stop;
    else if (in.sending)
        a.look = Look::SendingSpinner;
    else if (in.uploads)
        a.look = Look::UploadSpinner;
    else if (in.dictation == S::Connecting || in.dictation == S::Transcribing || in.dictation == S::Stopping)
        a.look = Look::DictationSpinner;
    else if (in.dictation == S::Recording)
        a.look = Look::StopDictation;
    else
        a.look = in.content ? Look::Send : Look::Mic;

    // An empty, enabled bar invites dictation, so its microphone is lit. A disabled bar or a
    // running upload turns that off.
    const bool idleMic = in.enabled && !in.content && !in.uploads;
    // The narrow bar keeps an active dictation grey unless another rule
    // lights it; the wide bar lights it.
    a.accent = in.streaming || ready || idleMic || (style == Style::Desktop && dictating);

    // The cases not listed keep an empty tooltip.
    if (in.streaming)
        a.tooltip = QStringLiteral("Stop");
    else if (in.uploads)
        a.tooltip = QStringLiteral("Waiting for uploads to complete...");
    else if (in.dictation == S::Recording)
        a.tooltip = QStringLiteral("Tap to stop dictating");
    return a;
}

// Brings the button and the visible parts in line with the current state. It runs on each text
// change, so parts are shown or hidden only when they differ from what is wanted.
void InputBar::refresh()
{
    const ActionInputs in = currentInputs();
    m_action->setAction(actionFor(m_style, in));
    const bool tiles = m_staging && !m_staging->attachments().isEmpty();
    // isVisibleTo asks whether the part would show if the bar did. isVisible would be false for
    // each part of a hidden bar and would lead to needless changes.
    if (m_tiles->isVisibleTo(this) != tiles)
        m_tiles->setVisible(tiles);
    const bool recording = in.dictation == DictationEngine::State::Recording;
    // Equal values mean the field is in the wrong state: shown while recording, or hidden while
    // not. The waveform takes its place for the length of a recording.
    if (m_field && m_field->isVisibleTo(this) == recording)
        m_field->setVisible(!recording);
    if (m_waveform->isVisibleTo(this) != recording)
        m_waveform->setVisible(recording);
}

void InputBar::onDictationChanged()
{
    refresh();
    if (m_engine && m_dictation && m_dictation->state() == DictationEngine::State::Recording)
        m_waveform->setLevels(m_engine->levels());
    // An engine failure is reported only by the bar whose controller owns the dictation, so
    // another bar on the same engine stays quiet.
    if (!m_engine || !m_dictation || !m_dictation->ownsDictation())
        return;
    if (m_engine->state() == DictationEngine::State::Error) {
        const QString error = m_engine->errorMessage();
        // The engine can signal several times while it stays in the error state, so each text is
        // shown once. It is remembered even when the bar is hidden and no toast appears. Leaving
        // the error state clears it, and the same failure in a later dictation is shown again.
        if (!error.isEmpty() && error != m_lastDictationError) {
            m_lastDictationError = error;
            if (isVisible())
                showError(this, error);
        }
    } else {
        m_lastDictationError.clear();
    }
}

void InputBar::tapAction()
{
    const Action action = actionFor(m_style, currentInputs());
    switch (action.tap) {
    case Tap::Stop:
        if (m_props.onStop)
            m_props.onStop();
        break;
    case Tap::ToggleDictation:
        if (m_dictation)
            m_dictation->toggle();
        break;
    case Tap::Send:
        trySend();
        break;
    case Tap::None:
        break;
    }
}

// The Enter key calls this directly without going through actionFor, so the conditions for a send
// are tested here again. False means that nothing was taken and the text and the files are still
// in place.
bool InputBar::trySend()
{
    if (!m_field)
        return false;
    const QString text = m_field->toPlainText().trimmed();
    // A streaming reply refuses a new turn; the action button is Stop then,
    // and Enter must not drop what was typed and staged.
    if (!hasContent() || m_props.isSending || m_props.isStreaming)
        return false;
    // A copy, so the list checked below is the same one that goes to the callback, even if staging
    // changes in between.
    const QList<Attachment> staged = m_staging ? m_staging->attachments() : QList<Attachment>();
    // A file still on its way has no url to send yet, so the whole send waits.
    if (m_staging && m_staging->hasActiveUploads())
        return false;
    const QString name = barName(m_style);
    // One failed file blocks the send: of three files with one in error nothing goes out and the
    // warning counts 1. The log lists each failure with its own message.
    QList<Attachment> failed;
    for (const Attachment &a : staged) {
        const bool uploaded = a.uploadStatus == UploadStatus::success && a.url.has_value();
        qDebug().noquote() << QStringLiteral("%1 Attachment \"%2\" status=%3, url=%4, isUploaded=%5")
                                  .arg(name, a.fileName, uploadStatusWord(a.uploadStatus), a.url.value_or(QString()),
                                      uploaded ? QStringLiteral("true") : QStringLiteral("false"));
        if (a.uploadStatus == UploadStatus::error)
            failed.append(a);
    }
    if (!failed.isEmpty()) {
        for (const Attachment &a : failed)
            qDebug().noquote() << QStringLiteral("%1   Failed: \"%2\" error=%3")
                                      .arg(name, a.fileName, a.errorMessage.value_or(QString()));
        showWarning(this, QStringLiteral("%1 file(s) failed to upload").arg(failed.size()),
            QStringLiteral("Remove them and try again."));
        return false;
    }
    // No staged files are passed as nullopt, not as an empty list. A missing callback is treated
    // like a refusal, and the input stays.
    if (!m_onSend || !m_onSend(text, staged.isEmpty() ? std::nullopt : std::optional(staged)))
        return false;
    // The callback runs the owner's code, which may have taken the field away, so the pointer is
    // tested again. Clearing a field that the owner has already emptied does no harm.
    if (m_field)
        m_field->clear();
    if (m_staging)
        m_staging->clear();
    return true;
}

// The path is taken by value because the coroutine goes on after its caller's string may be gone.
// Problems with the file itself end in a toast before anything is staged; later ones are recorded
// on the tile.
QCoro::Task<void> InputBar::addLocalFile(QString path)
{
    QPointer<InputBar> self(this);
    // Held apart from the bar, so an upload can finish and update its tile after this bar is gone.
    // After the first suspension self is needed only for the toast.
    QPointer<AttachmentStagingController> staging = m_staging;
    const QString name = barName(m_style);
    const QFileInfo info(path);
    // Only regular files: a pipe or a device would block the upload's read,
    // and a folder would be staged only to fail.
    if (!info.isFile() || !info.isReadable()) {
        qDebug().noquote() << QStringLiteral("%1 Error picking file: not a readable file").arg(name);
        showError(this, QStringLiteral("Failed to upload %1").arg(info.fileName()));
        co_return;
    }
    // The comparison is strict, so a file of exactly the maximum size is accepted.
    if (info.size() > FileUploadService::kMaxFileSize) {
        showWarning(this, QStringLiteral("File too large"), QStringLiteral("Max 25MB."));
        co_return;
    }
    if (!staging)
        co_return;
    // The id generated here ties everything together: progress, result and error all find the tile
    // by it, and a removed tile is recognised by its absence.
    const Attachment staged = Attachment::fromLocalFile({ info.fileName(),
        Attachment::generateId(QStringLiteral("local")), info.absoluteFilePath(), mimeFor(path), info.size() });
    staging->add(staged);
    qDebug().noquote() << QStringLiteral("%1 Added attachment \"%2\" path=%3, size=%4")
                              .arg(name, staged.fileName, info.absoluteFilePath())
                              .arg(info.size());
    const Attachment ready = co_await compressAttachmentIfImage(staged);
    if (!staging)
        co_return;
    const QString id = staged.id;
    // The user may remove the tile while the image is being compressed. Nothing is uploaded then,
    // and a compressed copy, if one was made, is released.
    if (!isStaged(staging, id)) {
        releaseCompressedCopy(staged, ready);
        co_return;
    }
    const UploadProgress progress { staging, id, ready, std::make_shared<int>(-1) };
    // From here on the staged entry is the prepared file, not the picked one, and its status makes
    // hasActiveUploads hold back a send.
    staging->update(id, ready.copyWith({ .uploadStatus = UploadStatus::uploading }));
    try {
        const Attachment uploaded = co_await FileUploadService::instance().uploadFile(ready, progress);
        qDebug().noquote() << QStringLiteral("%1 Upload complete: \"%2\" status=%3, url=%4")
                                  .arg(name, uploaded.fileName, uploadStatusWord(uploaded.uploadStatus),
                                      uploaded.url.value_or(QString()));
        if (staging)
            staging->update(id, uploaded);
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        qDebug().noquote() << QStringLiteral("%1 Upload FAILED: \"%2\" error=%3").arg(name, ready.fileName, text);
        // The error goes to the staging list whether or not the bar still exists, so trySend can
        // find it later. The toast needs a bar that is on screen.
        if (staging)
            staging->update(id, ready.copyWith({ .errorMessage = text, .uploadStatus = UploadStatus::error }));
        if (self && self->isVisible())
            showError(self, QStringLiteral("Failed to upload %1").arg(ready.fileName));
    }
    // After the upload, successful or not, the copy is released only if the tile is gone. A tile
    // that is still staged may refer to that copy.
    if (!isStaged(staging, id))
        releaseCompressedCopy(staged, ready);
}

// Tries local files first, then a picture, then plain text, and uses the first that yields
// something. The clipboard's data is read completely before the first co_await, because the
// pointer belongs to the clipboard and its content may change during a suspension.
QCoro::Task<void> InputBar::paste()
{
    QPointer<InputBar> self(this);
    if (!m_props.enabled)
        co_return;
    // With eight files staged under the limit of ten there is room for two; of five files on the
    // clipboard the first two are taken and the rest are left out without a message.
    const int room = kMaxFiles - static_cast<int>(m_staging ? m_staging->attachments().size() : 0);
    if (room <= 0) {
        showWarning(this, QStringLiteral("Maximum 10 files allowed"));
        // A full list stops files only; text on the clipboard is still inserted.
        pasteTextAtCursor();
        co_return;
    }
    // One read of the clipboard per paste: another program's big picture
    // can take seconds to arrive.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QStringList files;
    if (mime && mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            if (files.size() >= room)
                break;
            // Web links and folders are skipped. If nothing remains, the paste goes on to the
            // picture and the text, so a copied link arrives as text.
            if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
                files.append(url.toLocalFile());
        }
    }
    if (files.isEmpty() && mime && mime->hasImage()) {
        const QString png = writePastedImage(qvariant_cast<QImage>(mime->imageData()));
        if (png.isEmpty())
            qDebug().noquote()
                << QStringLiteral("%1 Clipboard read failed: could not write the image").arg(barName(m_style));
        else
            files.append(png);
    }
    if (files.isEmpty()) {
        pasteTextAtCursor();
        co_return;
    }
    // The files go one after another, each upload finishing before the next file is staged. The
    // rest are dropped when the bar is destroyed or hidden in between.
    for (const QString &file : files) {
        if (!self || !self->isVisible())
            co_return;
        co_await self->addLocalFile(file);
    }
}

// Replaces a selection, as insertText does. Edits through a cursor are not stopped by the
// read-only flag, so callers have to check enabled first, as paste does.
void InputBar::pasteTextAtCursor()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty() || !m_field)
        return;
    m_field->textCursor().insertText(text);
}

QCoro::Task<void> InputBar::attachFromPicker()
{
    QPointer<InputBar> self(this);
    if (!m_props.enabled)
        co_return;
    if (m_staging && m_staging->attachments().size() >= kMaxFiles) {
        showWarning(this, QStringLiteral("Maximum 10 files allowed"));
        co_return;
    }
    const QStringList files = co_await FilePicker::current().pick(this, QStringLiteral("All files (*)"));
    // One pick may take the list past ten; the count is checked only before.
    for (const QString &file : files) {
        if (!self)
            co_return;
        // Each file is uploaded before the next is staged. The bar may go away during any of these
        // waits, hence the check at the start of each round.
        co_await self->addLocalFile(file);
    }
}

QCoro::Task<void> InputBar::attachFromSheet()
{
    QPointer<InputBar> self(this);
    if (!m_props.enabled)
        co_return;
    ElegantSheetOptions options;
    options.title = BrandConfig::appName();
    // The sheet hides the floating composer while it is open; the bar stays
    // alive underneath, so the choice still finds it.
    QCoro::Task<std::optional<QVariant>> sheet = showElegantSheet(this, attachSheetContent(), options);
    const std::optional<QVariant> picked = co_await sheet;
    // A sheet closed without a choice gives no value or an invalid one. Without this test, toInt
    // would return 0 and pass for a real choice.
    if (!self || !picked || !picked->isValid())
        co_return;
    QCoro::Task<void> choice = self->attachChoice(static_cast<SheetChoice>(picked->toInt()));
    co_await choice;
}

QCoro::Task<void> InputBar::attachChoice(SheetChoice choice)
{
    QPointer<InputBar> self(this);
    // Counted before the picker opens and used again to trim the library pick: with seven staged
    // and five picked, mid(0, 3) keeps the first three.
    const int staged = static_cast<int>(m_staging ? m_staging->attachments().size() : 0);
    if (staged >= kMaxFiles) {
        showWarning(this, QStringLiteral("Maximum 10 files allowed"));
        co_return;
    }
    QStringList files;
    switch (choice) {
    case SheetChoice::Library: {
        QCoro::Task<QStringList> picking = FilePicker::current().pick(this, kImageFilter);
        files = co_await picking;
        // The library gives at most what still fits.
        files = files.mid(0, kMaxFiles - staged);
        break;
    }
    case SheetChoice::Document: {
        // One pick may take the list past ten; the count is checked only before.
        QCoro::Task<QStringList> picking = FilePicker::current().pick(this, kDocumentFilter);
        files = co_await picking;
        break;
    }
    case SheetChoice::Photo: {
        std::optional<QString> photo;
        try {
            QCoro::Task<std::optional<QString>> taking = PhotoTaker::current().take(this);
            photo = co_await taking;
        } catch (const std::exception &error) {
            const QString reason = QString::fromUtf8(error.what());
            qDebug().noquote() << QStringLiteral("[HomeStyleInputBar] Error taking photo: ") + reason;
            // The message of the exception is shown as it is. The camera may have been open for a
            // while, so the bar is checked before it serves as the toast's parent.
            if (self)
                showWarning(self, reason);
            co_return;
        }
        // No photo and no exception means that none was taken; the list stays empty and the loop
        // below does nothing.
        if (photo)
            files << *photo;
        break;
    }
    }
    for (const QString &file : files) {
        if (!self)
            co_return;
        QCoro::Task<void> adding = self->addLocalFile(file);
        co_await adding;
    }
}

void InputBar::showHomeContextMenu(const QPoint &pos)
{
    if (!m_field)
        return;
    // The caller owns the menu that Qt creates here. popup returns at once, so the menu is set to
    // delete itself when it closes.
    QMenu *menu = m_field->createStandardContextMenu(pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Paste image"), this, [this] {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        // Checked up front because paste would fall back to inserting text, which is not what this
        // entry promises.
        if (!mime || (!mime->hasImage() && !mime->hasUrls())) {
            showInfo(this, QStringLiteral("No image in the clipboard"));
            return;
        }
        detachTask(paste(), this, "composer paste image");
    });
    menu->popup(m_field->mapToGlobal(pos));
}

// Returning true keeps the key from the field; returning false lets the field handle it as usual.
bool InputBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Repeats of a held key go to the field, so holding Enter or Ctrl+V starts one send or one
        // file paste and not a series.
        if (key->isAutoRepeat())
            return false;
        // In the wide style Enter sends and Shift+Enter makes a new line; in the narrow style both
        // reach the field. The key is consumed even when trySend refuses, so a refused send does
        // not leave a line break in the text.
        if (m_style == Style::Desktop && key->key() == Qt::Key_Return && !(key->modifiers() & Qt::ShiftModifier)) {
            trySend();
            return true;
        }
        // The modifiers must match exactly, so Ctrl+Shift+V is left to the field. Consuming the
        // key matters because the field would otherwise insert the clipboard's text as well.
        if (key->key() == Qt::Key_V && key->modifiers() == Qt::ControlModifier) {
            detachTask(paste(), this, "composer paste");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InputBar::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const bool desktop = m_style == Style::Desktop;
    const int side = desktop ? m_props.horizontalPadding : 0;
    // The half pixels centre the thin border on whole pixels. The narrow card runs 20 px past the
    // bottom of the widget, so its lower edge falls outside and is not seen.
    const QRectF card = desktop ? QRectF(rect()).adjusted(side + 0.5, 12.5, -side - 0.5, -4.5)
                                : QRectF(rect()).adjusted(0.5, 0.5, -0.5, 20);
    const qreal radius = desktop ? 16 : 24;
    // In the narrow style the card ends 4 px above a visible disclaimer: with the label's top at
    // 100 the edge lies at 96. In a bar 200 high without a disclaimer it lies at 220, below the
    // widget.
    const qreal bottom = m_disclaimer->isVisible() ? m_disclaimer->geometry().top() - 4 : card.bottom();
    // The narrow shape is made one radius taller than needed, which moves its lower rounded
    // corners below the cut. With the edge at 220 and a radius of 24 it reaches 244, and removing
    // all from 220 down leaves a straight lower edge with only the top corners round.
    const QRectF shape = desktop ? card : QRectF(card.left(), card.top(), card.width(), bottom - card.top() + radius);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    if (!desktop) {
        QPainterPath cut;
        // A little wider and taller than the part to remove, so no sliver of the outline is left
        // at the sides or below.
        cut.addRect(QRectF(card.left() - 1, bottom, card.width() + 2, radius + 2));
        path = path.subtracted(cut);
    }
    // The shadow is the same shape moved down by 2 px at low opacity. It has to be painted before
    // the card, which covers all but its lower rim.
    if (!AppTheme::isDark()) {
        p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 14));
    }
    p.fillPath(path, AppTheme::bgCard());
    // The border is the one sign of the mode drawn here: stronger and in the primary colour for
    // You, a faint hairline for the others.
    const bool you = m_props.mode == ComposerMode::You;
    p.setPen(you ? QPen(AppTheme::withOpacity(AppTheme::primary(), 0.3), 1)
                 : QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.2), 0.5));
    p.drawPath(path);
}
