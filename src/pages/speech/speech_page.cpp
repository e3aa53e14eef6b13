/*
 * Runs a full-page voice conversation on top of the speech service, with a text field below it.
 * The service owns the conversation state; the page redraws itself from that state whenever the
 * service signals a change, and turns taps, typed text and back requests into service calls.
 * Initialising comes first, and until it succeeds starts and typed text are refused. Closing stops
 * the conversation within a time limit before navigating, and the flags for closing, leaving and a
 * handled error keep the page from being popped twice. Coroutines hold a guarded pointer to the
 * page, since it may be deleted while they wait.
 */
#include "pages/speech/speech_page.h"

#include "config/brand_config.h"
#include "services/navigator.h"
#include "services/voice/speech_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_waveform.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "utils/signal_within.h"
#include "widgets/composer/interaction_input_area.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// ARGB values, opaque by their 0xFF top byte. Two serve twice: kConnecting also colours the mute
// button while the microphone is on, and kListening the loading spinner.
constexpr QRgb kConnecting = 0xFF42A5F5;
constexpr QRgb kListening = 0xFF6A3D94;
constexpr QRgb kProcessing = 0xFFFFA726;
constexpr QRgb kSpeaking = 0xFF4CAF50;
constexpr QRgb kMuted = 0xFFFFCA28;
constexpr char32_t kMicrophone = 0xE118;
constexpr char32_t kMicrophoneOff = 0xE119;
constexpr char32_t kCross = 0xE1B2;

void log(const QString &line)
{
    qDebug().noquote() << line;
}

// What the page shows for one service state. lookFor() fills it by position, so a reordered member
// needs its initialisers reordered too.
struct StateLook
{
    QString status;
    std::optional<QRgb> colour; // none: txtSecondary
    QString instruction;
    bool waveformActive;
    bool muteShown;
};

QString idleInstruction()
{
    return QStringLiteral("Tap anywhere to start speaking with ") + BrandConfig::appName();
}

// Idle leaves the switch for the last return. There is no default label, so a compiler's switch
// warning can point out a state added later.
StateLook lookFor(SpeechState state)
{
    switch (state) {
    case SpeechState::Connecting:
        return { QStringLiteral("Connecting..."), kConnecting, QStringLiteral("Establishing connection..."), true,
            true };
    case SpeechState::Listening:
        return { QStringLiteral("Listening..."), kListening, QStringLiteral("Ask me anything"), true, true };
    case SpeechState::Processing:
        return { QStringLiteral("Thinking..."), kProcessing, QStringLiteral("Processing your request"), true, true };
    case SpeechState::Speaking:
        return { QStringLiteral("Speaking..."), kSpeaking, QStringLiteral("I'm responding"), true, true };
    case SpeechState::Error:
        // Looks like Idle but keeps the mute button. It is brief: rebuild() queues the check that
        // reports the error and leaves the page.
        return { QStringLiteral("Ready"), std::nullopt, idleInstruction(), false, true };
    case SpeechState::Idle:
        break;
    }
    return { QStringLiteral("Ready"), std::nullopt, idleInstruction(), false, false };
}

// Settles once: when the stop finished or when the limit ran out.
class StopRace : public QObject
{
    Q_OBJECT
public:
    // Set by the timer just before it settles the race, so the waiter can tell a timeout from a
    // finished stop.
    bool timedOut = false;
    std::optional<QString> error;
    // Remembers a settling that happened before anyone listened, as the signal itself would be
    // lost.
    bool settledOnce = false;

    // The flag is raised before the signal goes out, so the slower of stop and timer returns early
    // and a waiter hears one signal.
    void settle()
    {
        if (settledOnce)
            return;
        settledOnce = true;
        emit settled();
    }

signals:
    void settled();
};

// Holds its own share of the race, so a stop that finishes after the limit still has a valid
// object to write to; its settle() then does nothing. A failed stop settles the race as well, with
// its message stored first.
QCoro::Task<void> runStop(SpeechService *service, std::shared_ptr<StopRace> race)
{
    try {
        QCoro::Task<QString> stopping = service->stopConversation();
        const QString transcript = co_await stopping;
        Q_UNUSED(transcript);
    } catch (const std::exception &e) {
        race->error = QString::fromUtf8(e.what());
    }
    race->settle();
}

