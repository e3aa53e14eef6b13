#pragma once

#include "widgets/composer/composer_texts.h"
#include "widgets/composer/input_bar.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class AiStatusRow;
class ArtifactPanelController;
class AttachmentStagingController;
class BoundArtifactChipStrip;
class ComposerField;
class QLabel;
template<typename T> class ElegantSegmentedControl;

struct ComposerProps
{
    QString hint;
    bool enabled = true;
    bool isSending = false;
    bool isStreaming = false;
    std::function<void()> onStop;
    bool showAttachButton = true;
    std::optional<QString> conversationId;
    bool showDisclaimer = true;
    std::function<void()> onUserStartedTyping;
    std::function<void()> onPickFromLibrary;
    ComposerMode mode = ComposerMode::YouPlusAiRefine;
    // None reads as the assistant-only surface.
    std::shared_ptr<const ComposerCapabilities> capabilities;
    std::function<void(ComposerMode)> onModeChanged;
    AiStatusRowState aiStatus = AiStatusRowState::Idle;
    int horizontalPadding = 0;
};

// The chrome around a chat input: the documents bound to the conversation,
// the bar that fits the window (wide from 840 px, else the narrow one), the
// mode switch on a direct-message thread,
// the AI status row in place of the input in AI mode, and the disclaimer.
// It sends nothing itself. The field and the staged files are the owner's
// when given, else its own; either way one field and one staging list move
// to whichever bar is shown.
class Composer : public QWidget
{
    Q_OBJECT

public:
    explicit Composer(ComposerField *field = nullptr, AttachmentStagingController *staging = nullptr,
        DictationEngine *dictation = nullptr, QWidget *parent = nullptr);
    ~Composer() override;

    void setProps(ComposerProps props);
    void setOnSend(InputBarSend onSend);
    // The side panel whose documents bound to the conversation show above
    // the input; none: no documents show.
    void setArtifactPanel(ArtifactPanelController *panel);

    ComposerField *field() const;
    AttachmentStagingController *staging() const { return m_staging; }
    InputBar *bar() const { return m_bar; }
    AiStatusRow *statusRow() const { return m_status; }
    // The documents bound to the conversation, above the input; none for a
    // new chat.
    BoundArtifactChipStrip *boundDocuments() const { return m_bound; }
    QWidget *modeSwitch() const;
    QLabel *disclaimerLine() const { return m_disclaimer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void applyBarProps();

    QPointer<ComposerField> m_field;
    AttachmentStagingController *m_staging;
    QPointer<DictationEngine> m_dictation;
    ComposerProps m_props;
    InputBarSend m_onSend;
    QPointer<ArtifactPanelController> m_panel;
    InputBar *m_bar = nullptr;
    AiStatusRow *m_status = nullptr;
    BoundArtifactChipStrip *m_bound = nullptr;
    QString m_boundConversation;
    QWidget *m_switchBox = nullptr;
    ElegantSegmentedControl<ComposerMode> *m_switch = nullptr;
    QLabel *m_disclaimer = nullptr;
    QPointer<QWidget> m_watchedWindow;
    bool m_expanded = false;
    bool m_built = false;
};

// The card shown instead of the input while the assistant drafts the reply.
class AiStatusRow : public QWidget
{
    Q_OBJECT

public:
    explicit AiStatusRow(QWidget *parent = nullptr);
    void setState(AiStatusRowState state, const QString &recipientName, const QString &label);
    QString text() const;
    QString recipientText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_spinner;
    QLabel *m_text;
    QLabel *m_recipient;
};
