#pragma once

#include "models/onboarding/plan_commit_records.h"
#include "services/onboarding/onboarding_http.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ElegantCard;
class ElegantLabel;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVariantAnimation;
class RevealBox;
class QVBoxLayout;
class TextActionButton;
class PrimaryButton;
class CircularLoader;
class OnboardingGlyph;
class KitTimer;

// What a plan page gives the edit control of one of its rows.
struct RowEditParams
{
    // "watch-row" (the page applies and later commits the change) or one of
    // the stored surfaces "plan-sheet" and "decision-rule" (the service has
    // kept the change by the time it answers).
    QString surface;
    std::function<void(const RowPatchResult &)> onPatched;
    std::optional<QString> sheetId;
    std::optional<QString> rowKey;
    std::optional<QJsonObject> row;
    std::optional<QString> rulesRowType;
    bool locked = false;
    // Run once per 409 answer, after the error line is set.
    std::function<void()> onConflict;
    // Row edits go to the real service: the demonstration backend does not
    // answer them. Tests hand their own transport.
    std::shared_ptr<OnboardingHttp> http;
};

// Wraps one plan row and lets the user change it in one plain line: the
// service answers with the row before and after, the control shows the
// difference, and the page applies what the user keeps.
class RowEditAffordance : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kInstructionLimit = 300;
    // The glyph's fade to its opacity, and the panel's growth from the row
    // line (eased in and out) as it opens and closes.
    static constexpr int kGlyphFadeMs = 150;
    static constexpr int kPanelResizeMs = 200;

    RowEditAffordance(QWidget *child, RowEditParams params, QWidget *parent = nullptr);

    // The page hands fresh values whenever its own row changes; whatever the
    // control shows (an open panel, a request in flight) stays.
    void setChild(QWidget *child);
    void setRow(std::optional<QJsonObject> row);
    void setLocked(bool locked);
    QWidget *child() const { return m_child; }

    bool isPersisted() const;
    bool isPanelOpen() const { return m_panelOpen; }
    bool isSubmitting() const { return m_submitting; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<RowPatchResult> &result() const { return m_result; }
    qreal glyphOpacity() const;
    // The glyph's opacity as drawn now, on its way to glyphOpacity().
    qreal shownGlyphOpacity() const { return m_glyphShown; }
    // The share of the panel's height shown now: 0 closed, 1 open.
    qreal panelShare() const;
    // The running fade and resize, so a test can drive their clocks.
    QVariantAnimation *glyphFade() const;
    QVariantAnimation *panelResize() const;
    QLineEdit *instructionField() const { return m_field; }
    // The lines the difference shows (empty before when it is not drawn).
    QString beforeLine() const;
    QString afterLine() const;

    void openPanel();
    void closePanel();
    // The glyph's tap while the panel is open: a shown result of a stored
    // surface is handed back first.
    void dismissPanel();
    void submit();
    // The diff panel's buttons: "Keep" / "Done" and "Undo" / "Edit again".
    void keep();
    void undoOrEditAgain();

    // One line for any row map of the three surfaces.
    static QString rowLine(const QJsonObject &row);
    static QString cadencePhrase(const QJsonValue &minutes);
    static bool isPersistedSurface(const QString &surface);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> send(RowPatchRequest request, int sequence);
    void handBack();
    void refresh();
    void followGlyph();
    void followPanel(bool open);

    RowEditParams m_params;
    QPointer<QWidget> m_child;
    QWidget *m_line = nullptr;
    QWidget *m_glyph = nullptr;
    ElegantCard *m_panel = nullptr;
    RevealBox *m_reveal = nullptr;
    QVariantAnimation *m_glyphFade = nullptr;
    QVariantAnimation *m_panelResize = nullptr;
    qreal m_glyphShown = 0;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_field = nullptr;
    CircularLoader *m_spinner = nullptr;
    OnboardingGlyph *m_send = nullptr;
    ElegantLabel *m_errorLine = nullptr;
    TextActionButton *m_cancel = nullptr;
    QLabel *m_before = nullptr;
    ElegantLabel *m_after = nullptr;
    ElegantLabel *m_summary = nullptr;
    TextActionButton *m_undo = nullptr;
    TextActionButton *m_editAgain = nullptr;
    PrimaryButton *m_primary = nullptr;
    std::unique_ptr<KitTimer> m_longPress;

    bool m_hovering = false;
    bool m_panelOpen = false;
    bool m_submitting = false;
    std::optional<QString> m_error;
    std::optional<RowPatchResult> m_result;
    // Numbers the requests; a request is "abandoned" when the panel closed
    // while it ran.
    int m_sequence = 0;
    int m_abandonedUpTo = 0;
};