// Settles the race as timed out once the limit passes.
std::unique_ptr<KitTimer> startLimit(const std::shared_ptr<StopRace> &race, std::chrono::milliseconds limit)
{
    std::unique_ptr<KitTimer> timer = KitTimer::create();
    // The callback shares ownership of the race. The caller owns the timer and has to keep it for
    // as long as the limit should count.
    timer->start(limit, [race] {
        race->timedOut = true;
        race->settle();
    });
    return timer;
}

} // namespace

// A round control: the fill, a ring in its colour and the glyph.
class SpeechPage::ControlButton : public QWidget
{
public:
    struct Look
    {
        QColor fill;
        QColor ring;
        QColor glyph;
        char32_t codePoint = 0;
        qreal glyphPx = 24;
    };

    ControlButton(int diameter, QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(diameter, diameter);
        setCursor(Qt::PointingHandCursor);
    }

    // Runs on release, not on press; may be left empty.
    std::function<void()> onTap;
    void setLook(const Look &look)
    {
        m_look = look;
        update();
    }
    const Look &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 1.5 px pen, so the ring is not cut off at the edge. On the 60 px
        // button the circle runs from 0.75 to 59.25 and the ring's outer edge from 0 to 60.
        const QRectF circle = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(QPen(m_look.ring, 1.5));
        p.setBrush(m_look.fill);
        p.drawEllipse(circle);
        // The 60 px button gets a radius of 24, since min(24, 30) is 24; the 32 px one gets 16,
        // its own half width.
        if (m_pressed) {
            // The press ripple stays inside a 24 px radius.
            const qreal r = std::min<qreal>(24, width() / 2.0);
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::withOpacity(m_look.glyph, 0.12));
            p.drawEllipse(QRectF(rect()).center(), r, r);
        }
        Icon::paintGlyph(p, m_look.codePoint, m_look.glyph, QRectF(rect()), m_look.glyphPx);
    }
    // Does not call the base class, which would ignore the event and let it travel up to the tap
    // area behind. A press on a button therefore does not count as a tap on the page too.
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the button cancels the tap. The pressed state is cleared before the
        // handler runs, as the handler may start closing the page.
        const bool tapped = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        update();
        if (tapped && onTap)
            onTap();
    }

private:
    Look m_look;
    bool m_pressed = false;
};

SpeechPage::SpeechPage(QWidget *parent)
    : SpeechPage(SpeechService::instance(), parent)
{ }

SpeechPage::SpeechPage(SpeechService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("speechPage"));
    setFocusPolicy(Qt::StrongFocus);
    // The widgets have to exist before rebuild() fills them in, and before the start-up coroutine
    // below, which runs at once up to its first suspension and may already call handleError() or
    // rebuild().
    build();
    connect(&m_service, &SpeechService::changed, this, &SpeechPage::rebuild);
    rebuild();
    detachTask(initializeSpeechService(), this, "starting the voice service");
}

SpeechPage::~SpeechPage()
{
    // A page removed without its close sequence (a sign-out, a replaced
    // stack) still ends what it started: the microphone and the socket never
    // outlive the page that shows them.
    if (m_ownsConversation && m_service.state() != SpeechState::Idle)
        detachTask(m_service.stopConversation(), &m_service, "stopping the voice conversation");
}

