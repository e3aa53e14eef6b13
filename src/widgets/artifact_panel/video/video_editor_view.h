#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class Artifact;
class CircularLoader;
class EditableVideoArtifact;
class PrimaryButton;
class QLabel;
class QSlider;
class QVBoxLayout;
class TextActionButton;
class VideoCropOverlay;
class VideoTrimBar;

// The side panel's video edit mode: the preview in the upper half, the trim
// bar, tools, sliders, music and the build row below. Every control calls
// the artifact, which holds all the state; the view redraws on its change.
class VideoEditorView : public QWidget
{
    Q_OBJECT

public:
    // "Done" with unsaved edits: the panel asks Discard / Save / Cancel and
    // saves a copy; without a handler, or with no edits, edit mode just ends.
    using DoneHandler = std::function<void(EditableVideoArtifact *)>;
    // "Add music": the file dialog; tests give a path of their own.
    using MusicPicker = std::function<QString()>;

    explicit VideoEditorView(EditableVideoArtifact *artifact, QWidget *parent = nullptr);

    void setDoneHandler(DoneHandler handler) { m_onDone = std::move(handler); }
    void setMusicPicker(MusicPicker picker) { m_pickMusic = std::move(picker); }

    // The widgets a test presses, by the label the user sees.
    QWidget *control(const QString &label) const;
    QString exportText() const;
    QString clockText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void rebuildMusic();
    void close();
    void addMusic();

    QPointer<EditableVideoArtifact> m_artifact;
    DoneHandler m_onDone;
    MusicPicker m_pickMusic;
    QWidget *m_stage = nullptr;
    QWidget *m_cropRow = nullptr;
    QWidget *m_controls = nullptr;
    VideoTrimBar *m_trim = nullptr;
    QLabel *m_clock = nullptr;
    TextActionButton *m_play = nullptr;
    TextActionButton *m_pause = nullptr;
    TextActionButton *m_reset = nullptr;
    PrimaryButton *m_done = nullptr;
    QList<TextActionButton *> m_tools;
    QSlider *m_speed = nullptr;
    QLabel *m_speedText = nullptr;
    QSlider *m_size = nullptr;
    QLabel *m_sizeText = nullptr;
    TextActionButton *m_addMusic = nullptr;
    QWidget *m_originalRow = nullptr;
    QSlider *m_original = nullptr;
    QLabel *m_originalText = nullptr;
    QLabel *m_noSound = nullptr;
    QVBoxLayout *m_musicColumn = nullptr;
    QStringList m_musicIds;
    QLabel *m_exportText = nullptr;
    QWidget *m_progressBar = nullptr;
    TextActionButton *m_cancel = nullptr;
    PrimaryButton *m_exportButton = nullptr;
};

// What the panel's format registry installs for a video in edit mode; null
// for any other artifact.
QWidget *createVideoEditorView(const std::shared_ptr<Artifact> &artifact, QWidget *parent);
