/*
 * Walks the user through a list of inferred goal categories, one question card at a time, and
 * saves the ones that are changed. An answer on the card goes to resolveCurrent, which marks the
 * panel busy, redraws it and starts the save; the save then either moves to the next review, shows
 * an error under the same card, or calls the completion callback after the last one. The index,
 * busy flag and error text are the state that rebuild() draws from, so they must be updated before
 * it is called. How a category is stored is supplied as a function, with a ready one built on the
 * goal service.
 */
#include "widgets/onboarding/category_review_panel.h"

#include "services/goals/goal_service.h"
#include "services/onboarding/onboarding_http.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_text.h"
#include "widgets/strategist_substrate/strategist_display.h"
#include "widgets/strategist_substrate/strategist_renderer.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {

// The faintly accent-tinted box under the card that holds the error.
class ErrorBox : public QWidget
{
public:
    ErrorBox(const QString &text, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("categoryReviewError"));
        auto *layout = kit::columnLayout(this, { 12, 10, 12, 10 });
        layout->addWidget(onboardingtext::colored(
            text, [] { return AppTheme::txtPrimary(); }, 13, 500, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        paintOutlinedRoundedRect(painter, QRectF(rect()), AppTheme::withOpacity(AppTheme::accent(), 0.08),
            AppTheme::withOpacity(AppTheme::accent(), 0.35), 8);
    }
};

} // namespace

CategoryReviewPanel::CategoryReviewPanel(QList<PendingCategoryReview> reviews, std::function<void()> onComplete,
    UpdateCategory updateCategory, QWidget *parent)
    : QWidget(parent)
    , m_reviews(std::move(reviews))
    , m_onComplete(std::move(onComplete))
    , m_updateCategory(std::move(updateCategory))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("category-review-panel"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    // Needs the reviews and the column in place, as it reads the first and adds the card to the
    // second.
    rebuild();
}

namespace {

QCoro::Task<void> patchCategory(DioClient *client, QString goalId, QString category)
{
    // Goals live on the real account; a demonstration run must not change
    // them.
    OnboardingClientOverride::refuseDuringRun();
    // The service is a local of the coroutine, so it lives in the frame until the awaited update
    // has finished.
    GoalService goals(*client);
    QCoro::Task<std::optional<Goal>> updating
        = goals.updateGoal(std::move(goalId), QJsonObject { { QStringLiteral("category"), category } });
    co_await std::move(updating);
}

} // namespace

CategoryReviewPanel::UpdateCategory CategoryReviewPanel::goalServiceUpdate(DioClient &client)
{
    // Only the client's address is kept, so the client must outlive the returned function and the
    // updates it starts.
    return [client = &client](QString goalId, QString category) {
        return patchCategory(client, std::move(goalId), std::move(category));
    };
}

// The order is part of the contract: the card's options are built from this list and the chosen
// index is looked up in it again. Index 2, for example, is RESPONSE.
const QStringList &CategoryReviewPanel::categories()
{
    static const QStringList words { QStringLiteral("GROWTH"), QStringLiteral("VIGILANCE"), QStringLiteral("RESPONSE"),
        QStringLiteral("REPORTING"), QStringLiteral("INTEL") };
    return words;
}

QString CategoryReviewPanel::categoryLabel(const QString &category)
{
    static const QHash<QString, QString> labels {
        { QStringLiteral("GROWTH"), QStringLiteral("Growth — publish, build, reach more people") },
        { QStringLiteral("VIGILANCE"), QStringLiteral("Vigilance — watch reviews, mentions, signals") },
        { QStringLiteral("RESPONSE"), QStringLiteral("Response — handle inbound DMs and email") },
        { QStringLiteral("REPORTING"), QStringLiteral("Reporting — periodic digests for a team") },
        { QStringLiteral("INTEL"), QStringLiteral("Intel — stay informed on a space") },
    };
    // A category without a label is shown as its raw word.
    return labels.value(category, category);
}

QuestionCardDisplay CategoryReviewPanel::displayFor(
    const PendingCategoryReview &review, int index, int count, bool busy)
{
    QuestionCardDisplay display;
    display.question = QStringLiteral("Got the category right for \"%1\"?").arg(review.goalName);
    for (const QString &word : categories())
        display.options.append(categoryLabel(word));
    // indexOf gives -1 for a category outside the list, and max() turns that into 0, so GROWTH is
    // recommended then. INTEL gives 4.
    display.recommendedIndex = std::max(0, int(categories().indexOf(review.category)));
    const QString reasoning = review.reasoning.value_or(QString());
    // Missing and whitespace-only reasoning are treated alike and replaced by a sentence with the
    // confidence as a whole percentage: 0.82 becomes 82%.
    display.reasoning = reasoning.trimmed().isEmpty()
        ? QStringLiteral("Confidence on my pick was %1%. Pick the category that matches what this Goal is really "
                         "about.")
              .arg(std::llround(review.confidence * 100))
        : reasoning;
    display.sourceLabel = QStringLiteral("Step 6 category inference");
    // A single review gets no progress label. With three reviews, index 0 reads "Review 1 of 3".
    if (count >= 2)
        display.progressLabel = QStringLiteral("Review %1 of %2").arg(index + 1).arg(count);
    display.summary = QStringLiteral("I tagged this as %1.").arg(review.category);
    display.busy = busy;
    return display;
}

