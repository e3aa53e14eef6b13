#pragma once

#include "pages/reports/mentions_rules.h"
#include "pages/reports/reports_hub_page.h"
#include "widgets/page/form_page.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ScreenContextRegistrar;

// "/mentions", "Mentions Dossier": an administrator orders a one-off
// mentions dossier about any subject, e-mailed as a PDF; everyone else reads
// that it is an administrators' tool. The form's values reach the assistant
// through the screen snapshot.
class MentionsDossierPage : public QWidget
{
    Q_OBJECT

public:
    MentionsDossierPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent = nullptr);
    ~MentionsDossierPage() override;

    FormPage *form() const { return m_form; }
    bool showsForm() const { return m_form != nullptr; }
    mentionsrules::DossierForm values() const;
    ScreenSnapshot buildScreenSnapshot() const;

private:
    QWidget *notice();

    const PageContext &m_context;
    ReportPagesSetup m_setup;
    QPointer<FormPage> m_form;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
