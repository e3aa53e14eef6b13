#pragma once

#include "models/review.h"
#include "theme/ui/button.h"
#include "widgets/page/detail_page.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <memory>

class QPlainTextEdit;
class ReviewDraftCard;
class SingleEntityScreenContext;

// One customer review with the reply the assistant drafted for it: the
// draft is posted as edited, skipped, or drafted again, each straight to
// the draft's pending action. While a review is shown the assistant is
// told which one ("reviews.detail").
class ReviewDetailPage : public DetailPage<Review>
{
    Q_OBJECT

public:
    ReviewDetailPage(const PageContext &context, QString provider, QString reviewId, QWidget *parent = nullptr);
    ~ReviewDetailPage() override;

    QPlainTextEdit *draftField() const;
    bool isBusy() const { return m_busy; }
    void approveDraft();
    void skipDraft();
    void regenerateDraft();
    // The review as the assistant reads it: "id", "provider", "subjectName",
    // "rating", then "title", "body" and "responseText" when not blank.
    static QJsonObject serialize(const Review &review);

private:
    static Spec spec(ReviewDetailPage *page, QString provider, QString reviewId);
    QList<KeyedColumn::Entry> sections(const Review &review);
    void syncDraftField(const Review &review);
    void setBusy(bool busy);
    bool mayManage() const;
    QCoro::Task<void> act(int action);

    QString m_provider;
    QString m_reviewId;
    QPointer<QPlainTextEdit> m_field;
    QPointer<ReviewDraftCard> m_card;
    bool m_busy = false;
    // Last: it goes first, before the record its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