// Creates the widgets once. Their changing texts, colours and visibility come from rebuild(),
// their places from layoutLayers().
void SpeechPage::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Holds two layers that cover the same area, the spinner and the conversation, so it has no
    // layout of its own. The text field sits outside it and stays visible in both phases.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("speechContent"));
    column->addWidget(content, 1);

    m_loading = new QWidget(content);
    m_loading->setObjectName(QStringLiteral("speechLoading"));
    auto *loading = new QVBoxLayout(m_loading);
    loading->setAlignment(Qt::AlignCenter);
    auto *spinner = new CircularLoader(m_loading, 40, 2, QColor::fromRgba(kListening));
    loading->addWidget(spinner, 0, Qt::AlignHCenter);
    loading->addSpacing(32);
    auto *starting = new ElegantLabel(QStringLiteral("Starting..."), m_loading);
    starting->setObjectName(QStringLiteral("speechStarting"));
    starting->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
    starting->setColorFunction([] { return AppTheme::txtPrimary(); });
    starting->setWordWrap(false);
    loading->addWidget(starting, 0, Qt::AlignHCenter);

    // A tap anywhere outside the buttons reaches the page.
    m_active = new TapArea([this] { onTap(); }, content);
    m_active->setObjectName(QStringLiteral("speechActive"));
    m_waveform = new ElegantWaveform(false, m_active);
    m_waveform->setObjectName(QStringLiteral("speechWaveform"));
    // The waveform covers the whole area; without this it could take the taps meant for the tap
    // area. The two labels are passed through for the same reason.
    m_waveform->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_status = new ElegantLabel(QString(), m_active);
    m_status->setObjectName(QStringLiteral("speechStatus"));
    m_status->setStyle(TextStyle { 18, 500, 1.2, 1.4, {} });
    m_status->setWordWrap(false);
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_instruction = new ElegantLabel(QString(), m_active);
    m_instruction->setObjectName(QStringLiteral("speechInstruction"));
    m_instruction->setStyle(TextStyle { 16, 400, 0.8, 1.55, {} });
    m_instruction->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_instruction->setAlignment(Qt::AlignHCenter);
    m_instruction->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_mute = new ControlButton(60, m_active);
    m_mute->setObjectName(QStringLiteral("speechMute"));
    // Only asks the service; the button's new look comes from rebuild().
    m_mute->onTap = [this] { m_service.toggleMute(); };

    m_close = new ControlButton(32, m_active);
    m_close->setObjectName(QStringLiteral("speechClose"));
    // Set once, because it does not depend on the state: a black fill at 102/255, or 40 % opacity,
    // and a white ring at 153/255, or 60 %.
    m_close->setLook({ QColor(0, 0, 0, 102), QColor(255, 255, 255, 153), Qt::white, kCross, 24 });
    m_close->onTap = [this] {
        log(QStringLiteral("Close button pressed in speech page"));
        detachTask(cancelConversation(), this, "closing the voice page");
    };

    m_input = new InteractionInputArea(
        QStringLiteral("Or type your message..."), [this] { handleVoiceFromInput(); },
        [this](const QString &text) { handleTextInput(text); }, this);
    column->addWidget(m_input);
}

// Derives the whole display from the service state and m_initialized, so it can run at any time
// and as often as needed.
void SpeechPage::rebuild()
{
    const SpeechState state = m_service.state();
    const StateLook look = lookFor(state);
    // The two layers take opposite values, so one of them is always hidden.
    m_loading->setVisible(!m_initialized);
    m_active->setVisible(m_initialized);
    m_waveform->setActive(look.waveformActive);
    m_status->setText(look.status);
    const std::optional<QRgb> colour = look.colour;
    // The closure copies the colour, since the label calls it after this function has returned.
    // With no colour set it asks the theme at that moment.
    m_status->setColorFunction([colour] { return colour ? QColor::fromRgba(*colour) : AppTheme::txtSecondary(); });
    m_instruction->setText(look.instruction);
    m_mute->setVisible(look.muteShown);
    const QColor muteColour = QColor::fromRgba(m_service.isMuted() ? kMuted : kConnecting);
    m_mute->setLook({ AppTheme::bgSecondary(), AppTheme::withOpacity(muteColour, 0.5), muteColour,
        m_service.isMuted() ? kMicrophoneOff : kMicrophone, 24 });
    // Busy until the service is ready too: text typed before then would be
    // cleared from the field and go nowhere.
    m_input->setProcessing(!m_initialized || state == SpeechState::Processing);
    layoutLayers();

    // Handled from the event loop rather than inside the service's own signal, as handling it
    // stops the conversation and leaves the page. The flag keeps one check pending at a time, and
    // the state is read again because it may have changed by then.
    if (state == SpeechState::Error && !m_errorCheckQueued) {
        m_errorCheckQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_errorCheckQueued = false;
            if (m_service.state() == SpeechState::Error)
                handleError(QStringLiteral("Voice service encountered an error"));
        });
    }
}

