/*
 * Lays out question, rationale, body and submit button in one card, then keeps the button in step
 * with two pieces of state, the callback and the busy flag. setOnSubmit and setBusy each store
 * their part and call refresh, which derives the button's text and handler from both, so they may
 * be called in any order.
 */
#include "theme/ui/elegant/question_card/question_card_shell.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"

#include <QBoxLayout>

QuestionCardShell::QuestionCardShell(const QString &question, const std::optional<QString> &rationale, QWidget *body,
    bool showSubmit, const QString &submitLabel, QWidget *parent)
    : QWidget(parent)
    , m_body(body)
    , m_submitLabel(submitLabel)
{
    setObjectName(QStringLiteral("questionCardShell"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *card = new ElegantHitlCard({ 16, 16, 16, 16 }, this);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    // The rationale belongs to the question: with an empty question neither it nor the gap below
    // is added.
    if (!question.isEmpty()) {
        m_question = new ElegantLabel(question, card);
        m_question->setObjectName(QStringLiteral("questionText"));
        m_question->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
        m_question->setColorFunction([] { return AppTheme::txtPrimary(); });
        m_question->setWordWrap(true);
        column->addWidget(m_question);
        if (rationale && !rationale->isEmpty()) {
            column->addSpacing(4);
            m_rationale = new ElegantLabel(*rationale, card);
            m_rationale->setObjectName(QStringLiteral("questionRationale"));
            m_rationale->setStyle(TextStyle { 12, 300, 0.6, 1.4, {} });
            m_rationale->setColorFunction([] { return AppTheme::txtTertiary(); });
            m_rationale->setWordWrap(true);
            column->addWidget(m_rationale);
        }
        column->addSpacing(16);
    }
    // The body may arrive without a parent; from here the card owns it.
    body->setParent(card);
    column->addWidget(body);
    if (showSubmit) {
        column->addSpacing(20);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        m_submit = new PrimaryButton(submitLabel, {}, card);
        m_submit->setObjectName(QStringLiteral("questionSubmit"));
        row->addWidget(m_submit);
        column->addLayout(row);
    }
    refresh();
}

void QuestionCardShell::setOnSubmit(std::function<void()> onSubmit)
{
    m_onSubmit = std::move(onSubmit);
    refresh();
}

void QuestionCardShell::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    refresh();
}

// Without a submit button nothing changes on screen, but setBusy has still stored the flag that
// isBusy returns.
void QuestionCardShell::refresh()
{
    if (!m_submit)
        return;
    m_submit->setText(m_busy ? QStringLiteral("Saving\u2026") : m_submitLabel);
    if (m_busy || !m_onSubmit) {
        m_submit->setOnPressed({});
        return;
    }
    // State is checked again at the press, because the handler reads the members rather than
    // copies of them.
    m_submit->setOnPressed([this] {
        if (!m_busy && m_onSubmit)
            m_onSubmit();
    });
}
