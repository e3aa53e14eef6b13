#include "pages/pending_actions/pending_action_detail_page.h"

#include "config/brand_config.h"
#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/detached_task.h"
#include "widgets/pending_action/draft_composer_view.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget *skeleton()
{
    auto *card = new ElegantCard;
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);
    column->addWidget(new ShimmerLoader(160, 18, 4, ShimmerShape::Rectangle));
    column->addWidget(new ShimmerLoader(ShimmerLoader::fill, 12, 4, ShimmerShape::Rectangle));
    column->addWidget(new ShimmerLoader(ShimmerLoader::fill, 12, 4, ShimmerShape::Rectangle));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new ShimmerLoader(ShimmerLoader::fill, 40, 8, ShimmerShape::Rectangle));
    buttons->addWidget(new ShimmerLoader(ShimmerLoader::fill, 40, 8, ShimmerShape::Rectangle));
    column->addLayout(buttons);
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->addWidget(card);
    layout->addStretch(1);
    return host;
}

QWidget *errorView(const QString &message, std::function<void()> retry)
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->addStretch(1);
    ElegantLabel *glyph = reviewblocks::text(QStringLiteral("⚠"), false, 400, 32);
    glyph->setColorFunction(&AppTheme::error);
    glyph->setAlignment(Qt::AlignHCenter);
    layout->addWidget(glyph);
    ElegantLabel *line = reviewblocks::text(message);
    line->setAlignment(Qt::AlignHCenter);
    layout->addWidget(line);
    layout->addWidget(new CleanButton(QStringLiteral("Try Again"), CleanButtonVariant::Primary, std::move(retry)), 0,
        Qt::AlignHCenter);
    layout->addStretch(1);
    return host;
}

// Kinds whose own layout is not drawn here yet show their payload in the
// plain view without buttons: their decisions go to other endpoints or carry
// other fields, and nothing is approved from a view that does not show it.
QWidget *readOnlyView(const PendingReviewController &review)
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new ElegantAdvisoryCard(QStringLiteral("Review elsewhere"),
        QStringLiteral("This kind of approval can't be decided on this page yet."), ElegantTone::Info));
    layout->addWidget(buildGenericContent(review, ReviewLayoutActions {}), 1);
    return host;
}

QWidget *layoutFor(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    switch (pendingReviewLayoutFor(review.record())) {
    case PendingReviewLayout::Generic:
        return buildGenericContent(review, actions);
    case PendingReviewLayout::DmReply:
        return buildDmReplyContent(review, actions);
    case PendingReviewLayout::CommentReply:
        return buildCommentReplyContent(review, actions);
    case PendingReviewLayout::ReviewReply:
        return buildReviewReplyContent(review, actions);
    default:
        return readOnlyView(review);
    }
}

} // namespace

PendingActionDetailPage::PendingActionDetailPage(QString id, QWidget *parent)
    : QWidget(parent)
    , m_review(new PendingReviewController(std::move(id), this))
{
    auto *frame = new QWidget;
    m_body = new QVBoxLayout(frame);
    m_body->setContentsMargins(16, 16, 16, 16);
    m_body->setSpacing(12);

    m_composer = new DraftComposerStandIn;
    connect(m_composer, &DraftComposerView::modeChanged, m_review, &PendingReviewController::setMode);
    connect(m_composer, &DraftComposerView::sendRequested, m_review, &PendingReviewController::send);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(frame);
    columnLayout->addWidget(scroll, 1);
    columnLayout->addWidget(m_composer);

    AppScaffoldOptions options;
    options.title = QStringLiteral("Approval Required");
    options.child = column;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppScaffold(std::move(options)));

    connect(m_review, &PendingReviewController::changed, this, &PendingActionDetailPage::rebuild);
    rebuild();
    detachTask(m_review->load(), this, "load the pending action");
}

PendingActionDetailPage::~PendingActionDetailPage() = default;

void PendingActionDetailPage::rebuild()
{
    if (m_content) {
        // Out of the layout now: a button of it may still be running its press.
        m_content->hide();
        m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    QWidget *content = nullptr;
    if (m_review->loading()) {
        content = skeleton();
    } else if (!m_review->errorText().isEmpty()) {
        content = errorView(m_review->errorText(), [this] { detachTask(m_review->load(), this, "reload"); });
    } else {
        ReviewLayoutActions actions;
        actions.approve = [this] { detachTask(m_review->approve(), this, "approve the pending action"); };
        actions.decline = [this] { detachTask(askDecline(), this, "decline the pending action"); };
        actions.draftEdited = [this](const QString &text) { m_review->setDraftText(text); };
        content = layoutFor(*m_review, actions);
    }
    m_content = content;
    m_body->addWidget(content);

    const bool eligible = m_review->composerEligible();
    m_composer->setVisible(eligible);
    if (eligible) {
        m_composer->setMode(m_review->mode());
        m_composer->setInputEnabled(!m_review->busy() && !m_review->regenerating());
        m_composer->setLoading(m_review->regenerating());
        m_composer->setTexts(draftComposerTexts(m_review->mode(), m_review->aiStatus(), BrandConfig::appName(),
            m_review->bindingRecipient(), m_review->bindingLabel()));
    }
}

QWidget *PendingActionDetailPage::declineBody()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(reviewblocks::text(QStringLiteral("Optional: provide a reason"), true));
    ElegantTextFieldOptions fieldOptions;
    fieldOptions.hint = QStringLiteral("Reason (optional)");
    fieldOptions.maxLines = 3;
    const QPointer<PendingActionDetailPage> self(this);
    fieldOptions.onChanged = [this, self](const QString &text) {
        if (self)
            m_reason = text;
    };
    auto *field = new ElegantTextField(fieldOptions);
    field->setText(m_reason);
    layout->addWidget(field);
    return body;
}

QCoro::Task<void> PendingActionDetailPage::askDecline()
{
    const QPointer<PendingActionDetailPage> self(this);
    QWidget *body = declineBody();
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Decline this draft");
    options.confirmLabel = QStringLiteral("Decline");
    options.bodyWidget = body;
    const std::optional<bool> answer = co_await showElegantConfirm(this, std::move(options));
    if (!self || answer != true)
        co_return;
    co_await m_review->reject(m_reason);
}
