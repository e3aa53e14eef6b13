#pragma once

#include "models/review.h"
#include "widgets/page/detail_page.h"

#include <QPointer>

class QPlainTextEdit;
class ReviewDraftCard;

// One customer review with the reply the assistant drafted for it: the
// draft is posted as edited, skipped, or drafted again, each straight to
// the draft's pending action.
class ReviewDetailPage : public DetailPage<Review>
{
    Q_OBJECT

public:
    ReviewDetailPage(const PageContext &context, QString provider, QString reviewId, QWidget *parent = nullptr);

    QPlainTextEdit *draftField() const;
    bool isBusy() const { return m_busy; }
    void approveDraft();
    void skipDraft();
    void regenerateDraft();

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
};