void CategoryReviewPanel::resolveCurrent(const QString &category)
{
    // Drops further answers while a save is running, so one review cannot be saved twice at once
    // or advance the index twice.
    if (m_busy || m_index >= m_reviews.size())
        return;
    // Set before the save starts, because the task runs at once up to its first suspension. For an
    // unchanged category it runs to its end within this call and clears the flag again; setting it
    // afterwards would leave the panel busy.
    m_busy = true;
    m_error.reset();
    rebuild();
    const PendingCategoryReview &review = m_reviews.at(m_index);
    // Picking the category the review already has passes false, so no request is sent and the
    // panel simply moves on.
    detachTask(save(review.goalId, category, category != review.category), this, "category review save");
}

QCoro::Task<void> CategoryReviewPanel::save(QString goalId, QString category, bool changed)
{
    // The panel may be destroyed while the update is awaited, so this is tested before members are
    // touched again.
    QPointer<CategoryReviewPanel> self(this);
    std::optional<QString> failure;
    if (changed) {
        try {
            QCoro::Task<void> updating = m_updateCategory(std::move(goalId), std::move(category));
            co_await std::move(updating);
        } catch (const DemoRunRefusal &refusal) {
            // Handled ahead of the general case so that the refusal's own text is shown instead of
            // the retry sentence.
            failure = QString::fromUtf8(refusal.what());
        } catch (const std::exception &) {
            failure = QStringLiteral("I couldn't save that change. Tap a chip to try again.");
        }
    }
    if (!self)
        co_return;
    m_busy = false;
    // The index stays where it is, so the same review comes back, answerable again, with the error
    // under it.
    if (failure) {
        m_error = std::move(failure);
        rebuild();
        co_return;
    }
    // With three reviews, index 0 moves to 1 and 1 to 2; at 2 the condition fails and the panel
    // completes.
    if (m_index + 1 < m_reviews.size()) {
        ++m_index;
        rebuild();
        co_return;
    }
    rebuild();
    // Called last, after the final redraw: the callback may remove this panel, and nothing after
    // it uses the members.
    if (m_onComplete)
        m_onComplete();
}

void CategoryReviewPanel::rebuild()
{
    // The old card may be the sender of this very answer: release it later.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (m_errorBox) {
        m_errorBox->hide();
        m_errorBox->deleteLater();
        m_errorBox = nullptr;
    }
    // With nothing to review there is no save to trigger completion, so a Continue button calls
    // the callback directly. It is kept in m_card so that the next rebuild removes it like a card.
    if (m_reviews.isEmpty()) {
        auto *button = new TextActionButton(
            QStringLiteral("Continue"),
            [this] {
                if (m_onComplete)
                    m_onComplete();
            },
            this);
        button->setObjectName(QStringLiteral("categoryReviewContinue"));
        m_card = button;
        m_column->addWidget(button, 0, Qt::AlignHCenter);
        return;
    }
    // Keeps at() in range even if the index were to reach the size; the list is known not to be
    // empty here.
    const int index = std::min(m_index, int(m_reviews.size()) - 1);
    QuestionCardDisplay display = displayFor(m_reviews.at(index), index, int(m_reviews.size()), m_busy);
    const int recommended = display.recommendedIndex;
    display.onAnswer = [this](int chosen, const QString &) {
        // Indexes outside the category list are ignored rather than looked up.
        if (chosen >= 0 && chosen < categories().size())
            resolveCurrent(categories().at(chosen));
    };
    // Accepting the default normally matches the stored category and saves nothing. For a category
    // outside the list the recommendation is GROWTH, which differs, so that one is sent.
    display.onUseDefault = [this, recommended](int) { resolveCurrent(categories().at(recommended)); };
    m_card = renderStrategistDisplay(StrategistDisplay(display), this);
    m_column->addWidget(m_card);
    m_card->show();
    // Added after the card so that it sits below it. The text survives redraws until the next
    // accepted answer resets it.
    if (m_error) {
        m_errorBox = new ErrorBox(*m_error, this);
        m_column->addWidget(m_errorBox);
        m_errorBox->show();
    }
}
