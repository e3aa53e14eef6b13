/*
 * Puts a header, a sliding information panel and the chat widget in one column, and keeps the
 * title and the layout current. A title reaches m_loadedTitle in two ways: the page's own service
 * looks it up by id (loadTitleOf), or followChatTitle copies the name held by the chat widget's
 * service. Both then call relayout, which writes the texts and picks the wide or narrow form.
 * relayout touches widgets from all over the page, so it must not run before the constructor has
 * built them. toggleInfo runs m_expand, whose values go to applyExpandProgress.
 */
#include "pages/conversation/conversation_detail_page.h"

#include "pages/conversation/conversation_texts.h"
#include "services/chat/chat_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"
#include "widgets/conversation/conversation_files_icon.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

// Caps the transcript's content in a wide window; relayout lifts the cap in a narrow one.
constexpr int kDesktopContentWidth = 920;
constexpr int kExpandMs = 300;
constexpr char32_t kTitleChevronDown = 0xE06D;
constexpr char32_t kTitleChevronUp = 0xE070;
constexpr char32_t kInfoSourceGlyph = 0xE5FB; // folder with code
constexpr char32_t kInfoDateGlyph = 0xE063; // calendar

// Looks the title up and hands it to `done`. The parameters are taken by value because they must
// outlive the suspension at co_await. The page and its service can be destroyed while the request
// runs, so both pointers are tested again afterwards; `done` captures the bare page and must not
// be called once it is gone.
QCoro::Task<void> loadTitle(QPointer<ConversationDetailPage> page, QPointer<ChatService> service, QString id,
    std::function<void(std::optional<QString>)> done)
{
    co_await service->initializeConversation(id);
    if (!page || !service)
        co_return;
    // No messages means no title: the caller gets nullopt and the page keeps its fallback wording.
    if (service->messages().isEmpty()) {
        done(std::nullopt);
        co_return;
    }
    // A conversation with messages but no name is titled by its id.
    done(service->conversationTitle().value_or(id));
}

// The information panel: a card-filled band with a hairline under it. Its
// body keeps its full height while the band's own height grows and shrinks,
// so the text is uncovered, not squeezed.
class InfoPanel : public QWidget
{
public:
    explicit InfoPanel(QWidget *parent)
        : QWidget(parent)
        , m_body(new QWidget(this))
    {
        setObjectName(QStringLiteral("conversationInfo"));
        m_body->setObjectName(QStringLiteral("conversationInfoBody"));
    }
    QWidget *body() const { return m_body; }
    // The height the body needs at `width`, margins included. The title wraps, so a narrower panel
    // can need more lines; that is why the width is asked for and the plain size hint serves only
    // layouts without height-for-width.
    int fullHeight(int width) const
    {
        QLayout *layout = m_body->layout();
        if (!layout)
            return 0;
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    }

protected:
    // The body gets its full height even when the band is lower; Qt clips a child to its parent,
    // which does the uncovering.
    void resizeEvent(QResizeEvent *) override { m_body->setGeometry(0, 0, width(), fullHeight(width())); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bgCard());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrLight(), 0.3), 0.5));
        // A 0.5 wide pen centred 0.25 above the lower edge covers exactly the last half pixel, so
        // none of the line is clipped.
        painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
    }

private:
    QWidget *m_body;
};

