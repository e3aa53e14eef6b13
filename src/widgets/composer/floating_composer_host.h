#pragma once

#include "models/attachment.h"
#include "widgets/composer/composer_texts.h"
#include "widgets/composer/composer_thread_api.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ArtifactPanelController;
class AttachmentStagingController;
class ChatService;
class Composer;
class ComposerField;
class DictationEngine;
class FloatingComposerMetrics;
class FloatingComposerSession;
class LiveSuggestionStrip;
class ModalPresence;
class PendingActionsForThreadService;

// The one composer over the bottom of every shell page. It owns no
// conversation: the session says what it is attached to, and the host
// mirrors the session's draft into its field and routes each send (the open
// chat, a new conversation, or a direct-message thread). The field and the
// staged files live here for the host's whole life, so no route change, bar
// swap or modal loses them.
//
// The host is two widgets: this column, which takes clicks, and a backdrop
// sibling behind it that paints the fade and lets clicks through to the page.
class FloatingComposerHost : public QWidget
{
    Q_OBJECT

public:
    // A send with no chat attached starts a new conversation; false when it
    // could not take the send, and the input stays.
    using OnSubmit = std::function<bool(const QString &text, const std::optional<QList<Attachment>> &attachments)>;
    using ArtifactSource = std::function<std::optional<OpenArtifactContext>()>;

    struct Services
    {
        FloatingComposerSession *session = nullptr;
        OnSubmit onSubmit;
        DictationEngine *dictation = nullptr;
        ComposerThreadApi *threads = nullptr;
        ArtifactSource openArtifact;
        // The window's open modals, which the host steps aside for; none:
        // it never does.
        ModalPresence *modals = nullptr;
        // Where the host reports its height for the pages to keep clear of;
        // none: nowhere.
        FloatingComposerMetrics *metrics = nullptr;
        // The side panel whose documents bound to the conversation show above
        // the input; none: no documents show.
        ArtifactPanelController *panel = nullptr;
    };

    FloatingComposerHost(Services services, QWidget *parent);
    ~FloatingComposerHost() override;

    static constexpr int kFadeBand = 48;
    static constexpr int kMaxWidth = 720;

    // The route path without its query: the policy shows or hides the host,
    // and a change stops a dictation started on the previous page.
    void setPath(const QString &path);
    // Lays the column and its backdrop over the bottom of `area` (parent
    // coordinates) and reports the height.
    void place(const QRect &area);

    ComposerField *field() const { return m_field; }
    AttachmentStagingController *staging() const { return m_staging; }
    Composer *composer() const { return m_composer; }
    LiveSuggestionStrip *suggestions() const { return m_suggestions; }
    // A chip sends its prompt at once; what was typed is set aside.
    void handleSuggestionTap(const QString &prompt);
    QWidget *backdrop() const { return m_backdrop.data(); }
    AiStatusRowState aiStatus() const;
    bool isAiDrafting() const { return m_aiDrafting; }

    // The routing of a send from the bar; true when the input may be
    // emptied now.
    bool handleSend(const QString &text, const std::optional<QList<Attachment>> &attachments);
    QCoro::Task<void> handleModeChange(ComposerMode mode);

    // "contactPhone", else "conversationId"; empty when neither is set.
    static QString threadIdFor(const LiteralSendBinding &binding);
    static QString platformFor(const QString &kind);
    static std::optional<QString> platformAccountIdFor(const LiteralSendBinding &binding);
    static std::optional<std::pair<QString, QString>> artifactContextFor(
        const std::optional<OpenArtifactContext> &open, const std::optional<QString> &conversationId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Opaque: a keystroke repaints the field and the column behind it, never
    // the page under the composer.
    void paintEvent(QPaintEvent *event) override;
    // A growing field asks for a new layout; the host then moves itself
    // (and its backdrop) and nothing else, so the page is never relaid out.
    bool event(QEvent *event) override;

private:
    // What a late result checks before it touches the surface.
    struct Surface
    {
        QString threadId;
        QPointer<PendingActionsForThreadService> service;
        QString sentText;
    };

    void onSessionChanged();
    void onChatChanged();
    void applyProps();
    void updateVisibility();
    bool stillCurrent(const Surface &surface, const char *what) const;
    void clearInputIfUnchanged(const Surface &surface);
    void clearInput();
    void setModeSafely(ComposerMode mode);
    QCoro::Task<void> sendLiteral(LiteralSendBinding binding, QString text, Surface surface);
    QCoro::Task<void> requestDraft(std::optional<QString> activeId, QString threadId, LiteralSendBinding binding,
        QString guidance, Surface surface);

    Services m_services;
    QPointer<FloatingComposerSession> m_session;
    ComposerField *m_field;
    AttachmentStagingController *m_staging;
    Composer *m_composer;
    LiveSuggestionStrip *m_suggestions;
    QPointer<QWidget> m_backdrop; // a sibling: the parent may delete it first
    QPointer<ChatService> m_chat;
    QString m_path;
    bool m_pathKnown = false;
    bool m_aiDrafting = false;
    bool m_literalInFlight = false;
    QRect m_area;

    // What the props were last built from; a draft-only change skips them.
    struct Seen
    {
        ChatService *chat = nullptr;
        std::optional<QString> conversationId;
        const ComposerCapabilities *caps = nullptr;
        ComposerMode mode = ComposerMode::YouPlusAiRefine;
        std::optional<QString> activePaId;
        bool sending = false;
        bool streaming = false;
        bool pick = false;
        bool operator==(const Seen &) const = default;
    };
    std::optional<Seen> m_seen;
};
