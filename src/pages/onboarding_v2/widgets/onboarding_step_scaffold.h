#pragma once

#include "pages/onboarding_v2/step_page_frame.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class ElegantLabel;
class OnboardingChromeShell;
class PrimaryButton;
class QVBoxLayout;

// The frame of a question-style setup step, the step frame without Back and
// without strips: a skeleton while the page loads, then a centred column
// with the title, the subtitle, the page's body and a right-aligned
// "Continue" ("Saving…" while a save runs) that acts only when the page can
// continue. The body is built for a column count (2 from 480 px) and built
// again when the width crosses that line.
class OnboardingStepScaffold : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTwoColumnsFrom = 480;

    struct Params
    {
        QString title;
        QString subtitle;
        std::function<QWidget *(int columns)> body;
        std::function<void()> onContinue;
    };

    explicit OnboardingStepScaffold(Params params, QWidget *parent = nullptr);

    // 0.78 of the available width, at least min(560, available), at most 820.
    static int contentWidth(int available);
    static int columnsFor(int available) { return available >= kTwoColumnsFrom ? 2 : 1; }

    void setTitle(const QString &title, const QString &subtitle);
    void setLoading(bool loading);
    void setSaving(bool saving);
    void setCanContinue(bool canContinue);
    // Builds the body again (the page's data changed).
    void rebuildBody();

    bool isLoading() const { return m_loading; }
    int columns() const { return m_columns; }
    PrimaryButton *continueButton() const { return m_continue; }
    OnboardingChromeShell *chrome() const { return m_chrome; }
    QWidget *column() const { return m_columnHost; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshButton();
    void placeColumn();

    Params m_params;
    bool m_loading = true;
    bool m_saving = false;
    bool m_canContinue = false;
    int m_columns = 0;
    OnboardingChromeShell *m_chrome = nullptr;
    stepframe::Frame m_frame;
    QWidget *m_columnHost = nullptr;
    QVBoxLayout *m_bodySlot = nullptr;
    QPointer<QWidget> m_body;
    ElegantLabel *m_title = nullptr;
    ElegantLabel *m_subtitle = nullptr;
    PrimaryButton *m_continue = nullptr;
};
