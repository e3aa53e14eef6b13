#pragma once

#include "services/pending_actions/pending_review_controller.h"
#include "theme/ui/elegant_segmented_control.h"

#include <QWidget>

class ElegantLabel;
class ElegantTextField;
class CleanButton;

// What the review page needs from a composer: a mode switch, one input and
// its texts. Nothing here reaches a contact: the page turns a send into a
// draft edit or a rewrite request, and only Approve sends.
class DraftComposerView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setMode(ComposerMode mode) = 0;
    virtual void setTexts(const DraftComposerTexts &texts) = 0;
    // Off while a decision or a rewrite runs; loading while a rewrite runs.
    virtual void setInputEnabled(bool enabled) = 0;
    virtual void setLoading(bool loading) = 0;

signals:
    void modeChanged(ComposerMode mode);
    void sendRequested(const QString &text);
};

// A plain composer for the review page: three mode buttons, a text field
// with a send button (a status row in AI mode) and the disclaimer line.
class DraftComposerStandIn : public DraftComposerView
{
    Q_OBJECT
public:
    explicit DraftComposerStandIn(QWidget *parent = nullptr);

    void setMode(ComposerMode mode) override;
    void setTexts(const DraftComposerTexts &texts) override;
    void setInputEnabled(bool enabled) override;
    void setLoading(bool loading) override;

    ElegantTextField *input() const { return m_input; }
    // Sends what the input holds, as the send button does.
    void submit();

private:
    void refresh();

    ComposerMode m_mode = ComposerMode::YouPlusAiRefine;
    bool m_enabled = true;
    bool m_loading = false;
    ElegantSegmentedControl<ComposerMode> *m_modes;
    ElegantTextField *m_input;
    CleanButton *m_send;
    ElegantLabel *m_status;
    ElegantLabel *m_disclaimer;
};
