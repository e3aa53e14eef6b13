/*
 * Turns a voice session's transcript into bubbles and sends typed text back into the session. Each
 * change of the speech service runs onSpeechChanged, which parses the transcript with lines(),
 * rebuilds the bubbles if they differ, picks one of three stacked pages and gives the composer new
 * props. Typed text goes through sendText, and the composer's callback then reports whether the
 * session was there to take it. The session is held by a QPointer and may be null from the start
 * or vanish later, so it is tested before each use.
 */
#include "pages/conversation/speech_chat_view.h"

#include "models/attachment.h"
#include "pages/conversation/chat_monogram.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/voice/speech_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/retired_widgets.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/suggestion_strips.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kVoiceErrorGlyph = 0xE077;

// A bubble of the voice transcript.
QWidget *speechBubble(const SpeechChatView::Line &line, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *rowLayout = new QHBoxLayout(row);
    // The wide margin of 60 lies on the side away from the speaker: left for the user, right for
    // the assistant.
    rowLayout->setContentsMargins(line.fromUser ? 60 : 0, 0, line.fromUser ? 16 : 60, 0);
    auto *bubble = new QWidget(row);
    bubble->setObjectName(line.fromUser ? QStringLiteral("speechUserBubble") : QStringLiteral("speechAiBubble"));
    // The selector names the bubble, so the background and radius do not spread to the label
    // inside. HexArgb keeps the colour's alpha, which the default name() drops.
    if (line.fromUser)
        bubble->setStyleSheet(QStringLiteral("#speechUserBubble { background: %1; border-radius: 12px; }")
                                  .arg(AppTheme::chatBubbleUser().name(QColor::HexArgb)));
    auto *bubbleLayout = new QVBoxLayout(bubble);
    bubbleLayout->setContentsMargins(16, 12, 16, 12);
    auto *text = new ElegantLabel(line.text, bubble);
    text->setObjectName(QStringLiteral("speechLineText"));
    text->setStyle(TextStyle { 16, 400, 0, 1.5, {} });
    text->setColorFunction([] { return AppTheme::txtPrimary(); });
    text->setWordWrap(true);
    bubbleLayout->addWidget(text);
    rowLayout->addWidget(bubble, 1);
    return row;
}

} // namespace

// Splits by line and trims each one. "User: at 9:30", "AI:" and "Sure" on three lines give two
// entries: the user's "at 9:30", since only the first colon separates, and the assistant's "Sure".
// A speaker mark with no text after it is dropped, as are blank lines.
QList<SpeechChatView::Line> SpeechChatView::lines(const QString &transcript)
{
    QList<Line> lines;
    for (const QString &raw : transcript.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const bool user = line.startsWith(QLatin1String("User:"));
        if (user || line.startsWith(QLatin1String("AI:"))) {
            const QString text = line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed();
            if (!text.isEmpty())
                lines.append({ user, text });
            continue;
        }
        lines.append({ false, line });
    }
    return lines;
}

