/*
 * Builds the video editor: a preview stage above a scrolling tray of trim, transform, speed, size,
 * audio and build controls. The artifact holds the edit state; controls write to it, and its
 * `changed` signal brings `refresh`, which copies the state back into the widgets. Sliders are set
 * with their signals blocked on that way back, so showing a value doesn't count as an edit. The
 * artifact is held by a guarded pointer and may vanish before the view, hence the null tests in
 * the handlers.
 */
#include "widgets/artifact_panel/video/video_editor_view.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/video/editable_video_artifact.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "utils/detached_task.h"
#include "widgets/artifact_panel/video/video_edit_geometry.h"
#include "widgets/artifact_panel/video/video_trim_crop.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QTransform>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

QLabel *videoEditorLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void tintLabel(QLabel *label, const QColor &color, int points = 14, bool bold = false)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSizeF(points * 0.75);
    font.setBold(bold);
    label->setFont(font);
}

QString percent(double value)
{
    return QString::number(std::lround(value * 100)) + QLatin1Char('%');
}

// The preview: the player's frame turned and mirrored as the build will be,
// and the crop overlay over it in crop mode.
class VideoStageCanvas : public QWidget
{
public:
    VideoStageCanvas(EditableVideoArtifact *artifact, QWidget *parent)
        : QWidget(parent)
        , m_artifact(artifact)
        , m_spinner(new CircularLoader(this, 20, 2, AppTheme::accent()))
        , m_overlay(new VideoCropOverlay(
              QRectF(0, 0, 1, 1),
              [artifact](const QRectF &fractions) {
                  if (artifact)
                      artifact->setCrop(fractions);
              },
              this))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Brings the spinner and the crop overlay in line with the artifact and the current size. It
    // runs on each resize as well as on each view refresh, because both children are placed by
    // hand and not by a layout.
    void refresh()
    {
        const bool loading = m_artifact && !m_artifact->isPlayerReady() && !m_artifact->hasPlayerFailed();
        m_spinner->setVisible(loading);
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
        // Crop mode alone isn't enough: until the player is ready there is no picture to lay the
        // overlay on.
        const bool cropping = m_artifact && m_artifact->isCropping() && m_artifact->isPlayerReady();
        m_overlay->setVisible(cropping);
        if (m_artifact) {
            const VideoEditParams &p = m_artifact->params();
            m_overlay->setFractions(QRectF(QPointF(p.cropLeft, p.cropTop), QPointF(p.cropRight, p.cropBottom)));
        }
        // The overlay covers just the picture, not the whole stage, so that its fractions are
        // fractions of the picture the user sees.
        m_overlay->setGeometry(pictureBox().toAlignedRect());
        update();
    }

protected:
    void resizeEvent(QResizeEvent *) override { refresh(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::documentCanvas());
        if (!m_artifact)
            return;
        if (m_artifact->hasPlayerFailed()) {
            painter.setPen(AppTheme::txtSecondary());
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Couldn't play this video"));
            return;
        }
        if (!m_artifact->isPlayerReady())
            return;
        const QImage frame = m_artifact->player()->currentFrame();
        if (frame.isNull())
            return;
        const VideoEditParams &p = m_artifact->params();
        // Brings any turn count into 0 to 3, negative ones too: -1 gives (-1 + 4) % 4 = 3, one
        // turn left being three turns right.
        const int turns = ((p.quarterTurns % 4) + 4) % 4;
        QTransform transform;
        // QTransform applies the call made last first, so the frame is mirrored along its own axes
        // and then turned. Swapping the two calls would change the picture for odd turns with a
        // single flip. `transformed` drops any offset, so a negative scale doesn't push the image
        // out of view.
        transform.rotate(90.0 * turns);
        transform.scale(p.flipH ? -1 : 1, p.flipV ? -1 : 1);
        const QImage shown = frame.transformed(transform, Qt::SmoothTransformation);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureBox(), shown);
    }

