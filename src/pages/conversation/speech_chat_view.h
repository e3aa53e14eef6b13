#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ArtifactPanelController;
class ChatWarningBanner;
class Composer;
class ComposerField;
class QScrollArea;
class QStackedWidget;
class SpeechService;

// The chat screen of a voice conversation: the session's transcript as
// bubbles (the monogram while it is empty, a notice when the voice service
// failed), and a field whose text joins the conversation while it is live.
class SpeechChatView : public QWidget
{
public:
    // One line of a voice transcript as the view shows it.
    struct Line
    {
        bool fromUser = false;
        QString text;
        bool operator==(const Line &) const = default;
    };
    // "User:" and "AI:" lines by speaker; any other line is the assistant's.
    static QList<Line> lines(const QString &transcript);

    struct Options
    {
        QString hintText;
        std::optional<QString> conversationId;
        std::optional<int> maxContentWidth;
        bool autofocus = false;
        // Opens the document picker; no picker when unset.
        std::function<void()> pickDocument;
        // The side panel whose bound documents show above the input.
        QPointer<ArtifactPanelController> artifactPanel;
    };

    // Without a session the view shows the monogram.
    SpeechChatView(Options options, QPointer<SpeechService> speech, QWidget *parent = nullptr);

    ChatWarningBanner *banner() const { return m_banner; }
    Composer *composer() const { return m_composer; }
    bool showsWelcome() const { return m_showWelcome; }
    // The welcome banner shows until the user types or sends; then it goes.
    void hideWelcome();
    void updateBanner();

private:
    void onSpeechChanged();
    void sendText(const QString &text);

    Options m_options;
    QPointer<SpeechService> m_speech;
    ChatWarningBanner *m_banner = nullptr;
    QStackedWidget *m_area = nullptr;
    QScrollArea *m_list = nullptr;
    QWidget *m_rows = nullptr;
    Composer *m_composer = nullptr;
    ComposerField *m_field = nullptr;
    QList<Line> m_shown;
    bool m_showWelcome = true;
};
