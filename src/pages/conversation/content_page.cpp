#include "pages/conversation/content_page.h"

#include "pages/conversation/conversation_card.h"
#include "services/conversation_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/centered_layouts.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/skeletons.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kConversationPageSize = 20;
constexpr double kConversationLoadMoreAt = 0.8;
constexpr int kConversationSkeletonRows = 5;
constexpr char16_t kNoConversationsGlyph = 0xE116;

QWidget *makeNoConversationsView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("contentEmpty"));
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    auto *icon = new QLabel(QString(QChar(kNoConversationsGlyph)), view);
    icon->setFont(AppTheme::iconFont(64));
    icon->setAlignment(Qt::AlignCenter);
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, AppTheme::withOpacity(AppTheme::txtTertiary(), 0.5));
    icon->setPalette(iconPalette);
    column->addWidget(icon);
    for (const QString &text :
        { QStringLiteral("No conversations yet"), QStringLiteral("Start a new conversation to see it here") }) {
        auto *label = new QLabel(text, view);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    return view;
}

} // namespace

ContentPage::ContentPage(QWidget *parent)
    : QWidget(parent)
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome { QStringLiteral("Content"), {}, true, {}, false }))
{
    setObjectName(QStringLiteral("contentPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    PaginatedListView<Conversation>::Options options;
    // Only the page and its size: the list asks for no source or search.
    options.fetchPage = [](PaginationParams params) { return ConversationService::getConversations(params); };
    options.itemBuilder = [](QWidget *parent, const Conversation &conversation, int) -> QWidget * {
        const QString id = conversation.id;
        return makeConversationCard(
            conversation,
            [id] {
                if (Navigator *navigator = Navigator::current())
                    navigator->push(QStringLiteral("/conversation/") + ConversationService::segment(id));
            },
            parent);
    };
    options.emptyWidget = makeNoConversationsView();
    options.skeletonBuilder = [] { return new ShimmerListItem(2); };
    options.skeletonCount = kConversationSkeletonRows;
    options.padding = QMargins(16, 8, 16, 16);
    options.loadMoreThreshold = kConversationLoadMoreAt;
    options.pageSize = kConversationPageSize;
    m_list = new PaginatedListView<Conversation>(std::move(options), this);
    m_list->setObjectName(QStringLiteral("contentList"));
    column->addWidget(m_list, 1);
}

ContentPage::~ContentPage() = default;

void ContentPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_list->setBottomClearance(ComposerClearance::current(this));
}

void ContentPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout (and with it the composer's room) follows the width.
    m_list->setBottomClearance(ComposerClearance::current(this));
}

void ContentPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
}