// Runs after a resize and after every rebuild(), because the label heights depend on their texts.
void SpeechPage::layoutLayers()
{
    QWidget *content = m_active->parentWidget();
    m_loading->setGeometry(content->rect());
    m_active->setGeometry(content->rect());
    const QRect area = m_active->rect();
    m_waveform->setGeometry(area);
    const int statusHeight = m_status->sizeHint().height();
    m_status->setGeometry(0, 60, area.width(), statusHeight);
    // Leaves 24 px on both sides and never goes below zero. In an area of 400 by 600 the width is
    // 352; a text 25 high then starts at 600 - 120 - 25 = 455 and ends at 480, 20 px above the
    // mute button, whose top is at 600 - 40 - 60 = 500.
    const int instructionWidth = std::max(0, area.width() - 48);
    const int instructionHeight = m_instruction->heightForWidth(instructionWidth);
    m_instruction->setGeometry(24, area.height() - 120 - instructionHeight, instructionWidth, instructionHeight);
    m_mute->move((area.width() - m_mute->width()) / 2, area.height() - 40 - m_mute->height());
    m_close->move(area.width() - 20 - m_close->width(), 16);
    m_close->raise();
}

void SpeechPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void SpeechPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
}

void SpeechPage::keyPressEvent(QKeyEvent *event)
{
    // Returning without the base class keeps the key accepted, so it does not go on to a parent
    // widget.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back || event->matches(QKeySequence::Back)) {
        requestBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SpeechPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        requestBack();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SpeechPage::requestBack()
{
    if (m_closing || m_leaving)
        return;
    detachTask(cancelConversation(), this, "closing the voice page");
}

// A tap starts a conversation from idle and interrupts one that is thinking or speaking. While
// connecting or listening there is nothing to interrupt and a second start is not wanted; in error
// the page is about to leave.
void SpeechPage::onTap()
{
    switch (m_service.state()) {
    case SpeechState::Idle:
        detachTask(startConversation(), this, "starting a voice conversation");
        return;
    case SpeechState::Processing:
    case SpeechState::Speaking:
        handleInterrupt();
        return;
    case SpeechState::Connecting:
    case SpeechState::Listening:
    case SpeechState::Error:
        return;
    }
}

QCoro::Task<void> SpeechPage::initializeSpeechService()
{
    // The page can be deleted during either wait below. The pointer then turns null, and no member
    // may be touched.
    QPointer<SpeechPage> self(this);
    // A conversation left in error by an earlier page is brought back to idle
    // first, so this page starts fresh instead of closing at once.
    if (m_service.state() == SpeechState::Error) {
        QCoro::Task<QString> stopping = m_service.stopConversation();
        const QString previous = co_await stopping;
        Q_UNUSED(previous);
        if (!self)
            co_return;
    }
    try {
        QCoro::Task<void> initializing = m_service.initialize();
        co_await initializing;
    } catch (...) {
        if (self)
            self->handleError(QStringLiteral("Unable to start voice service"));
        co_return;
    }
    if (!self)
        co_return;
    // Opens the page for use: starting, typing and the conversation layer all depend on this flag.
    // The service knows nothing of it, so the page calls rebuild() itself.
    m_initialized = true;
    rebuild();
}

QCoro::Task<void> SpeechPage::startConversation()
{
    // Also refuses once the page is closing or has reported an error, so that no new conversation
    // starts behind a page on its way out.
    if (!m_initialized || m_closing || m_errorHandled)
        co_return;
    QPointer<SpeechPage> self(this);
    // Set before the wait, so a page deleted while still connecting stops the conversation in its
    // destructor.
    m_ownsConversation = true;
    QCoro::Task<bool> starting = m_service.startConversation();
    const bool started = co_await starting;
    if (!self)
        co_return;
    if (!started) {
        handleError(QStringLiteral("Connection failed"));
        co_return;
    }
    // A new conversation always starts unmuted.
    if (m_service.isMuted())
        m_service.toggleMute();
}

void SpeechPage::handleInterrupt()
{
    if (m_service.isConnected())
        m_service.sendInterrupt();
}

void SpeechPage::handleVoiceFromInput()
{
    if (m_initialized)
        detachTask(startConversation(), this, "starting a voice conversation");
}

// Text typed during a conversation goes out at once. With none connected, one is started first and
// the text follows; empty text, or text before initialising, is ignored.
void SpeechPage::handleTextInput(const QString &text)
{
    if (!m_initialized || text.isEmpty())
        return;
    if (m_service.isConnected()) {
        m_service.sendTextInput(text);
        return;
    }
    detachTask(startThenSend(text), this, "starting a voice conversation for typed text");
}

// Takes the text by value, because the caller's string may be gone by the time the connection
// stands.
QCoro::Task<void> SpeechPage::startThenSend(QString text)
{
    QPointer<SpeechPage> self(this);
    QCoro::Task<void> starting = startConversation();
    co_await starting;
    // startConversation() returns no result and may have refused or failed, so the connection
    // itself is checked.
    if (self && m_service.isConnected())
        m_service.sendTextInput(text);
}

void SpeechPage::handleError(const QString &message)
{
    // Once the page is on its way out it has nothing left to report, and a
    // second pop would take the page under it too.
    if (m_errorHandled || m_leaving || m_closing)
        return;
    // Lets one error through, so a failed start and the service's error state do not both show a
    // toast and pop. It also blocks later starts.
    m_errorHandled = true;
    ToastOptions options;
    options.variant = ToastVariant::Error;
    options.duration = std::chrono::seconds(2);
    showToast(this, message, options);
    // Leaving after an error still ends the conversation: a socket left open
    // after a server error would keep the session alive with no page.
    if (m_ownsConversation && m_service.state() != SpeechState::Idle)
        detachTask(m_service.stopConversation(), &m_service, "stopping the voice conversation after an error");
    // Set before navigating, so confirmLeave() answers yes at once if it is asked during the pop.
    m_leaving = true;
    leave();
}

// Returns when the stop finishes, fails or runs out of time, whichever comes first. After the wait
// it uses only its own locals, as the page may be gone by then.
QCoro::Task<void> SpeechPage::stopWithinLimit()
{
    auto race = std::make_shared<StopRace>();
    std::unique_ptr<KitTimer> limit = startLimit(race, kStopLimit);
    // The stop belongs to the service and may outlive the page; the race
    // object outlives both the wait and the stop.
    detachTask(runStop(&m_service, race), &m_service, "stopping the voice conversation");
    // A stop that finishes without suspending has settled the race already, inside the call above.
    // Waiting then would miss the signal and last until the backstop, one second past the limit.
    if (!race->settledOnce) {
        // The timer settles the race; the wait's own limit is only a backstop.
        auto waiting = signalWithin(race.get(), &StopRace::settled, kStopLimit + std::chrono::seconds(1));
        const bool settled = co_await waiting;
        Q_UNUSED(settled);
    }
    // Ends the countdown, so that it does not go on after the stop has won.
    limit->stop();
    if (race->timedOut)
        log(QStringLiteral("SpeechPage: stopConversation timed out, forcing close"));
    else if (race->error)
        log(QStringLiteral("SpeechPage: Error stopping conversation: ") + *race->error);
}

QCoro::Task<void> SpeechPage::cancelConversation()
{
    if (m_closing || m_leaving)
        co_return;
    // Set before the wait, so a second back press or close tap in the meantime returns at the
    // check above.
    m_closing = true;
    QPointer<SpeechPage> self(this);
    log(QStringLiteral("SpeechPage: Starting conversation cancellation..."));
    QCoro::Task<void> stopping = stopWithinLimit();
    co_await stopping;
    if (!self) {
        log(QStringLiteral("SpeechPage: Page no longer shown, skipping navigation"));
        co_return;
    }
    log(QStringLiteral("SpeechPage: Navigating back..."));
    m_leaving = true;
    leave();
}

// Stops the conversation as cancelConversation() does but leaves the navigating to whoever asked:
// true means go ahead, false means the page is already closing by itself.
QCoro::Task<bool> SpeechPage::confirmLeave()
{
    if (m_leaving)
        co_return true;
    // The close sequence is already on its way out and pops by itself: a
    // second pop would take the page under this one too.
    if (m_closing)
        co_return false;
    // Turns away a back request or a close tap made while this stop runs, which would otherwise
    // pop as well.
    m_closing = true;
    QPointer<SpeechPage> self(this);
    log(QStringLiteral("SpeechPage: Starting conversation cancellation..."));
    QCoro::Task<void> stopping = stopWithinLimit();
    co_await stopping;
    if (self)
        m_leaving = true;
    co_return true;
}

void SpeechPage::leave()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    // With no page underneath, as when this one was opened directly, there is nothing to pop to
    // and the home route takes its place.
    if (navigator->canPop())
        navigator->pop();
    else
        navigator->go(QStringLiteral("/unified-home"));
}

#include "speech_page.moc"