private:
    // The turned picture's box, centred with 16 px all round.
    QRectF pictureBox() const
    {
        // On a 432 x 232 stage the free area is 400 x 200. A 1920 x 1080 picture with one quarter
        // turn counts as 1080 x 1920 and is fitted to 112.5 x 200, centred. An unknown picture
        // size is treated as a square, so the scaling still has a ratio to keep. Both painting and
        // the overlay's placement use this box, which keeps them aligned.
        const QRectF area = QRectF(rect()).adjusted(16, 16, -16, -16);
        if (!m_artifact || !m_artifact->player() || area.isEmpty())
            return area;
        QSizeF picture = m_artifact->player()->pictureSize();
        if (picture.isEmpty())
            picture = QSizeF(1, 1);
        if (((m_artifact->params().quarterTurns % 4) + 4) % 2 == 1)
            picture.transpose();
        const QSizeF fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
        return QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }

    QPointer<EditableVideoArtifact> m_artifact;
    CircularLoader *m_spinner;
    VideoCropOverlay *m_overlay;
};

// One slider row: label, slider, value text and an optional remove button.
struct VideoSliderRow
{
    QWidget *row;
    QSlider *slider;
    QLabel *value;
};

// QSlider holds integers, so values travel as hundredths: a range of 0.5 to 2.0 becomes 50 to 200,
// and position 125 is reported as 1.25. The value text stays empty here and is the caller's to
// fill. Without `onRemove` the row has no remove button.
VideoSliderRow videoSliderRow(const QString &label, double minimum, double maximum, QWidget *parent,
    std::function<void(double)> onChange, std::function<void()> onRemove = {})
{
    auto *row = new QWidget(parent);
    auto *line = kit::rowLayout(row, { 0, 0, 0, 0 });
    auto *name = videoEditorLabel(label, row);
    name->setFixedWidth(72);
    name->setToolTip(label);
    tintLabel(name, AppTheme::txtPrimary(), 13);
    // Shortened only after `tintLabel` has set the font, because the elision is measured with the
    // label's own metrics; the tooltip keeps the full text.
    name->setText(name->fontMetrics().elidedText(label, Qt::ElideRight, 72));
    auto *slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(static_cast<int>(std::lround(minimum * 100)), static_cast<int>(std::lround(maximum * 100)));
    slider->setAccessibleName(label);
    auto *value = videoEditorLabel(QString(), row);
    value->setFixedWidth(46);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tintLabel(value, AppTheme::txtSecondary(), 13);
    QObject::connect(slider, &QSlider::valueChanged, row, [onChange](int v) { onChange(v / 100.0); });
    line->addWidget(name);
    line->addWidget(slider, 1);
    line->addWidget(value);
    if (onRemove) {
        auto *remove = new TextActionButton(QStringLiteral("Remove"), onRemove, row);
        remove->setToolTip(QStringLiteral("Remove"));
        line->addWidget(remove);
    }
    return { row, slider, value };
}

// Shows a value without emitting valueChanged. Otherwise a refresh would write the rounded value
// back to the artifact: 0.333 would sit at 33 and return as 0.33.
void setSliderQuietly(QSlider *slider, double value)
{
    const QSignalBlocker blocker(slider);
    slider->setValue(static_cast<int>(std::lround(value * 100)));
}

QFrame *videoDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppTheme::bdrLight());
    line->setPalette(palette);
    return line;
}

} // namespace