// A glyph, 8 px, then the text.
QWidget *infoRow(char32_t glyph, ElegantLabel *label, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *icon = new GlyphView(
        glyph, 16, [] { return AppTheme::txtSecondary(); }, 16, row);
    // The glyph's name is built from the label's, so the label must be named before it comes here:
    // "conversationSource" gives "conversationSourceGlyph".
    icon->setObjectName(label->objectName() + QStringLiteral("Glyph"));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    label->setParent(row);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

ConversationDetailPage::ConversationDetailPage(
    Params params, ChatWidget::Deps chatDeps, DioClient &http, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_http(http)
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome {}))
{
    setObjectName(QStringLiteral("conversationDetailPage"));
    m_titleService = new ChatService(m_http, this);
    // Fills in the page's client only when the caller gave none; this has to happen before
    // chatDeps is moved into the chat widget.
    if (!chatDeps.http)
        chatDeps.http = &m_http;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("conversationHeader"));
    m_header->setFixedHeight(56);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(8, 0, 8, 0);
    m_back = new ChromeIconButton(m_header);
    m_back->setObjectName(QStringLiteral("conversationBack"));
    m_back->setGlyph(ShellLook::Glyph::Back);
    m_back->setBoxSize(40);
    m_back->setIconSize(24);
    m_back->setToolTip(QStringLiteral("Back"));
    connect(m_back, &ChromeIconButton::clicked, this, &ConversationDetailPage::goBack);
    header->addWidget(m_back);
    auto *titleRow = new TapArea([this] { toggleInfo(); }, m_header);
    titleRow->setObjectName(QStringLiteral("conversationTitleRow"));
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(titleRow);
    m_titleLabel->setObjectName(QStringLiteral("conversationTitle"));
    // Plain text, so a title containing markup is shown as typed.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(TextStyle { 16, 600, 0, 1.4, {} }.font());
    titleLayout->addWidget(m_titleLabel, 1);
    m_chevron = new GlyphView(
        kTitleChevronDown, 20, [] { return AppTheme::txtSecondary(); }, 20, titleRow);
    m_chevron->setObjectName(QStringLiteral("conversationChevron"));
    // The chevron, the files icon and toggleInfo all depend on the id the page was opened with. A
    // chat that starts without one keeps a header without them, even after its service has an id.
    m_chevron->setVisible(m_params.conversationId.has_value());
    titleLayout->addWidget(m_chevron, 0, Qt::AlignVCenter);
    header->addWidget(titleRow, 1);
    if (m_params.conversationId) {
        m_filesIcon = new ConversationFilesIcon(*m_params.conversationId, filesMenuWidth(), m_http, m_header);
        header->addWidget(m_filesIcon);
    }
    column->addWidget(m_header);

    auto *panel = new InfoPanel(this);
    m_info = panel;
    m_infoBody = panel->body();
    auto *info = new QVBoxLayout(m_infoBody);
    info->setContentsMargins(16, 16, 16, 16);
    info->setSpacing(0);
    m_infoTitle = new ElegantLabel(QString(), m_infoBody);
    m_infoTitle->setObjectName(QStringLiteral("conversationInfoTitle"));
    m_infoTitle->setStyle(TextStyle { 15, 600, 0, 1.4, {} });
    m_infoTitle->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_infoTitle->setWordWrap(true);
    m_infoSource = new ElegantLabel(QString());
    m_infoSource->setObjectName(QStringLiteral("conversationSource"));
    m_infoSource->setStyle(TextStyle { 13, 400, 0, 1.4, {} });
    m_infoSource->setColorFunction([] { return AppTheme::txtSecondary(); });
    m_infoCreated = new ElegantLabel(QString());
    m_infoCreated->setObjectName(QStringLiteral("conversationCreated"));
    m_infoCreated->setStyle(TextStyle { 13, 400, 0, 1.4, {} });
    m_infoCreated->setColorFunction([] { return AppTheme::txtSecondary(); });
    info->addWidget(m_infoTitle);
    info->addSpacing(12);
    info->addWidget(infoRow(kInfoSourceGlyph, m_infoSource, m_infoBody));
    info->addSpacing(8);
    info->addWidget(infoRow(kInfoDateGlyph, m_infoCreated, m_infoBody));
    // Starts closed, matching m_expanded = false and m_expandProgress = 0.
    m_info->setFixedHeight(0);
    m_info->hide();
    column->addWidget(m_info);

    m_expand = new QVariantAnimation(this);
    m_expand->setStartValue(0.0);
    m_expand->setEndValue(1.0);
    m_expand->setDuration(kExpandMs);
    m_expand->setEasingCurve(PageTransitions::easeInOut());
    connect(m_expand, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyExpandProgress(value.toDouble()); });

    ChatWidget::Params chat;
    chat.chatContext = ChatContext::conversation;
    chat.conversationId = m_params.conversationId;
    chat.query = m_params.query;
    chat.prefillText = m_params.prefillText;
    chat.attachments = m_params.attachments;
    chat.screenSnapshot = m_params.screenSnapshot;
    chat.hintText = QStringLiteral("Tell me what to do...");
    chat.autofocus = true;
    chat.presets = presets();
    m_chat = new ChatWidget(std::move(chat), std::move(chatDeps), this);
    column->addWidget(m_chat, 1);
    // The page's own colour, filled by the transcript itself so a scroll
    // moves its pixels rather than repainting them.
    if (ConversationView *view = m_chat->conversationView())
        view->listView()->setBackgroundFill([] { return AppTheme::bg(); });
    connect(m_chat->chatService(), &ChatService::changed, this, &ConversationDetailPage::followChatTitle);

    // Both calls come last because they need the finished page: a title that arrives ends in
    // relayout, which uses the header, the panel and m_chat. The second call puts up the fallback
    // title without waiting for the first.
    load();
    relayout();
}

