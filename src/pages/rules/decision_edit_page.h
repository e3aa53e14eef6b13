#pragma once

#include "widgets/page/form_page.h"

#include <QWidget>

// "/decisions/:id/edit": a rule's description, condition, action, priority
// and whether it runs, saved with one request, then the rule's page. A rule
// that did not load shows the failure with Retry, so a Save never writes
// defaults over the stored rule. A member who may not manage rules is sent
// to the rule's page instead.
class DecisionEditPage : public QWidget
{
    Q_OBJECT

public:
    DecisionEditPage(const PageContext &context, QString id, QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    static std::optional<QString> refusal(const FormPage::Values &values);

private:
    QCoro::Task<FormOutcome> save(FormPage::Values values);
    void leave();

    const PageContext &m_context;
    QString m_id;
    FormPage *m_form = nullptr;
};
