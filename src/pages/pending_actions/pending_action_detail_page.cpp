/*
 * Shows one pending action and turns presses on its layout into calls on the review controller.
 * The constructor builds the scaffold, scroll area and composer once; after that, the controller's
 * changed signal runs rebuild, which replaces only the content widget and copies the controller's
 * state into the composer. Layout builders receive the controller for reading and a set of
 * callbacks for acting, so the state lives in the controller rather than in the widgets. Decisions
 * that need a dialog run as coroutines that check the page still exists after the dialog closes.
 */
#include "pages/pending_actions/pending_action_detail_page.h"

#include "config/brand_config.h"
#include "services/auth/auth_session.h"
#include "services/navigator.h"
#include "services/notice_sink.h"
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
#include "theme/ui/laid_box.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/pending_action/budget_layouts.h"
#include "widgets/pending_action/calendar_layouts.h"
#include "widgets/pending_action/decision_draft_layout.h"
#include "widgets/pending_action/draft_composer_view.h"
#include "widgets/pending_action/email_layout.h"
#include "widgets/pending_action/post_layout.h"
#include "widgets/pending_action/recipients_layout.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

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

// The retry callback is moved into the button, so it lives as long as this view, which the next
// rebuild replaces.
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

// Picks the builder for the record's layout kind. The switch has no default, so a compiler that
// checks enum coverage can point out a kind added later; until it gets a case, it would fall
// through to the post layout like Post itself.
QWidget *layoutFor(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    // Only the invitation and event-change builders use the type; BROADCAST_POST is the fallback
    // handed to the lookup.
    const QString type = pendingaction::actionTypeUpper(review.record(), QStringLiteral("BROADCAST_POST"));
    switch (pendingReviewLayoutFor(review.record())) {
    case PendingReviewLayout::Recipients:
        return buildRecipientsContent(review, actions);
    case PendingReviewLayout::Generic:
        return buildGenericContent(review, actions);
    case PendingReviewLayout::DmReply:
        return buildDmReplyContent(review, actions);
    case PendingReviewLayout::CommentReply:
        return buildCommentReplyContent(review, actions);
    case PendingReviewLayout::ReviewReply:
        return buildReviewReplyContent(review, actions);
    case PendingReviewLayout::EmailReply:
        return buildEmailReplyContent(review, actions);
    case PendingReviewLayout::DecisionDraft:
        return buildDecisionDraftContent(review, actions);
    case PendingReviewLayout::AdSpend:
        return buildAdSpendChangeContent(review, actions);
    case PendingReviewLayout::BudgetShift:
        return buildBudgetShiftContent(review, actions);
    case PendingReviewLayout::CalendarInvitation:
        return buildCalendarInvitationContent(review, actions, type);
    case PendingReviewLayout::CalendarConflict:
        return buildCalendarConflictContent(review, actions);
    case PendingReviewLayout::CalendarEventChange:
        return buildCalendarEventChangeContent(review, actions, type);
    case PendingReviewLayout::Post:
        break;
    }
    return buildPostContent(review, actions);
}

// The caller and the field's callback share the string, so the caller can still read the text
// after the dialog has destroyed the field.
ElegantTextField *refineField(std::shared_ptr<QString> typed)
{
    ElegantTextFieldOptions fieldOptions;
    fieldOptions.hint = QStringLiteral("e.g. shorter; lead with the question; pick a softer tone");
    fieldOptions.minLines = 3;
    fieldOptions.maxLines = 6;
    fieldOptions.autofocus = true;
    fieldOptions.onChanged = [typed = std::move(typed)](const QString &text) { *typed = text; };
    auto *field = new ElegantTextField(fieldOptions);
    field->setObjectName(QStringLiteral("refineField"));
    return field;
}

} // namespace