// Creates the widgets once; later changes only show, hide or refill them, apart from the music
// rows. Texts, visibility and several button actions are left blank here, since the closing
// `refresh` supplies them.
VideoEditorView::VideoEditorView(EditableVideoArtifact *artifact, QWidget *parent)
    : QWidget(parent)
    , m_artifact(artifact)
{
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    m_stage = new VideoStageCanvas(artifact, this);
    column->addWidget(m_stage, 1);

    auto *tray = new QScrollArea(this);
    tray->setWidgetResizable(true);
    tray->setFrameShape(QFrame::NoFrame);
    tray->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(tray);
    content->setAutoFillBackground(true);
    QPalette trayPalette = content->palette();
    trayPalette.setColor(QPalette::Window, AppTheme::bgCard());
    content->setPalette(trayPalette);
    tray->setWidget(content);
    column->addWidget(tray, 1);
    auto *inner = kit::columnLayout(content, { 16, 8, 16, 16 }, 6);

    // Crop mode's single row.
    m_cropRow = new QWidget(content);
    auto *cropLine = kit::rowLayout(m_cropRow, { 0, 0, 0, 0 });
    auto *hint = videoEditorLabel(QStringLiteral("Drag to choose what to keep"), m_cropRow);
    tintLabel(hint, AppTheme::txtPrimary());
    cropLine->addWidget(hint, 1);
    auto *clear = new TextActionButton(
        QStringLiteral("Clear"),
        [this] {
            if (!m_artifact)
                return;
            // Drops the crop and also leaves crop mode, whereas the Done button beside it only
            // leaves the mode: the chosen crop has its own way to the artifact, through the stage
            // overlay's callback.
            m_artifact->update(m_artifact->params().withoutCrop());
            m_artifact->setCropping(false);
        },
        m_cropRow);
    clear->setObjectName(QStringLiteral("Clear"));
    cropLine->addWidget(clear);
    cropLine->addSpacing(8);
    auto *cropDone = new PrimaryButton(
        QStringLiteral("Done"),
        [this] {
            if (m_artifact)
                m_artifact->setCropping(false);
        },
        m_cropRow);
    cropDone->setObjectName(QStringLiteral("Crop done"));
    cropLine->addWidget(cropDone);
    inner->addWidget(m_cropRow);

    m_controls = new QWidget(content);
    auto *controls = kit::columnLayout(m_controls, { 0, 0, 0, 0 }, 6);
    inner->addWidget(m_controls);
    inner->addStretch(1);

    m_trim = new VideoTrimBar(artifact, m_controls);
    controls->addWidget(m_trim);

    auto *clockRow = new QHBoxLayout();
    m_pause = new TextActionButton(
        QStringLiteral("Pause"),
        [this] {
            if (m_artifact && m_artifact->player())
                m_artifact->player()->pause();
        },
        m_controls);
    m_pause->setToolTip(QStringLiteral("Pause"));
    clockRow->addWidget(m_pause);
    m_play = new TextActionButton(
        QStringLiteral("Play"),
        [this] {
            if (!m_artifact || !m_artifact->player() || !m_artifact->isPlayerReady())
                return;
            VideoPreviewPlayer *player = m_artifact->player();
            const VideoEditParams &p = m_artifact->params();
            // Playback starts again from the trim start when the position lies outside the kept
            // range; the end itself counts as outside. With a trim of 2000 to 8000, pressing Play
            // at 8000 seeks to 2000, while at 5000 it goes on from there. The seek has to come
            // before `play`.
            const qint64 position = player->positionMs();
            if (position < p.trimStartMs || position >= p.effectiveTrimEndMs(m_artifact->sourceInfo().durationMs))
                player->seek(p.trimStartMs);
            player->play();
        },
        m_controls);
    clockRow->addWidget(m_play);
    m_clock = videoEditorLabel(QString(), m_controls);
    tintLabel(m_clock, AppTheme::txtPrimary());
    clockRow->addWidget(m_clock);
    clockRow->addStretch(1);
    // Reset, Done, Add music and Build video are created without an action, because theirs depends
    // on the render phase; `refresh` assigns it.
    m_reset = new TextActionButton(QStringLiteral("Reset"), {}, m_controls);
    clockRow->addWidget(m_reset);
    m_done = new PrimaryButton(QStringLiteral("Done"), {}, m_controls);
    clockRow->addWidget(m_done);
    controls->addLayout(clockRow);
    controls->addSpacing(8);
    controls->addWidget(videoDivider(m_controls));
    controls->addSpacing(8);

    auto *tools = new QHBoxLayout();
    tools->setSpacing(2);
    // The label doubles as the object name by which `control` finds the button. The order of these
    // calls matters too: `refresh` matches its list of highlight flags to `m_tools` by index, so a
    // tool inserted in the middle needs a flag at the same place.
    const auto tool = [&](const QString &label, std::function<void()> action) {
        auto *button = new TextActionButton(label, std::move(action), m_controls);
        button->setToolTip(label);
        button->setObjectName(label);
        button->setPadding(QMargins(6, 4, 6, 4));
        button->setFontPx(12, 600);
        tools->addWidget(button);
        m_tools << button;
    };
    tool(QStringLiteral("Crop"), [this] {
        if (m_artifact)
            m_artifact->setCropping(true);
    });
    tool(QStringLiteral("Rotate left"), [this] {
        if (m_artifact)
            m_artifact->rotate(false);
    });
    tool(QStringLiteral("Rotate right"), [this] {
        if (m_artifact)
            m_artifact->rotate(true);
    });
    tool(QStringLiteral("Flip horizontally"), [this] {
        if (m_artifact)
            m_artifact->toggleFlipH();
    });
    tool(QStringLiteral("Flip vertically"), [this] {
        if (m_artifact)
            m_artifact->toggleFlipV();
    });
    tools->addStretch(1);
    controls->addLayout(tools);

    // The slider callbacks write only to the artifact. The number beside the slider is not touched
    // here; it follows when `refresh` runs.
    const VideoSliderRow speed = videoSliderRow(QStringLiteral("Speed"), 0.5, 2.0, m_controls, [this](double v) {
        if (m_artifact)
            m_artifact->setSpeed(v);
    });
    m_speed = speed.slider;
    m_speedText = speed.value;
    controls->addWidget(speed.row);
    const VideoSliderRow size = videoSliderRow(QStringLiteral("Size"), 0.1, 1.0, m_controls, [this](double v) {
        if (!m_artifact)
            return;
        // Works on a copy of the current parameters and hands the whole set back, so the other
        // edits survive a change of size.
        VideoEditParams next = m_artifact->params();
        next.scale = v;
        m_artifact->update(next);
    });
    m_size = size.slider;
    m_sizeText = size.value;
    controls->addWidget(size.row);
    controls->addSpacing(8);
    controls->addWidget(videoDivider(m_controls));
    controls->addSpacing(8);

    auto *audioRow = new QHBoxLayout();
    auto *audio = videoEditorLabel(QStringLiteral("Audio"), m_controls);
    tintLabel(audio, AppTheme::txtPrimary(), 12, true);
    audioRow->addWidget(audio);
    audioRow->addStretch(1);
    m_addMusic = new TextActionButton(QStringLiteral("Add music"), {}, m_controls);
    audioRow->addWidget(m_addMusic);
    controls->addLayout(audioRow);
    const VideoSliderRow original = videoSliderRow(QStringLiteral("Original"), 0.0, 2.0, m_controls, [this](double v) {
        if (m_artifact)
            m_artifact->setOriginalVolume(v);
    });
    m_originalRow = original.row;
    m_original = original.slider;
    m_originalText = original.value;
    controls->addWidget(m_originalRow);
    m_noSound = videoEditorLabel(QStringLiteral("This video has no sound of its own."), m_controls);
    tintLabel(m_noSound, AppTheme::txtTertiary());
    controls->addWidget(m_noSound);
    // Holds nothing but music rows, one for each track in track order; `rebuildMusic` depends on
    // that when it pairs them by index.
    m_musicColumn = new QVBoxLayout();
    controls->addLayout(m_musicColumn);
    controls->addSpacing(12);

    auto *exportRow = new QHBoxLayout();
    auto *exportColumn = new QVBoxLayout();
    m_exportText = videoEditorLabel(QString(), m_controls);
    m_exportText->setWordWrap(true);
    exportColumn->addWidget(m_exportText);
    m_progressBar = new QWidget(m_controls);
    m_progressBar->setFixedHeight(3);
    exportColumn->addWidget(m_progressBar);
    exportRow->addLayout(exportColumn, 1);
    m_cancel = new TextActionButton(
        QStringLiteral("Cancel"),
        [this] {
            if (m_artifact)
                m_artifact->cancelExport();
        },
        m_controls);
    exportRow->addWidget(m_cancel);
    m_exportButton = new PrimaryButton(QStringLiteral("Build video"), {}, m_controls);
    exportRow->addWidget(m_exportButton);
    controls->addLayout(exportRow);

    // Connected with this view as the receiver, so Qt drops the connection when either side is
    // destroyed. The first `refresh` must stay last, as it uses the widgets created above.
    if (artifact)
        connect(artifact, &Artifact::changed, this, &VideoEditorView::refresh);
    refresh();
}

void VideoEditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    static_cast<VideoStageCanvas *>(m_stage)->refresh();
}

// Looks up a control by its label: the tools first, then the named members, then any child with
// that object name, which is how the crop row's "Clear" and "Crop done" are reached. "Done"
// therefore means the tray's button, and "Original" gives the whole row, not its slider. An
// unknown label gives null.
QWidget *VideoEditorView::control(const QString &label) const
{
    for (TextActionButton *button : m_tools) {
        if (button->objectName() == label)
            return button;
    }
    const std::pair<QLatin1String, QWidget *> named[] = { { QLatin1String("Reset"), m_reset },
        { QLatin1String("Done"), m_done }, { QLatin1String("Add music"), m_addMusic },
        { QLatin1String("Build video"), m_exportButton }, { QLatin1String("Cancel"), m_cancel },
        { QLatin1String("Play"), m_play }, { QLatin1String("Speed"), m_speed }, { QLatin1String("Size"), m_size },
        { QLatin1String("Original"), m_originalRow }, { QLatin1String("Trim"), m_trim } };
    for (const auto &[name, widget] : named) {
        if (label == name)
            return widget;
    }
    return findChild<QWidget *>(label);
}

QString VideoEditorView::exportText() const
{
    return m_exportText->text();
}

QString VideoEditorView::clockText() const
{
    return m_clock->text();
}

