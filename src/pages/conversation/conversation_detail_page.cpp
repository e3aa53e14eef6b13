#include "pages/conversation/conversation_detail_page.h"

#include "pages/conversation/conversation_texts.h"
#include "services/chat/chat_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/elegant_label.h"
#include "utils/detached_task.h"
#include "widgets/conversation/conversation_files_icon.h"
#include "widgets/transcript/conversation_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kDesktopContentWidth = 920;

QCoro::Task<void> loadTitle(QPointer<ConversationDetailPage> page, QPointer<ChatService> service, QString id,
    std::function<void(std::optional<QString>)> done)
{
    co_await service->initializeConversation(id);
    if (!page || !service)
        co_return;
    if (service->messages().isEmpty()) {
        done(std::nullopt);
        co_return;
    }
    done(service->conversationTitle().value_or(id));
}

// A row that toggles the information panel when clicked.
class TitleRow : public QWidget
{
public:
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (onTap)
            onTap();
    }
};

} // namespace

ConversationDetailPage::ConversationDetailPage(Params params, ChatWidget::Deps chatDeps, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome {}))
{
    setObjectName(QStringLiteral("conversationDetailPage"));
    m_titleService = new ChatService(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("conversationHeader"));
    m_header->setFixedHeight(56);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(8, 0, 8, 0);
    auto *back = new QPushButton(QStringLiteral("←"), m_header);
    back->setObjectName(QStringLiteral("conversationBack"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, &ConversationDetailPage::goBack);
    header->addWidget(back);
    auto *titleRow = new TitleRow(m_header);
    titleRow->onTap = [this] { toggleInfo(); };
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(titleRow);
    m_titleLabel->setObjectName(QStringLiteral("conversationTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(TextStyle { 16, 600, 0, 1.4, {} }.font());
    titleLayout->addWidget(m_titleLabel, 1);
    m_chevron = new QLabel(titleRow);
    m_chevron->setObjectName(QStringLiteral("conversationChevron"));
    m_chevron->setVisible(m_params.conversationId.has_value());
    titleLayout->addWidget(m_chevron);
    header->addWidget(titleRow, 1);
    if (m_params.conversationId) {
        m_filesIcon = new ConversationFilesIcon(*m_params.conversationId, filesMenuWidth(), m_header);
        header->addWidget(m_filesIcon);
    }
    column->addWidget(m_header);

    m_info = new QWidget(this);
    m_info->setObjectName(QStringLiteral("conversationInfo"));
    auto *info = new QVBoxLayout(m_info);
    info->setContentsMargins(16, 16, 16, 16);
    info->setSpacing(8);
    m_infoTitle = new ElegantLabel(QString(), m_info);
    m_infoTitle->setStyle(TextStyle { 15, 600, 0, 1.4, {} });
    m_infoTitle->setWordWrap(true);
    m_infoSource = new ElegantLabel(QString(), m_info);
    m_infoSource->setStyle(TextStyle { 13, 400, 0, 1.4, {} });
    m_infoSource->setColorFunction([] { return AppTheme::txtSecondary(); });
    m_infoCreated = new ElegantLabel(QString(), m_info);
    m_infoCreated->setObjectName(QStringLiteral("conversationCreated"));
    m_infoCreated->setStyle(TextStyle { 13, 400, 0, 1.4, {} });
    m_infoCreated->setColorFunction([] { return AppTheme::txtSecondary(); });
    info->addWidget(m_infoTitle);
    info->addSpacing(4);
    info->addWidget(m_infoSource);
    info->addWidget(m_infoCreated);
    m_info->hide();
    column->addWidget(m_info);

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
    connect(m_chat->chatService(), &ChatService::changed, this, &ConversationDetailPage::followChatTitle);

    load();
    relayout();
}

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
    if (!m_params.conversationId)
        return;
    loadTitleOf(*m_params.conversationId);
}

void ConversationDetailPage::loadTitleOf(const QString &conversationId)
{
    m_titleRequestedFor = conversationId;
    detachTask(loadTitle(this, m_titleService, conversationId,
                   [this](std::optional<QString> title) {
                       // The chat's own service may have named it meanwhile.
                       if (title || !m_loadedTitle)
                           m_loadedTitle = std::move(title);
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
    if (named && !named->trimmed().isEmpty()) {
        if (named != m_loadedTitle) {
            m_loadedTitle = named;
            if (!m_loadedAt.isValid())
                m_loadedAt = QDateTime::currentDateTime();
            relayout();
        }
        return;
    }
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

void ConversationDetailPage::toggleInfo()
{
    if (!m_params.conversationId)
        return;
    m_expanded = !m_expanded;
    relayout();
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
    navigator->go(m_params.from == QLatin1String("notifications") ? QStringLiteral("/notifications")
                                                                  : QStringLiteral("/content"));
}

int ConversationDetailPage::filesMenuWidth() const
{
    return std::clamp(width() - 40, 200, 320);
}

void ConversationDetailPage::relayout()
{
    const bool desktop = ResponsiveUtils::isExpanded(this);
    const QString shortTitle = conversation_texts::shortenTitle(title());
    m_header->setVisible(!desktop);
    m_info->setVisible(!desktop && m_expanded);
    m_titleLabel->setText(shortTitle);
    m_chevron->setText(m_expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
    if (m_filesIcon)
        m_filesIcon->setMenuWidth(filesMenuWidth());
    m_infoTitle->setText(title());
    m_infoSource->setText(
        QStringLiteral("Source: ") + (m_loadedTitle ? QStringLiteral("OTHERS") : QStringLiteral("Direct message")));
    m_infoCreated->setText(QStringLiteral("Created: ")
        + conversation_texts::formatCreated(m_loadedTitle ? m_loadedAt : QDateTime(), QDateTime::currentDateTime()));
    PageChrome chrome;
    if (desktop)
        chrome.title = shortTitle;
    m_scaffold->update(chrome);
    if (auto *view = m_chat->conversationView())
        view->setMaxContentWidth(desktop ? std::optional<int>(kDesktopContentWidth) : std::nullopt);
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
    if (!m_header->isHidden()) {
        painter.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrLight(), 0.3), 0.5));
        painter.drawLine(
            QPointF(0, m_header->geometry().bottom() + 0.5), QPointF(width(), m_header->geometry().bottom() + 0.5));
    }
}
