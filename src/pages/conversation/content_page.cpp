#include "pages/conversation/content_page.h"

#include "models/conversation.h"
#include "pages/conversation/conversation_card.h"
#include "services/conversation_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kPageSize = 20;
constexpr char16_t kEmptyGlyph = 0xE116;

QCoro::Task<void> fetchPage(
    QPointer<ContentPage> page, int number, std::function<void(QList<Conversation>, bool, QString)> done)
{
    QList<Conversation> items;
    bool hasNext = false;
    QString error;
    try {
        PaginationParams params;
        params.page = number;
        params.limit = kPageSize;
        const PaginatedResponse<Conversation> response = co_await ConversationService::getConversations(params);
        items = response.items;
        hasNext = response.pagination.hasNext;
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (page)
        done(items, hasNext, error);
}

} // namespace

ContentPage::ContentPage(QWidget *parent)
    : QWidget(parent)
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome { QStringLiteral("Content"), {}, true, {}, false }))
{
    setObjectName(QStringLiteral("contentPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_skeleton = new QWidget(this);
    auto *skeleton = new QVBoxLayout(m_skeleton);
    for (int i = 0; i < 5; ++i)
        skeleton->addWidget(new ShimmerListItem(2, m_skeleton));
    skeleton->addStretch(1);
    column->addWidget(m_skeleton);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("contentEmpty"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->addStretch(1);
    auto *icon = new QLabel(QString(QChar(kEmptyGlyph)), m_empty);
    icon->setFont(AppTheme::iconFont(64));
    icon->setAlignment(Qt::AlignCenter);
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, AppTheme::withOpacity(AppTheme::txtTertiary(), 0.5));
    icon->setPalette(iconPalette);
    empty->addWidget(icon);
    for (const QString &text :
        { QStringLiteral("No conversations yet"), QStringLiteral("Start a new conversation to see it here") }) {
        auto *label = new QLabel(text, m_empty);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        empty->addWidget(label);
    }
    empty->addStretch(1);
    m_empty->hide();
    column->addWidget(m_empty);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("contentError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("contentList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *body = new QWidget(m_scroll);
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(16, 8, 16, 16);
    m_list->setSpacing(4);
    m_list->addStretch(1);
    m_scroll->setWidget(body);
    m_scroll->hide();
    column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ContentPage::onScrolled);

    loadNextPage();
}

ContentPage::~ContentPage() = default;

void ContentPage::loadNextPage()
{
    if (m_loading || !m_hasMore)
        return;
    m_loading = true;
    detachTask(fetchPage(this, m_nextPage,
                   [this](QList<Conversation> items, bool hasNext, QString error) { showPage(items, hasNext, error); }),
        this, "conversation list page");
}

void ContentPage::showPage(const QList<Conversation> &items, bool hasNext, const QString &error)
{
    m_loading = false;
    m_skeleton->hide();
    if (!error.isEmpty()) {
        m_hasMore = false;
        if (m_cards == 0) {
            m_error->setText(QStringLiteral("Could not load conversations.\n") + error.left(300));
            m_error->show();
        }
        return;
    }
    ++m_nextPage;
    m_hasMore = hasNext && !items.isEmpty();
    for (const Conversation &conversation : items) {
        const QString id = conversation.id;
        auto *card = makeConversationCard(conversation, [id] {
            if (Navigator *navigator = Navigator::current())
                navigator->push(QStringLiteral("/conversation/") + ConversationService::segment(id));
        });
        m_list->insertWidget(m_list->count() - 1, card);
        ++m_cards;
    }
    m_empty->setVisible(m_cards == 0);
    m_scroll->setVisible(m_cards > 0);
}

void ContentPage::onScrolled(int value)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->maximum() > 0 && value >= bar->maximum() * 0.8)
        loadNextPage();
}

void ContentPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AppTheme::bg());
}