// The page's parts are created before the first rebuild because rebuild writes to both m_body and
// m_composer without checking them. The controller is a child of the page and so shares its
// lifetime.
PendingActionDetailPage::PendingActionDetailPage(AuthSession &session, DioClient &http, QString id,
    ActiveScreenContext *screenContext, QString routePath, QWidget *parent)
    : QWidget(parent)
    , m_review(new PendingReviewController(http, std::move(id), this))
{
    auto *frame = new QWidget;
    m_body = new QVBoxLayout(frame);
    m_body->setContentsMargins(16, 16, 16, 16);
    m_body->setSpacing(12);

    m_composer = new DraftComposer;
    // Mode changes travel both ways: the composer reports them to the controller here, and rebuild
    // sets the controller's mode back on the composer.
    connect(m_composer, &DraftComposerView::modeChanged, m_review, &PendingReviewController::setMode);
    connect(m_composer, &DraftComposerView::sendRequested, m_review, &PendingReviewController::send);

    // One action, shown only while the composer holds the focus: swapping
    // the bar's actions would rebuild the narrow scaffold and take the
    // focus away again.
    m_hideKeyboard = new QAction(QStringLiteral("⌨"), this);
    m_hideKeyboard->setObjectName(QStringLiteral("hideKeyboardAction"));
    m_hideKeyboard->setToolTip(QStringLiteral("Hide keyboard"));
    m_hideKeyboard->setVisible(false);
    connect(m_hideKeyboard, &QAction::triggered, m_composer, &DraftComposerView::dropInputFocus);
    connect(m_composer, &DraftComposerView::inputFocusChanged, m_hideKeyboard, &QAction::setVisible);

    auto [column, columnLayout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(frame);
    columnLayout->addWidget(scroll, 1);
    // The composer sits beside the scroll area, not inside it, so it stays at the bottom while the
    // content scrolls and survives every rebuild with its typed text and focus.
    columnLayout->addWidget(m_composer);

    AppScaffoldOptions options;
    options.title = QStringLiteral("Approval Required");
    options.child = column;
    options.actions = { m_hideKeyboard };
    // The session is borrowed by pointer, so it must outlive the scaffold that keeps this
    // callback.
    AuthSession *signedIn = &session;
    options.signOut = [signedIn](QString reason) { return signedIn->signOut(std::move(reason)); };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new AppScaffold(std::move(options));
    outer->addWidget(m_scaffold);

    // Connected before the load starts, so no change the load reports can be missed. The direct
    // rebuild gives the page its content without waiting for a signal.
    connect(m_review, &PendingReviewController::changed, this, &PendingActionDetailPage::rebuild);
    rebuild();
    detachTask(m_review->load(), this, "load the pending action");

    if (screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("pending_actions.detail");
        config.title = QStringLiteral("This approval");
        // Returns nothing until a record is there, so the assistant is not told of an approval
        // whose details are still unknown.
        config.serialize = [this]() -> std::optional<QJsonObject> {
            if (!m_review->hasRecord())
                return std::nullopt;
            return serialize(m_review->id(), m_review->record());
        };
        // A given routePath wins. Otherwise the path is made from the action's id, and
        // /notifications stands in when no location can be made from that id.
        m_screenContext = std::make_unique<SingleEntityScreenContext>(this, screenContext, std::move(config),
            routePath.isEmpty() ? pathsegment::location(QStringLiteral("/pending-action"), m_review->id())
                                      .value_or(QStringLiteral("/notifications"))
                                : std::move(routePath));
    }
}

// Defined here, where SingleEntityScreenContext is a complete type; the header only declares it,
// and the unique_ptr needs the full type to delete it.
PendingActionDetailPage::~PendingActionDetailPage() = default;

// The id comes from the route, not from the record. Missing and null fields are left out rather
// than sent as null: route id "42" with a status of "pending" and a null title gives only id and
// status.
QJsonObject PendingActionDetailPage::serialize(const QString &routeId, const QJsonObject &record)
{
    QJsonObject entity { { QStringLiteral("id"), routeId } };
    for (const char *key : { "actionType", "platform", "status", "title" }) {
        const QJsonValue value = record.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull())
            entity.insert(QLatin1String(key), value);
    }
    return entity;
}

