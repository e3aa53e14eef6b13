#pragma once

#include "services/pending_actions/pending_review_controller.h"

#include <QWidget>

class Composer;
class ComposerField;

// What the review page needs from a composer: the mode switch, one input,
// the recipient and channel it writes for, and its focus. Nothing here
// reaches a contact: the page turns a send into a draft edit or a rewrite
// request, and only Approve sends.
class DraftComposerView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setMode(ComposerMode mode) = 0;
    // Who the draft goes to and on which channel, for the composer's texts.
    virtual void setBinding(const QString &recipient, const QString &label) = 0;
    virtual void setAiStatus(DraftAiStatus status) = 0;
    // Off while a decision or a rewrite runs; loading while a rewrite runs.
    virtual void setInputEnabled(bool enabled) = 0;
    virtual void setLoading(bool loading) = 0;
    virtual bool hasInputFocus() const = 0;
    virtual void dropInputFocus() = 0;

signals:
    void modeChanged(ComposerMode mode);
    void sendRequested(const QString &text);
    void inputFocusChanged(bool focused);
};

// The chat composer on the review page: the "You", "You + AI" and "AI"
// switch, the input (the status row in AI mode) and the line saying what a
// send will do. No attachments, no stop button.
class DraftComposer : public DraftComposerView
{
    Q_OBJECT
public:
    explicit DraftComposer(QWidget *parent = nullptr);

    void setMode(ComposerMode mode) override;
    void setBinding(const QString &recipient, const QString &label) override;
    void setAiStatus(DraftAiStatus status) override;
    void setInputEnabled(bool enabled) override;
    void setLoading(bool loading) override;
    bool hasInputFocus() const override;
    void dropInputFocus() override;

    Composer *composer() const { return m_composer; }
    ComposerField *field() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    Composer *m_composer;
    ComposerMode m_mode = ComposerMode::YouPlusAiRefine;
    DraftAiStatus m_status = DraftAiStatus::Idle;
    QString m_recipient;
    QString m_label;
    bool m_enabled = true;
    bool m_loading = false;
};
