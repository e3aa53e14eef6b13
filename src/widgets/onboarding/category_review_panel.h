#pragma once

#include "models/onboarding/pending_category_review.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class DioClient;
class ElegantLabel;
class QVBoxLayout;
struct QuestionCardDisplay;

// Asks, one goal at a time, whether the category the service filed it under
// is right; a changed category is saved on the goal, then the next goal is
// asked, and after the last one onComplete runs.
class CategoryReviewPanel : public QWidget
{
    Q_OBJECT
public:
    // Saves {"category": word} on the goal; throws on failure.
    using UpdateCategory = std::function<QCoro::Task<void>(QString goalId, QString category)>;

    CategoryReviewPanel(QList<PendingCategoryReview> reviews, std::function<void()> onComplete,
        UpdateCategory updateCategory, QWidget *parent = nullptr);

    // The PATCH of the goal through GoalService over that client, which
    // outlives the panel.
    static UpdateCategory goalServiceUpdate(DioClient &client);

    // "GROWTH", "VIGILANCE", "RESPONSE", "REPORTING", "INTEL", in display order.
    static const QStringList &categories();
    // The option label; any other word is shown as itself.
    static QString categoryLabel(const QString &category);
    // What the card shows for one review.
    static QuestionCardDisplay displayFor(const PendingCategoryReview &review, int index, int count, bool busy);

    int currentIndex() const { return m_index; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }
    void resolveCurrent(const QString &category);

private:
    QCoro::Task<void> save(QString goalId, QString category, bool changed);
    void rebuild();

    QList<PendingCategoryReview> m_reviews;
    std::function<void()> m_onComplete;
    UpdateCategory m_updateCategory;
    int m_index = 0;
    bool m_busy = false;
    std::optional<QString> m_error;
    QVBoxLayout *m_column;
    QWidget *m_card = nullptr;
    QWidget *m_errorBox = nullptr;
};