// Defined here, not in the header, because the unique_ptr needs the complete PageScaffold to
// delete it. The title service is a child of the page, so Qt deletes it after this dispose.
ConversationDetailPage::~ConversationDetailPage()
{
    m_titleService->dispose();
}

QList<InteractionPreset> ConversationDetailPage::presets()
{
    return {
        { QStringLiteral("generate_tweet"), QStringLiteral("Generate a Tweet"),
            QStringLiteral("Generate an appropriate tweet abiding by my narrative and emulating my writing style."),
            QStringLiteral("edit"), {} },
        { QStringLiteral("get_supporters"), QStringLiteral("Get Supporters List"),
            QStringLiteral("Get the list of my supporters and show them in a tabular format."), QStringLiteral("users"),
            {} },
        { QStringLiteral("assign_task"), QStringLiteral("Assign task to"),
            QStringLiteral("Assign a task to my team member."), QStringLiteral("task"), {} },
    };
}

void ConversationDetailPage::load()
{
    // A new chat has nothing to look up yet; followChatTitle takes over once the chat's service
    // has a name or an id.
    if (!m_params.conversationId)
        return;
    loadTitleOf(*m_params.conversationId);
}

void ConversationDetailPage::loadTitleOf(const QString &conversationId)
{
    // Noted before the request starts, so that changes signalled while it runs do not make
    // followChatTitle ask for the same id again.
    m_titleRequestedFor = conversationId;
    detachTask(loadTitle(this, m_titleService, conversationId,
                   [this](std::optional<QString> title) {
                       // The chat's own service may have named it meanwhile.
                       if (title || !m_loadedTitle)
                           m_loadedTitle = std::move(title);
                       // Set even when no title came, but relayout uses it only together with a
                       // title.
                       m_loadedAt = QDateTime::currentDateTime();
                       relayout();
                   }),
        this, "conversation title");
}

void ConversationDetailPage::followChatTitle()
{
    // The title follows the conversation once it has one: a new chat gets
    // it from the service after its first reply, an open one when the
    // service names it anew.
    ChatService *chat = m_chat->chatService();
    const std::optional<QString> named = chat->conversationTitle();
    // A name of nothing but spaces counts as no name and falls through to the lookup below.
    if (named && !named->trimmed().isEmpty()) {
        if (named != m_loadedTitle) {
            m_loadedTitle = named;
            if (!m_loadedAt.isValid())
                m_loadedAt = QDateTime::currentDateTime();
            relayout();
        }
        return;
    }
    // Without a name, the page's own service is asked once the chat has an id and is neither
    // sending nor streaming. This slot runs at each change of the chat service, so
    // m_titleRequestedFor is what keeps one id from being requested over and over.
    const std::optional<QString> id = chat->conversationId();
    if (id && !m_loadedTitle && m_titleRequestedFor != id && !chat->isSending() && !chat->isStreaming())
        loadTitleOf(*id);
}

QString ConversationDetailPage::title() const
{
    if (m_loadedTitle)
        return *m_loadedTitle;
    return m_params.conversationId ? QStringLiteral("Chat") : QStringLiteral("New Chat");
}

