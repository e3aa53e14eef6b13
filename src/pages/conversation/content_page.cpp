#include "pages/conversation/content_page.h"

#include "pages/conversation/conversation_card.h"
#include "services/conversation_service.h"
#include "theme/app_theme.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/skeletons.h"
#include "utils/path_segment.h"

#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace {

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

ContentPage::ContentPage(const PageContext &context, QWidget *parent)
    : ListPage<Conversation>(context, spec(), rows(this), parent)
{
    setObjectName(QStringLiteral("contentPage"));
}

ListPageBase::Spec ContentPage::spec()
{
    Spec spec;
    spec.title = QStringLiteral("Content");
    spec.empty = [](const ListQuery &) { return makeNoConversationsView(); };
    spec.loadMoreAt = kConversationLoadMoreAt;
    spec.skeletonRows = kConversationSkeletonRows;
    spec.skeletonRow = [] { return new ShimmerListItem(2); };
    spec.pullToRefresh = true;
    spec.composerRoom = true;
    spec.padding = QMargins(16, 8, 16, 16);
    return spec;
}

ListPage<Conversation>::Rows ContentPage::rows(ContentPage *page)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // Only the page and its size: the list asks for no source or search.
    rows.fetch = [page](PaginationParams params, ListQuery) {
        return ConversationService(page->m_context.http).getConversations(params);
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Conversation &conversation) { return conversation.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const Conversation &conversation) {
        return QJsonDocument(conversation.toJson()).toJson(QJsonDocument::Compact);
    };
    // The card takes its own taps; they open the row as the list would.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [page](const Conversation &conversation, ListRowState) -> QWidget * {
        return makeConversationCard(conversation, [page, id = conversation.id] { page->openRow(id); });
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.detailLocation = [](const Conversation &conversation) {
        return pathsegment::location(QStringLiteral("/conversation"), conversation.id);
    };
    return rows;
}