// Replaces the content with one of three views, checked in order: the skeleton while loading, the
// error with its retry, then the record's layout. Loading comes first, so a retry shows the
// skeleton even if the earlier error text is still set. Everything is built anew, so whatever must
// survive a rebuild belongs in the controller or in a page member.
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
        using MediaKind = PendingReviewController::MediaKind;
        // The callbacks capture the page itself, and the widgets holding them are its descendants.
        // Work that may suspend goes through detachTask with the page as its context; plain state
        // changes call the controller directly.
        ReviewLayoutActions actions;
        actions.approve = [this] { detachTask(m_review->approve(), this, "approve the pending action"); };
        actions.decline = [this] { detachTask(askDecline(false), this, "decline the pending action"); };
        actions.draftEdited = [this](const QString &text) { m_review->setDraftText(text); };
        actions.postNow = [this] { detachTask(m_review->postNow(), this, "post now"); };
        actions.markAsPosted = [this] { detachTask(m_review->markAsPosted(), this, "mark as posted"); };
        actions.declinePost = [this] { detachTask(askDecline(true), this, "decline the post"); };
        actions.copyText = [this] { m_review->copyPostText(); };
        // The layout passes the media kind as a plain int, so it must be a valid MediaKind value;
        // the cast does not check it.
        actions.download = [this](int kind) {
            detachTask(m_review->downloadMedia(MediaKind(kind)), this, "download the post's media");
        };
        actions.openPlatform = [this] { m_review->openPlatform(); };
        actions.toggleRecipient = [this](const QJsonObject &recipient) { m_review->toggleRecipient(recipient); };
        actions.approveSelected
            = [this] { detachTask(m_review->approveSelectedRecipients(), this, "approve the selected recipients"); };
        // The controller is handed the question as a callback and decides itself when to ask; the
        // page only supplies the dialog and its answer.
        actions.approveAll = [this] {
            PendingReviewController::ConfirmSendToAll confirm
                = [this](int total, QString mix) { return confirmSendToAll(total, std::move(mix)); };
            detachTask(m_review->approveAllRecipients(std::move(confirm)), this, "approve every recipient");
        };
        actions.emailEdited = [this](const QString &text) { m_review->setEmailText(text); };
        actions.sendEmail = [this] { detachTask(m_review->approveEmailReply(), this, "send the e-mail reply"); };
        // Copied by value at build time, which is why setCalendarLeader has to rebuild for a new
        // value to show.
        actions.calendarLeader = m_calendarLeader;
        actions.editOnCalendar = [this] { openLocation(QStringLiteral("/calendar/today")); };
        actions.proposeNewTime = [this] {
            NoticeSink::toast(ToastVariant::Info, QStringLiteral("Open the calendar to propose a different time."));
            openLocation(QStringLiteral("/calendar/today"));
        };
        actions.pickChannel
            = [this](const QString &channel) { detachTask(m_review->pickChannel(channel), this, "compose a draft"); };
        actions.chooseOption = [this](const QString &option) { m_review->selectDecisionOption(option); };
        actions.approveDecision
            = [this] { detachTask(m_review->approveDecisionDraft(), this, "approve the drafted message"); };
        // This decline goes straight to the controller with an empty reason; it opens no dialog
        // and does not use the kept m_reason.
        actions.declineDecision
            = [this] { detachTask(m_review->reject(QString()), this, "decline the drafted message"); };
        actions.refine = [this] { detachTask(askRefine(), this, "refine the drafted message"); };
        actions.openLocation = [this](const QString &location) { openLocation(location); };
        // The seeding comes before the layout is built, so the builder finds the e-mail text in
        // the controller. It runs inside a rebuild, so a changed signal sent from it would enter
        // this function again.
        if (pendingReviewLayoutFor(m_review->record()) == PendingReviewLayout::EmailReply)
            m_review->seedEmailText();
        content = layoutFor(*m_review, actions);
    }
    m_content = content;
    m_body->addWidget(content);
    // Shown now, not after the event loop: a second press in the same turn
    // must reach the new, disabled buttons rather than no button at all.
    content->show();

    // An ineligible action only hides the composer; its settings stay as they were and are
    // refreshed by the next rebuild that finds the action eligible.
    const bool eligible = m_review->composerEligible();
    m_composer->setVisible(eligible);
    if (eligible) {
        m_composer->setMode(m_review->mode());
        // Either kind of work locks the input, but only regenerating shows the loading state: an
        // approval in progress gives a locked composer without it.
        m_composer->setInputEnabled(!m_review->busy() && !m_review->regenerating());
        m_composer->setLoading(m_review->regenerating());
        m_composer->setBinding(m_review->bindingRecipient(), m_review->bindingLabel());
        m_composer->setAiStatus(m_review->aiStatus());
    }
}

