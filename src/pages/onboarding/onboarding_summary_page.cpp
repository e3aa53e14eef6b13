/*
 * Loads the onboarding summary and shows it as a column of cards, or shows an error the user can
 * retry or pass by. fetchSummary is the one place that stores a result: it sets the summary or the
 * error text, then the view, and calls rebuild, which builds a new widget for that view and swaps
 * it into the stack. A first read that comes back without a supporter card schedules one delayed
 * re-read. Both ways onward end in navigateHome, which waits for the home route before leaving.
 */
#include "pages/onboarding/onboarding_summary_page.h"

#include "services/clipboard.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/themed_color.h"
#include "theme/ui/toast.h"
#include "utils/app_route_context.h"
#include "utils/context_utils.h"
#include "utils/detached_task.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/page/page_host.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <cmath>

namespace {

QColor badgeText(OnboardingSummaryPage::BadgeTone tone)
{
    switch (tone) {
    case OnboardingSummaryPage::BadgeTone::success:
        return AppTheme::successClr();
    case OnboardingSummaryPage::BadgeTone::warning:
        return AppTheme::warningClr();
    case OnboardingSummaryPage::BadgeTone::error:
        return AppTheme::error();
    case OnboardingSummaryPage::BadgeTone::neutral:
        return AppTheme::txtTertiary();
    }
    // Reached only for a value outside the enumerators; it keeps the function returning a colour
    // on every path.
    return AppTheme::txtTertiary();
}

QColor badgeFill(OnboardingSummaryPage::BadgeTone tone)
{
    // Neutral badges take the card colour and get their outline in StatBadge. The other tones are
    // tinted with their own text colour, so the two always match.
    if (tone == OnboardingSummaryPage::BadgeTone::neutral)
        return AppTheme::bgCard();
    return AppTheme::withOpacity(badgeText(tone), 0.12);
}

// A small heavy label on a rounded tile in its tone.
class StatBadge : public QWidget
{
public:
    StatBadge(OnboardingSummaryPage::Badge badge, QWidget *parent)
        : QWidget(parent)
        , m_badge(std::move(badge))
    {
        setObjectName(QStringLiteral("summaryBadge"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The text width plus 12 on each side, at a fixed height: a label 60 wide gives 84 by 28. With
    // the Fixed size policy this is the badge's actual size, so the label must be measured in the
    // same font it is painted with.
    QSize sizeHint() const override { return { QFontMetrics(font()).horizontalAdvance(m_badge.label) + 24, 28 }; }
    QString label() const { return m_badge.label; }

protected:
    // Hides QWidget::font inside this class, so sizeHint and paintEvent both use the bold theme
    // font and the widget's own font plays no part.
    QFont font() const
    {
        QFont f = AppTheme::textStyle(TextRole::LabelMedium).font();
        f.setWeight(QFont::Bold);
        return f;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_badge.tone == OnboardingSummaryPage::BadgeTone::neutral ? QPen(AppTheme::bdrLight(), 1)
                                                                                 : QPen(Qt::NoPen));
        painter.setBrush(badgeFill(m_badge.tone));
        // The half-pixel inset keeps the one-pixel outline inside the widget, where its outer half
        // would otherwise be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.setPen(badgeText(m_badge.tone));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, m_badge.label);
    }

private:
    OnboardingSummaryPage::Badge m_badge;
};

// The rounded status pill at the end of a step row.
class StatusPill : public QLabel
{
public:
    StatusPill(OnboardingStepState state, QWidget *parent)
        : QLabel(OnboardingSummaryPage::statusLabel(state), parent)
    {
        setObjectName(QStringLiteral("summaryStatus"));
        // The colours are looked up inside the callback, so each run of it uses the theme of that
        // moment. The state is captured by value and does not change for the life of the pill.
        kit::followThemeStyleSheet(this, [state] {
            // The defaults serve skipped, pending and in-progress steps; only completed and failed
            // ones get a colour of their own.
            QColor text = AppTheme::txtTertiary();
            QColor fill = AppTheme::bgSecondary();
            if (state == OnboardingStepState::completed) {
                text = AppTheme::successClr();
                fill = AppTheme::withOpacity(text, 0.12);
            } else if (state == OnboardingStepState::failed) {
                text = AppTheme::error();
                fill = AppTheme::withOpacity(text, 0.12);
            }
            // The fill is written with its alpha because the plain name() form drops it, which
            // would turn the 12% tint into a solid block behind text of the same colour.
            return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 10px; "
                                  "font-size: 12px; font-weight: 600; }")
                .arg(text.name(), fill.name(QColor::HexArgb));
        });
    }
};

// The QR image, scaled to fit a white square.
class QrView : public QWidget
{
public:
    QrView(QImage image, QWidget *parent)
        : QWidget(parent)
        , m_image(std::move(image))
    {
        // A null image is an accepted input: the name, the background and the painting all switch
        // to the placeholder.
        setObjectName(m_image.isNull() ? QStringLiteral("summaryQrPlaceholder") : QStringLiteral("summaryQr"));
        setFixedSize(180, 180);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The tile behind a real code is white in every theme, which keeps the contrast a scanner
        // needs.
        paintFilledRoundedRect(
            painter, QRectF(rect()), m_image.isNull() ? AppTheme::bgSecondary() : QColor(Qt::white), 10);
        if (m_image.isNull()) {
            Icon::paintGlyph(painter, onboardingglyph::kQr, AppTheme::txtTertiary(), rect(), 40);
            return;
        }
        // The image is fitted into 160 by 160, leaving at least 10 pixels of white around it. A
        // 300 by 300 code becomes 160 by 160 at (10, 10), and a 200 by 100 image becomes 160 by 80
        // at (10, 50).
        const QSize fitted = m_image.size().scaled(size() - QSize(20, 20), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

ElegantLabel *sectionHeading(const QString &text, QWidget *parent)
{
    auto *label = onboardingtext::colored(
        text, [] { return AppTheme::txtTertiary(); }, 12, 700, parent);
    return label;
}

} // namespace

OnboardingSummaryPage::OnboardingSummaryPage(
    OnboardingRepository repository, std::chrono::milliseconds cardRetryDelay, QWidget *parent)
    : QWidget(parent)
    , m_repository(std::move(repository))
    , m_cardRetryDelay(cardRetryDelay)
    , m_stack(new QStackedWidget(this))
    , m_loading(new QWidget)
{
    setObjectName(QStringLiteral("onboardingSummaryPage"));
    pagehost::fill(this, m_stack);
    m_loading->setObjectName(QStringLiteral("summaryLoading"));
    auto *loading = new QVBoxLayout(m_loading);
    loading->setContentsMargins(24, 24, 24, 24);
    loading->addWidget(new OnboardingStepListSkeleton(5, m_loading));
    loading->addStretch(1);
    // The loading widget joins the stack once and stays there. The error and content views are
    // built anew each time by rebuild.
    m_stack->addWidget(m_loading);
    rebuild();
    // Started last because the task runs at the call up to its first suspension, and it may call
    // rebuild, which needs the stack and the loading widget in place.
    detachTask(fetchSummary(false), this, "onboarding summary load");
}

QList<OnboardingSummaryPage::Badge> OnboardingSummaryPage::badgesFor(const OnboardingSummary &summary)
{
    // Skipped steps count towards the rate but not towards the steps badge: 3 completed and 1
    // skipped out of 5 give "80% success" beside "3/5 steps". An empty summary is 0%, which avoids
    // dividing by zero.
    const double rate = summary.totalCount == 0
        ? 0.0
        : double(summary.completedCount + summary.skippedCount) / double(summary.totalCount) * 100.0;
    // Both limits are inclusive and are tested on the unrounded rate, while the label is rounded.
    // So 39 of 49, about 79.6, reads "80% success" in the warning tone.
    const BadgeTone tone = rate >= 80 ? BadgeTone::success : rate >= 50 ? BadgeTone::warning : BadgeTone::error;
    QList<Badge> badges { { QString::number(std::llround(rate)) + QStringLiteral("% success"), tone },
        { QStringLiteral("%1/%2 steps").arg(summary.completedCount).arg(summary.totalCount), BadgeTone::neutral } };
    // An empty duration means there is nothing to show, and the third badge is left out.
    const QString duration = summary.formattedDuration();
    if (!duration.isEmpty())
        badges.append({ QStringLiteral("in ") + duration, BadgeTone::neutral });
    return badges;
}

QString OnboardingSummaryPage::statusLabel(OnboardingStepState state)
{
    switch (state) {
    case OnboardingStepState::completed:
        return QStringLiteral("Done");
    case OnboardingStepState::failed:
        return QStringLiteral("Failed");
    case OnboardingStepState::skipped:
        return QStringLiteral("Skipped");
    // A step in progress reads the same as one not started: the summary tells finished from
    // unfinished only.
    case OnboardingStepState::pending:
    case OnboardingStepState::inProgress:
        return QStringLiteral("Pending");
    }
    return QStringLiteral("Pending");
}

QImage OnboardingSummaryPage::decodeQr(const QString &qrCodeDataUrl)
{
    // Takes what follows the last comma, so "data:image/png;base64,AAAA" gives "AAAA", and text
    // without a comma is used whole. Base64 itself has no comma, so the payload cannot be cut
    // short.
    const qsizetype comma = qrCodeDataUrl.lastIndexOf(u',');
    const QString base64 = comma < 0 ? qrCodeDataUrl : qrCodeDataUrl.mid(comma + 1);
    // The length is checked before anything is decoded, so an oversized text costs no further
    // memory. This and the refusals below return a null image, which QrView draws as its
    // placeholder.
    if (base64.size() > kMaxQrTextBytes)
        return {};
    // With this option one illegal character fails the whole decoding instead of being skipped.
    // Surrounding whitespace would count as illegal too, hence the trim.
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    return ImageDecoding::decode(decoded.decoded);
}

// isRetry marks the delayed re-read for a missing card, not the user's Retry button, which passes
// false.
QCoro::Task<void> OnboardingSummaryPage::fetchSummary(bool isRetry)
{
    QPointer<OnboardingSummaryPage> self(this);
    ++m_fetches;
    std::optional<OnboardingSummary> summary;
    QString failure;
    // The failure is carried out of the handler as text, so success and failure both go through
    // the same liveness test below before any member is set.
    try {
        QCoro::Task<OnboardingSummary> loading = m_repository.getSummary();
        summary = co_await std::move(loading);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The page may have gone during the wait. Testing the local pointer is all that can be done
    // before that is known.
    if (!self)
        co_return;
    if (!summary) {
        m_error = QStringLiteral("Failed to load summary: ") + failure;
        m_view = View::error;
        rebuild();
        co_return;
    }
    // Stored before rebuild, because buildContent reads m_summary without testing it.
    m_summary = std::move(summary);
    m_error.reset();
    m_view = View::content;
    rebuild();
    // The server may still be making the card: one more read, once.
    if (!isRetry && !m_summary->supporterCard) {
        // Passing true ends the chain: if the card is still missing after this read, no further
        // one is scheduled. The page is the timer's context, so the re-read is dropped if the user
        // leaves first.
        QTimer::singleShot(m_cardRetryDelay, this, [this] { detachTask(fetchSummary(true), this, "summary re-read"); });
    }
}

void OnboardingSummaryPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The content's scroll area is transparent, so this is the colour seen behind the cards.
    painter.fillRect(rect(), AppTheme::bg());
}

void OnboardingSummaryPage::retry()
{
    // Counts as a first read, so a retry that succeeds without a card gets its own delayed
    // re-read. The error view stays up until the answer arrives.
    detachTask(fetchSummary(false), this, "onboarding summary retry");
}

void OnboardingSummaryPage::copyLink()
{
    // The link is read from the current summary at the time of the click, not from the button, so
    // the summary and its card are both tested first.
    if (!m_summary || !m_summary->supporterCard)
        return;
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(m_summary->supporterCard->supportLink);
    showSuccess(this, QStringLiteral("Link copied"));
}

void OnboardingSummaryPage::continueHome()
{
    detachTask(navigateHome(), this, "leaving the onboarding summary");
}

// Finding the home route is asynchronous here. The context is a local of the coroutine, so it
// lives in its frame until the route is known, and the width is the one at the time of the click.
QCoro::Task<void> OnboardingSummaryPage::navigateHome()
{
    QPointer<OnboardingSummaryPage> self(this);
    RouteContext context = AppRouteContext::make(this, window() ? window()->width() : width());
    context.teamContext = TeamContextViewModel::installed();
    QCoro::Task<QString> resolving = RoleBasedNavigation::getHomeRoute(context);
    const QString route = co_await std::move(resolving);
    if (self)
        ContextUtils::safeNavigate(self.data(), route);
}

void OnboardingSummaryPage::rebuild()
{
    // Needs no building, and m_shown is left alone, since the loading widget must never be removed
    // or deleted as an old view.
    if (m_view == View::loading) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    QWidget *next = m_view == View::error ? buildError() : buildContent();
    m_stack->addWidget(next);
    // The new view is made current before the old one is removed. Removing the current widget
    // first would make the stack pick another page for itself, such as the loading one.
    m_stack->setCurrentWidget(next);
    if (m_shown) {
        m_stack->removeWidget(m_shown);
        // removeWidget does not delete the view. The deletion is deferred because rebuild may be
        // running inside a click handler of a button in that very view, which must return before
        // the button is destroyed.
        m_shown->deleteLater();
    }
    m_shown = next;
}

QWidget *OnboardingSummaryPage::buildError()
{
    auto [view, column] = kit::columnBox(QStringLiteral("summaryError"), { 24, 24, 24, 24 }, 12);
    column->addStretch(1);
    auto *mark = new OnboardingGlyph(
        onboardingglyph::kFailure, [] { return AppTheme::error(); }, 28, view);
    mark->setBackdrop(
        OnboardingGlyph::Backdrop::circle, [] { return AppTheme::withOpacity(AppTheme::error(), 0.12); }, 64);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    auto *title = onboardingtext::heading(QStringLiteral("Could not load summary"), view, 20);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *text = onboardingtext::body(m_error.value_or(QStringLiteral("An unexpected error occurred")), view);
    text->setObjectName(QStringLiteral("summaryErrorText"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    // The local button hides the member function of the same name, so the callback has to write
    // this->retry().
    auto *retry = new CleanButton(
        QStringLiteral("Retry"), CleanButtonVariant::Outline, [this] { this->retry(); }, view);
    retry->setObjectName(QStringLiteral("summaryRetry"));
    retry->setPadding({ 20, 12, 20, 12 });
    buttons->addWidget(retry);
    auto *anyway = new PrimaryButton(
        QStringLiteral("Continue Anyway"), [this] { continueHome(); }, view);
    anyway->setObjectName(QStringLiteral("summaryContinueAnyway"));
    buttons->addWidget(anyway);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Twice the stretch above, so the block sits a little over the middle.
    column->addStretch(2);
    return view;
}

// Needs m_summary to be set, which holds because the content view is chosen only after a
// successful read.
QWidget *OnboardingSummaryPage::buildContent()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("summaryContent"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The selectors also reach the viewport and the widget inside it, which would otherwise be
    // able to paint their own background over the page's.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget;
    auto *outer = new QHBoxLayout(inner);
    outer->setContentsMargins(24, 24, 24, 32);
    outer->addStretch(1);
    auto *columnHolder = new QWidget(inner);
    // With the side stretches of 1 and the column's 100, the column fills a narrow page and stops
    // at 720 on a wide one: of 1020 available, 150 is left on each side.
    columnHolder->setMaximumWidth(720);
    outer->addWidget(columnHolder, 100);
    outer->addStretch(1);
    auto *column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Used only while building. A later read replaces m_summary, so callbacks that stay with the
    // widgets must not capture this reference.
    const OnboardingSummary &summary = *m_summary;

    // The success card.
    auto *success = new ElegantCard(columnHolder);
    success->setObjectName(QStringLiteral("summarySuccess"));
    success->setAccent([] { return AppTheme::successClr(); });
    QVBoxLayout *card = success->contentLayout();
    card->setSpacing(10);
    auto *mark = new OnboardingGlyph(
        onboardingglyph::kCheckCircle, [] { return AppTheme::successClr(); }, 30, success);
    mark->setBackdrop(
        OnboardingGlyph::Backdrop::circle, [] { return AppTheme::withOpacity(AppTheme::successClr(), 0.14); }, 64);
    card->addWidget(mark, 0, Qt::AlignHCenter);
    auto *title = onboardingtext::colored(
        QStringLiteral("You're all set!"), [] { return AppTheme::successClr(); }, 22, 700, success);
    title->setAlignment(Qt::AlignHCenter);
    card->addWidget(title);
    auto *line = onboardingtext::body(QStringLiteral("Your account has been configured and is ready to use."), success);
    line->setAlignment(Qt::AlignHCenter);
    card->addWidget(line);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addStretch(1);
    for (const Badge &badge : badgesFor(summary))
        badges->addWidget(new StatBadge(badge, success));
    badges->addStretch(1);
    card->addLayout(badges);
    column->addWidget(success);

    // The steps.
    if (!summary.steps.isEmpty()) {
        // The heading belongs to the list, so a summary without steps has neither.
        column->addWidget(sectionHeading(QStringLiteral("SETUP SUMMARY"), columnHolder));
        for (const OnboardingStepSummary &step : summary.steps) {
            auto *item = new ElegantCard(columnHolder);
            item->setObjectName(QStringLiteral("summaryStep"));
            item->setPadding({ 14, 12, 14, 12 });
            auto *row = new QHBoxLayout;
            row->setSpacing(12);
            // Copied so the glyph's colour callback holds a value and not a reference into the
            // summary.
            const OnboardingStepState state = step.status;
            // Pending and in-progress steps share the last glyph, in line with statusLabel giving
            // both the same word.
            const char32_t glyph = state == OnboardingStepState::completed ? onboardingglyph::kCheckCircle
                : state == OnboardingStepState::failed                     ? onboardingglyph::kFailure
                : state == OnboardingStepState::skipped                    ? onboardingglyph::kSkip
                                                                           : onboardingglyph::kPending;
            row->addWidget(new OnboardingGlyph(
                               glyph,
                               [state] {
                                   return state == OnboardingStepState::completed ? AppTheme::successClr()
                                       : state == OnboardingStepState::failed     ? AppTheme::error()
                                                                                  : AppTheme::txtTertiary();
                               },
                               20, item),
                0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto *stepTitle = onboardingtext::colored(
                step.title, [] { return AppTheme::txtPrimary(); }, 14, 600, item);
            stepTitle->setObjectName(QStringLiteral("summaryStepTitle"));
            texts->addWidget(stepTitle);
            // An empty message is treated like a missing one, so it does not leave a blank line
            // under the title.
            if (step.message && !step.message->isEmpty())
                texts->addWidget(onboardingtext::muted(*step.message, item, 13));
            // The texts take the spare width, which pushes the status pill to the end of the row.
            row->addLayout(texts, 1);
            row->addWidget(new StatusPill(state, item), 0, Qt::AlignVCenter);
            item->contentLayout()->addLayout(row);
            column->addWidget(item);
        }
    }

    // The supporter card.
    if (summary.supporterCard) {
        const SupporterCardSummary &supporter = *summary.supporterCard;
        column->addWidget(sectionHeading(QStringLiteral("YOUR SUPPORTER CARD"), columnHolder));
        auto *section = new ElegantCard(columnHolder);
        section->setObjectName(QStringLiteral("summarySupporterCard"));
        QVBoxLayout *inside = section->contentLayout();
        inside->setSpacing(12);
        inside->addWidget(
            onboardingtext::body(QStringLiteral("Share this QR code to grow your supporter base"), section));
        // Without QR data the code is left out altogether. Data that is there but does not decode
        // still gets a QrView, showing the placeholder.
        if (supporter.qrCodeDataUrl)
            inside->addWidget(new QrView(decodeQr(*supporter.qrCodeDataUrl), section), 0, Qt::AlignHCenter);
        auto *linkRow = new QHBoxLayout;
        linkRow->setSpacing(8);
        auto *link = onboardingtext::colored(
            supporter.supportLink, [] { return AppTheme::accent(); }, 13, 500, section);
        link->setObjectName(QStringLiteral("summaryLink"));
        // Held to a single line so a long link does not make the row taller. The copy button takes
        // the full link from the summary, so what the label has room for does not matter.
        link->setWordWrap(false);
        link->setMaxLines(1);
        linkRow->addWidget(link, 1);
        auto *copy = new ChromeIconButton(section);
        copy->setObjectName(QStringLiteral("summaryCopyLink"));
        copy->setGlyph(char16_t(onboardingglyph::kCopy));
        copy->setToolTip(QStringLiteral("Copy link"));
        connect(copy, &ChromeIconButton::clicked, this, &OnboardingSummaryPage::copyLink);
        linkRow->addWidget(copy);
        inside->addLayout(linkRow);
        column->addWidget(section);
    }

    // Added whether or not there are steps or a card, so this view always has a way onward.
    auto *proceed = new PrimaryButton(
        QStringLiteral("Continue to Dashboard  →"), [this] { continueHome(); }, columnHolder);
    proceed->setObjectName(QStringLiteral("summaryContinue"));
    column->addWidget(proceed, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Handed over only when the layout is complete, as QScrollArea requires. The scroll area then
    // owns the whole content, so deleting the old view in rebuild frees all of it.
    scroll->setWidget(inner);
    return scroll;
}