// Flips the state first, then brings the panel after it, so isExpanded already tells the target
// while the animation still runs.
void ConversationDetailPage::toggleInfo()
{
    if (!m_params.conversationId)
        return;
    m_expanded = !m_expanded;
    m_chevron->setGlyph(m_expanded ? kTitleChevronUp : kTitleChevronDown);
    // With a duration of zero the panel jumps to its end state; the stop keeps an animation still
    // under way from overwriting it.
    if (KitMotion::duration(kExpandMs) == 0) {
        m_expand->stop();
        applyExpandProgress(m_expanded ? 1.0 : 0.0);
        return;
    }
    // Turned around mid-way, it goes back from where it is.
    m_expand->setDirection(m_expanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // A running animation only needs the new direction: turned at 100 ms of 300, it is closed
    // again 100 ms later. A stopped one starts from 0 going forward and from 300 going backward.
    if (m_expand->state() == QAbstractAnimation::Stopped)
        m_expand->start();
}

// Called for each animation value and by relayout. The progress is stored so that relayout can
// reapply it at a new width: with a full height of 120, progress 0.5 gives 60, and if the title
// then wraps to make it 140, the same progress gives 70.
void ConversationDetailPage::applyExpandProgress(double progress)
{
    m_expandProgress = std::clamp(progress, 0.0, 1.0);
    const bool desktop = ResponsiveUtils::isExpanded(this);
    const int full = static_cast<InfoPanel *>(m_info)->fullHeight(width());
    m_info->setFixedHeight(int(std::lround(full * m_expandProgress)));
    // A wide window hides the panel but keeps its progress, so a panel left open is back when the
    // window narrows.
    m_info->setVisible(!desktop && m_expandProgress > 0);
}

void ConversationDetailPage::goBack()
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        return;
    if (navigator->canPop()) {
        navigator->pop();
        return;
    }
    // Nothing to pop, as when the page is the first one: `from` picks the destination, and an
    // unset `from` compares unequal, which leads to /content.
    navigator->go(m_params.from == QLatin1String("notifications") ? QStringLiteral("/notifications")
                                                                  : QStringLiteral("/content"));
}

// A page 300 wide gives 260; from 360 upwards the result stays at 320, and below 240 it stays at
// 200.
int ConversationDetailPage::filesMenuWidth() const
{
    return std::clamp(width() - 40, 200, 320);
}

// Brings texts, colours and widths in line with the current title and window size. It runs at
// construction, on each resize and whenever a title arrives, so it must give the same result when
// repeated.
void ConversationDetailPage::relayout()
{
    const bool desktop = ResponsiveUtils::isExpanded(this);
    const QString shortTitle = conversation_texts::shortenTitle(title());
    m_header->setVisible(!desktop);
    m_titleLabel->setText(shortTitle);
    m_back->setIconColor(AppTheme::txtPrimary());
    if (m_filesIcon)
        m_filesIcon->setMenuWidth(filesMenuWidth());
    m_infoTitle->setText(title());
    m_infoSource->setText(
        QStringLiteral("Source: ") + (m_loadedTitle ? QStringLiteral("OTHERS") : QStringLiteral("Direct message")));
    // Without a title an invalid time is passed, which formatCreated words as "Unknown".
    m_infoCreated->setText(QStringLiteral("Created: ")
        + conversation_texts::formatCreated(m_loadedTitle ? m_loadedAt : QDateTime(), QDateTime::currentDateTime()));
    // Starts empty each time, so updating in a narrow window takes away the title a wide one had
    // set.
    PageChrome chrome;
    if (desktop)
        chrome.title = shortTitle;
    m_scaffold->update(chrome);
    if (auto *view = m_chat->conversationView())
        view->setMaxContentWidth(desktop ? std::optional<int>(kDesktopContentWidth) : std::nullopt);
    // The texts or the width may have changed the panel's full height.
    applyExpandProgress(m_expandProgress);
}

void ConversationDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A theme change arrives as a new palette; the back glyph's colour is fixed.
    if (event->type() == QEvent::PaletteChange)
        m_back->setIconColor(AppTheme::txtPrimary());
}

void ConversationDetailPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ConversationDetailPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg());
    // The header paints no background of its own, so this line shows through it. QRect's bottom()
    // is top + height - 1, 55 for a header 56 high at the top, which puts the line at 55.5, inside
    // the header's last pixel row.
    if (!m_header->isHidden()) {
        painter.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrLight(), 0.3), 0.5));
        painter.drawLine(
            QPointF(0, m_header->geometry().bottom() + 0.5), QPointF(width(), m_header->geometry().bottom() + 0.5));
    }
}