SpeechChatView::SpeechChatView(Options options, QPointer<SpeechService> speech, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_speech(std::move(speech))
{
    setObjectName(QStringLiteral("speechChatView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);

    m_banner = new ChatWarningBanner(this);
    if (m_options.maxContentWidth)
        m_banner->setMaximumWidth(*m_options.maxContentWidth);
    // Under a maximum width the banner is centred; with no alignment set it fills the column.
    column->addWidget(m_banner, 0, m_options.maxContentWidth ? Qt::AlignHCenter : Qt::Alignment());
    m_banner->setShown(true);

    // The order in which pages are added is their index in onSpeechChanged: 0 the monogram, 1 the
    // error notice, 2 the transcript. A page put in between would shift them.
    m_area = new QStackedWidget(this);
    m_area->setObjectName(QStringLiteral("speechArea"));

    auto *monogram = new ChatMonogram(m_area);
    monogram->setObjectName(QStringLiteral("chatEmptyState"));
    m_area->addWidget(monogram);

    auto *error = new QWidget(m_area);
    error->setObjectName(QStringLiteral("speechErrorState"));
    auto *errorColumn = new QVBoxLayout(error);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(0);
    errorColumn->addStretch(1);
    auto *glyph = new GlyphView(
        kVoiceErrorGlyph, 48, [] { return AppTheme::txtSecondary(); }, 48, error);
    glyph->setObjectName(QStringLiteral("speechErrorGlyph"));
    errorColumn->addWidget(glyph, 0, Qt::AlignHCenter);
    errorColumn->addSpacing(16);
    auto *title = new ElegantLabel(QStringLiteral("Voice service error"), error);
    title->setStyle(TextStyle { 18, 400, 0, 1.4, {} });
    title->setColorFunction([] { return AppTheme::txtSecondary(); });
    title->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(title);
    errorColumn->addSpacing(8);
    auto *hint = new ElegantLabel(QStringLiteral("Please try again or use text input"), error);
    hint->setColorFunction([] { return AppTheme::txtSecondary(); });
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    errorColumn->addWidget(hint);
    errorColumn->addStretch(1);
    m_area->addWidget(error);

    m_list = new QScrollArea(m_area);
    m_list->setObjectName(QStringLiteral("speechTranscript"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget;
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(16);
    // Takes the spare height below the bubbles, so a short transcript stays at the top; new
    // bubbles are inserted ahead of it.
    rows->addStretch(1);
    // From here on the scroll area owns m_rows, which was created without a parent.
    m_list->setWidget(m_rows);
    m_area->addWidget(m_list);
    column->addWidget(m_area, 1);

    m_field = new ComposerField;
    m_composer = new Composer(m_field, nullptr, nullptr, this);
    m_composer->setArtifactPanel(m_options.artifactPanel);
    m_composer->setObjectName(QStringLiteral("speechComposer"));
    // The callback holds a QPointer because the composer calls it later, when the view may be
    // gone.
    m_composer->setOnSend(
        [self = QPointer<SpeechChatView>(this)](const QString &text, const std::optional<QList<Attachment>> &) {
            if (!self)
                return false;
            self->sendText(text);
            // The field keeps what the voice session could not take.
            return self->m_speech && self->m_speech->isConnected();
        });
    column->addWidget(m_composer);
    // Waits for the event loop, so the focus is set after construction has finished; with the
    // field as context, the call is dropped if the field is deleted first.
    if (m_options.autofocus)
        QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
    // Needed without a session too: it gives the composer its first props and selects the
    // monogram.
    onSpeechChanged();

    if (m_speech) {
        connect(m_speech, &SpeechService::changed, this, &SpeechChatView::onSpeechChanged);
        onSpeechChanged();
    }
}

// One way only: nothing in this class sets m_showWelcome back to true.
void SpeechChatView::hideWelcome()
{
    m_showWelcome = false;
    updateBanner();
}

// Transcript lines hide the banner without clearing m_showWelcome, so it returns if the transcript
// becomes empty before the user has typed or sent anything.
void SpeechChatView::updateBanner()
{
    m_banner->setShown(m_showWelcome && lines(m_speech ? m_speech->transcript() : QString()).isEmpty());
}

void SpeechChatView::onSpeechChanged()
{
    const bool failed = m_speech && m_speech->state() == SpeechState::Error;
    const QList<Line> current = lines(m_speech ? m_speech->transcript() : QString());
    // The service also signals changes of state alone; comparing with the lines shown last avoids
    // rebuilding the bubbles for those.
    if (current != m_shown) {
        m_shown = current;
        auto *rows = static_cast<QVBoxLayout *>(m_rows->layout());
        RetiredWidgets::clearLayout(rows, 1);
        for (int i = 0; i < current.size(); ++i)
            rows->insertWidget(i, speechBubble(current[i], m_rows));
    }
    // An error wins over the transcript: the notice shows even when there are lines, and they
    // reappear once the state is no longer Error.
    m_area->setCurrentIndex(failed ? 1 : current.isEmpty() ? 0 : 2);
    // Built from scratch each time, so a value not set here falls back to its default; the picker,
    // for one, is offered only with both a conversation id and a callback.
    ComposerProps props;
    props.hint = m_options.hintText;
    props.enabled = !failed;
    props.isSending = m_speech && m_speech->state() == SpeechState::Processing;
    props.showDisclaimer = false;
    props.conversationId = m_options.conversationId;
    props.onUserStartedTyping = [self = QPointer<SpeechChatView>(this)] {
        if (self && self->m_showWelcome)
            self->hideWelcome();
    };
    if (m_options.conversationId && m_options.pickDocument)
        props.onPickFromLibrary = m_options.pickDocument;
    m_composer->setProps(std::move(props));
    updateBanner();
}

// The welcome goes even when nothing can be sent, since the user has acted. Text of nothing but
// spaces is not passed on, and other text goes out trimmed.
void SpeechChatView::sendText(const QString &text)
{
    hideWelcome();
    // Typed text joins the voice conversation when it is live; otherwise
    // it stays in the field for the user.
    if (m_speech && m_speech->isConnected() && !text.trimmed().isEmpty())
        m_speech->sendTextInput(text.trimmed());
}