void VideoEditorView::rebuildMusic()
{
    QStringList ids;
    for (const VideoAudioTrack &track : m_artifact->params().musicTracks)
        ids << track.id;
    // With the same tracks in the same order, only volumes and texts are updated and the rows
    // stay. Rebuilding each time would destroy the slider under the user's hand, since dragging it
    // changes the artifact and can lead straight back here.
    if (ids == m_musicIds) {
        for (int i = 0; i < m_musicColumn->count(); ++i) {
            auto *row = m_musicColumn->itemAt(i)->widget();
            const double volume = m_artifact->params().musicTracks.at(i).volume;
            setSliderQuietly(row->findChild<QSlider *>(), volume);
            // The last label in the row has to be the value text; the track name comes before it.
            // A label added to the row after the value would break this.
            row->findChildren<QLabel *>().last()->setText(percent(volume));
        }
        return;
    }
    m_musicIds = ids;
    RetiredWidgets::clearLayout(m_musicColumn);
    for (const VideoAudioTrack &track : m_artifact->params().musicTracks) {
        // The callbacks keep their own copy of the id and name the track by it, not by its index
        // or a reference into the list, which may change before they are called.
        const QString id = track.id;
        const VideoSliderRow row = videoSliderRow(
            track.name, 0.0, 2.0, m_controls,
            [this, id](double v) {
                if (m_artifact)
                    m_artifact->setMusicVolume(id, v);
            },
            [this, id] {
                if (m_artifact)
                    m_artifact->removeMusicTrack(id);
            });
        setSliderQuietly(row.slider, track.volume);
        row.value->setText(percent(track.volume));
        m_musicColumn->addWidget(row.row);
    }
}

