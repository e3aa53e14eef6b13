#pragma once

#include "models/attachment.h"
#include "state/floating_composer_session.h"
#include "widgets/composer/dictation_engine.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AttachmentStagingController;
class AttachmentTileStrip;
class ComposerActionButton;
class ComposerField;
class QLabel;
class QToolButton;
class VoiceDictationController;
class VoiceDictationWaveform;

// What the composer hands an input bar; applied as a whole, the bar touches
// only what changed.
struct InputBarProps
{
    QString hint;
    bool enabled = true;
    bool isSending = false;
    bool isStreaming = false;
    std::function<void()> onStop;
    bool showAttachButton = true;
    std::function<void()> onPickFromLibrary;
    ComposerMode mode = ComposerMode::YouPlusAiRefine;
    int horizontalPadding = 0;
    bool showDisclaimer = false;
    QString disclaimer;
    std::function<void()> onUserStartedTyping;
};

// The send the bar hands up. Returns whether the send was taken: only then
// does the bar empty its field and its staged files, so a refused send
// (a reply still streaming, a thread that cannot take files) loses nothing.
using InputBarSend = std::function<bool(const QString &text, const std::optional<QList<Attachment>> &attachments)>;

// The input of the composer: staged files, the text field, the attach
// control and the action button (send, stop, dictate). The field and the
// staging list belong to the composer, which moves them between the wide
// and the narrow bar, so text, caret, undo and staged files survive a resize
// across the breakpoint. The two bars differ in keys, look and wording.
class InputBar : public QWidget
{
    Q_OBJECT

public:
    enum class Style { Desktop, HomeStyle };
    static constexpr int kMaxFiles = 10;

    InputBar(Style style, ComposerField *field, AttachmentStagingController *staging, DictationEngine *dictation,
        QWidget *parent = nullptr);
    ~InputBar() override;

    Style style() const { return m_style; }
    void setProps(InputBarProps props);
    const InputBarProps &props() const { return m_props; }
    void setOnSend(InputBarSend onSend) { m_onSend = std::move(onSend); }
    // Hands the field back before the bar goes, so it is not deleted with it.
    ComposerField *releaseField();

    // The action button's decision, first rule that holds.
    enum class Tap { Stop, ToggleDictation, Send, None };
    enum class Look { Stop, SendingSpinner, UploadSpinner, DictationSpinner, StopDictation, Send, Mic };
    struct ActionInputs
    {
        bool streaming = false;
        bool sending = false;
        bool uploads = false;
        DictationEngine::State dictation = DictationEngine::State::Idle;
        bool enabled = true;
        bool content = false;
    };
    struct Action
    {
        Tap tap;
        Look look;
        bool accent;
        QString tooltip;
    };
    static Action actionFor(Style style, const ActionInputs &in);

    // Stages a local file as the attach and paste paths do: only a regular,
    // readable file of at most 25 MiB is staged; anything else gets its
    // message and stays out of the strip.
    QCoro::Task<void> addLocalFile(QString path);
    QCoro::Task<void> paste();
    QCoro::Task<void> attachFromPicker();
    // The narrow bar's attach sheet: the image library, the camera where
    // there is one, or documents; each first checks the ten-file limit.
    enum class SheetChoice { Library, Photo, Document };
    QCoro::Task<void> attachFromSheet();
    QCoro::Task<void> attachChoice(SheetChoice choice);
    // Runs the send rules; false when nothing was sent.
    bool trySend();
    void tapAction();

    VoiceDictationController *dictation() const { return m_dictation; }
    ComposerActionButton *actionButton() const { return m_action; }
    AttachmentTileStrip *tileStrip() const { return m_tiles; }
    ComposerField *field() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The theme's colours of the field, the attach button and the line
    // under the bar.
    void applyThemeColours();
    ActionInputs currentInputs() const;
    bool hasContent() const;
    void refresh();
    void onDictationChanged();
    void pasteTextAtCursor();
    void showHomeContextMenu(const QPoint &pos);

    Style m_style;
    QPointer<ComposerField> m_field;
    QPointer<AttachmentStagingController> m_staging;
    InputBarProps m_props;
    InputBarSend m_onSend;
    AttachmentTileStrip *m_tiles = nullptr;
    VoiceDictationWaveform *m_waveform = nullptr;
    QToolButton *m_attach = nullptr;
    ComposerActionButton *m_action = nullptr;
    QLabel *m_disclaimer = nullptr;
    QPointer<DictationEngine> m_engine;
    VoiceDictationController *m_dictation = nullptr;
    QString m_lastDictationError;
};

// The wide bar: Enter sends, Ctrl+V stages files.
class DesktopInputBar : public InputBar
{
    Q_OBJECT
public:
    DesktopInputBar(ComposerField *field, AttachmentStagingController *staging, DictationEngine *dictation,
        QWidget *parent = nullptr)
        : InputBar(Style::Desktop, field, staging, dictation, parent)
    { }
};

// The narrow bar: Enter breaks the line, the disclaimer sits below it.
class HomeStyleInputBar : public InputBar
{
    Q_OBJECT
public:
    HomeStyleInputBar(ComposerField *field, AttachmentStagingController *staging, DictationEngine *dictation,
        QWidget *parent = nullptr)
        : InputBar(Style::HomeStyle, field, staging, dictation, parent)
    { }
};