// The field starts with the kept reason and writes each edit back to m_reason at once, so text
// typed before a cancel is there when the dialog opens again. The QPointer guards the write in
// case the field outlives the page.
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

// The post flag selects which controller call receives the reason; the dialog is the same for
// both.
QCoro::Task<void> PendingActionDetailPage::askDecline(bool post)
{
    const QPointer<PendingActionDetailPage> self(this);
    QWidget *body = declineBody();
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Decline this draft");
    options.confirmLabel = QStringLiteral("Decline");
    options.bodyWidget = body;
    const std::optional<bool> answer = co_await showElegantConfirm(this, std::move(options));
    // The page may have been destroyed while the dialog was open, so self is tested before any
    // member is touched. An answer without a value counts as a refusal, just like false.
    if (!self || answer != true)
        co_return;
    // m_reason is read only now, after the dialog, so it holds the last edit. It may be empty, as
    // the reason is optional.
    if (post)
        co_await m_review->rejectPost(m_reason);
    else
        co_await m_review->reject(m_reason);
}

// An unchanged value returns early, which spares the content a needless replacement.
void PendingActionDetailPage::setCalendarLeader(bool leader)
{
    if (m_calendarLeader == leader)
        return;
    m_calendarLeader = leader;
    rebuild();
}

// Answers the controller's question before a send to everyone. Only an explicit yes on a page that
// still exists gives true; a dismissed dialog gives false.
QCoro::Task<bool> PendingActionDetailPage::confirmSendToAll(int total, QString channelMix)
{
    const QPointer<PendingActionDetailPage> self(this);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // The second argument is the plural ending: 1 reads "1 recipient", 3 reads "3 recipients".
    layout->addWidget(
        reviewblocks::text(QStringLiteral("I'm about to send to %1 recipient%2. Once approved, it goes out.")
                               .arg(total)
                               .arg(total == 1 ? QString() : QStringLiteral("s"))));
    if (!channelMix.isEmpty())
        layout->addWidget(reviewblocks::text(channelMix, true));
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Send to all of them?");
    options.confirmLabel = QStringLiteral("Send to all");
    options.bodyWidget = body;
    const std::optional<bool> answer = co_await showElegantConfirm(this, std::move(options));
    co_return self &&answer == true;
}

QCoro::Task<void> PendingActionDetailPage::askRefine()
{
    const QPointer<PendingActionDetailPage> self(this);
    // The dialog owns the field; its text is copied out as it is typed.
    auto typed = std::make_shared<QString>();
    ElegantTextField *field = refineField(typed);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("What should I change?");
    options.confirmLabel = QStringLiteral("Send");
    options.bodyWidget = field;
    const std::optional<bool> answer = co_await showElegantConfirm(this, std::move(options));
    // Text of spaces alone counts as empty, so confirming a blank field ends here as quietly as a
    // cancel.
    if (!self || answer != true || typed->trimmed().isEmpty())
        co_return;
    NoticeSink::toast(ToastVariant::Warning, QStringLiteral("Not ready yet"),
        QStringLiteral("Refining this draft isn't wired up yet."));
}

void PendingActionDetailPage::openLocation(const QString &location)
{
    // Locations from the record go only to the app's own pages.
    if (!location.startsWith(u'/') || location.startsWith(QLatin1String("//")))
        return;
    // With no current navigator the request does nothing.
    if (Navigator *navigator = Navigator::current())
        navigator->push(location);
}