// Copies the artifact's state into the widgets, never the other way. It can run often, during
// drags and while a build reports progress, so it must not trigger edits itself.
void VideoEditorView::refresh()
{
    if (!m_artifact)
        return;
    static_cast<VideoStageCanvas *>(m_stage)->refresh();
    const VideoEditParams &p = m_artifact->params();
    const VideoSourceInfo &info = m_artifact->sourceInfo();
    const bool rendering = m_artifact->renderPhase() == VideoRenderPhase::Rendering;
    m_cropRow->setVisible(m_artifact->isCropping());
    m_controls->setVisible(!m_artifact->isCropping());

    // A trim from 5000 to 65000 reads "00:05 – 01:05", followed by the output length in brackets,
    // which the parameters work out separately from the two trim points.
    m_clock->setText(videoClock(p.trimStartMs) + QStringLiteral(" – ")
        + videoClock(p.effectiveTrimEndMs(info.durationMs)) + QStringLiteral("   (")
        + videoClock(p.outputDurationMs(info.durationMs)) + QStringLiteral(" final)"));
    const bool playing = m_artifact->player() && m_artifact->player()->isPlaying();
    m_play->setVisible(!playing);
    m_pause->setVisible(playing);
    m_reset->setVisible(!p.isIdentity(info.durationMs));
    // While a build is running, these buttons get an empty function in place of their action. The
    // handlers are set again on each refresh, so they return once the phase changes.
    m_reset->setOnPressed(rendering ? std::function<void()>() : [this] {
        if (m_artifact)
            m_artifact->resetAll();
    });
    m_done->setOnPressed(rendering ? std::function<void()>() : [this] { close(); });
    m_addMusic->setOnPressed(rendering ? std::function<void()>() : [this] { addMusic(); });

    // One flag for each tool, in the order the constructor added them. The two rotate buttons stay
    // false and are never highlighted; an index past the end also reads as false.
    const QList<bool> active { p.hasCrop(), false, false, p.flipH, p.flipV };
    for (int i = 0; i < m_tools.size(); ++i) {
        const bool on = active.value(i);
        m_tools[i]->setTextStyleColor([on] { return on ? AppTheme::accent() : AppTheme::txtSecondary(); });
    }

    setSliderQuietly(m_speed, p.speed);
    m_speedText->setText(QString::number(p.speed, 'f', 2) + QStringLiteral("×"));
    setSliderQuietly(m_size, p.scale);
    m_sizeText->setText(percent(p.scale));
    m_originalRow->setVisible(info.hasAudio);
    m_noSound->setVisible(!info.hasAudio);
    setSliderQuietly(m_original, p.originalVolume);
    m_originalText->setText(percent(p.originalVolume));
    rebuildMusic();

    const VideoRenderPhase phase = m_artifact->renderPhase();
    m_progressBar->setVisible(phase == VideoRenderPhase::Rendering);
    m_cancel->setVisible(phase == VideoRenderPhase::Rendering);
    m_exportButton->setVisible(phase == VideoRenderPhase::Error || phase == VideoRenderPhase::Idle);
    // Used by both the first build and a retry. The artifact is tested when the button is pressed,
    // not when the handler is set, as it may be gone by then.
    const auto build = [this] {
        if (m_artifact)
            detachTask(m_artifact->exportVideo(), this, "build the edited video");
    };
    switch (phase) {
    case VideoRenderPhase::Rendering:
        m_exportText->setText(QStringLiteral("Putting your video together… ") + percent(m_artifact->progress()));
        tintLabel(m_exportText, AppTheme::txtPrimary());
        break;
    case VideoRenderPhase::Error:
        // The artifact's own message is preferred, with a general one when it has none. The build
        // button becomes a retry and, unlike in the idle phase, works without asking whether there
        // are unsaved edits.
        m_exportText->setText(m_artifact->errorText().value_or(QStringLiteral("That didn't work.")));
        tintLabel(m_exportText, AppTheme::warningClr());
        m_exportButton->setText(QStringLiteral("Try again"));
        m_exportButton->setOnPressed(build);
        break;
    case VideoRenderPhase::Done:
        m_exportText->setText(QStringLiteral("Ready. Use \"Save as new document\" to keep it."));
        tintLabel(m_exportText, AppTheme::txtSecondary());
        break;
    case VideoRenderPhase::Idle:
        m_exportText->setText(QStringLiteral("The preview shows the trim, rotation and speed. Cropping, size and music "
                                             "are applied when you build the video."));
        tintLabel(m_exportText, AppTheme::txtTertiary());
        m_exportButton->setText(QStringLiteral("Build video"));
        // With nothing edited there is nothing to build, so the idle button gets an empty action
        // until the artifact is dirty.
        m_exportButton->setOnPressed(m_artifact->isDirty() ? std::function<void()>(build) : std::function<void()>());
        break;
    }
    update();
}

// Hides QWidget::close: it leaves edit mode and doesn't close the widget. With unsaved edits and a
// done handler, the decision passes to that handler, which then has to leave edit mode itself.
// Otherwise the current panel controller, if there is one, is told to leave at once.
void VideoEditorView::close()
{
    if (!m_artifact)
        return;
    if (m_artifact->isDirty() && m_onDone) {
        m_onDone(m_artifact);
        return;
    }
    if (ArtifactPanelController *controller = ArtifactPanelController::current())
        controller->exitVideoEditMode();
}

void VideoEditorView::addMusic()
{
    QString path;
    if (m_pickMusic) {
        path = m_pickMusic();
    } else {
        // The file dialog runs its own event loop, during which this view can be deleted. The
        // guard is tested before any member is touched again.
        QPointer<VideoEditorView> self(this);
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Add music"), QString(),
            QStringLiteral("Audio (*.mp3 *.m4a *.aac *.wav *.ogg *.flac)"));
        if (!self)
            return;
    }
    // A cancelled dialog gives an empty path, and the artifact may have gone while the dialog was
    // open.
    if (path.isEmpty() || !m_artifact)
        return;
    m_artifact->addMusicTrack(QFileInfo(path).fileName(), path);
}

// Gives null when the artifact is null or not an editable video, so callers must test the result.
// The parent, if given, owns the view.
QWidget *createVideoEditorView(const std::shared_ptr<Artifact> &artifact, QWidget *parent)
{
    auto *video = qobject_cast<EditableVideoArtifact *>(artifact.get());
    return video ? new VideoEditorView(video, parent) : nullptr;
}
