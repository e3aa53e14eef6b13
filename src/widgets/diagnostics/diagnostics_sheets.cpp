/*
 * Builds the sheet that copies the user id, the auth token or the version, and runs the log upload
 * behind its dialog. Opening the sheet turns team and user into an identity, then into a copy
 * target, which the sheet keeps with the version text for its whole life. A tap on a row closes
 * the sheet first and then calls the matching action with the page behind it, so feedback doesn't
 * depend on the sheet.
 */
#include "widgets/diagnostics/diagnostics_sheets.h"

#include "services/app_version.h"
#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "view_models/team_context_view_model.h"
#include "widgets/diagnostics/kit_log_upload_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// Fills in whatever is known and makes no choice between leader and user; copyTargetFor gets both.
// The leader id is taken whenever a team model is given, while the membership flag and leader name
// need a current team. With neither argument the identity keeps its defaults.
DiagnosticsIdentity diagnosticsIdentity(const TeamContextViewModel *team, const std::optional<User> &user)
{
    DiagnosticsIdentity identity;
    if (team) {
        identity.leaderId = team->leaderId();
        if (team->currentTeam()) {
            identity.hasSelectedMembership = true;
            identity.selectedLeaderName = team->currentTeam()->leaderName;
        }
    }
    if (user) {
        identity.userId = user->id;
        identity.userName = user->name;
    }
    return identity;
}

// --- rows ---

CopyOptionRowView::CopyOptionRowView(const CopyOptionRow &row, std::function<void()> onTap, QWidget *parent)
    : HoverTracked(parent)
    , m_onTap(std::move(onTap))
    , m_enabled(row.enabled)
{
    setAttribute(Qt::WA_Hover);
    setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumHeight(row.subtitle ? 60 : 48);
    auto *column = kit::columnLayout(this, { 16, 10, 16, 10 }, 2);
    m_title = new ElegantLabel(row.title, this);
    m_title->setObjectName(QStringLiteral("copyRowTitle"));
    m_title->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(500));
    // The colour function gets its own copy of the flag, so it doesn't depend on the row. The
    // theme colour is looked up on each call rather than stored here.
    const bool enabled = m_enabled;
    m_title->setColorFunction([enabled] { return enabled ? AppTheme::txtPrimary() : AppTheme::txtMuted(); });
    column->addWidget(m_title);
    if (row.subtitle) {
        // An identifier or version from outside: plain text on one line.
        m_subtitle = new ElegantLabel(*row.subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("copyRowSubtitle"));
        m_subtitle->setStyle(AppTheme::textStyle(TextRole::BodySmall));
        m_subtitle->setColorFunction([] { return AppTheme::txtSecondary(); });
        m_subtitle->setMaxLines(1);
        column->addWidget(m_subtitle);
    }
}

QString CopyOptionRowView::title() const
{
    return m_title->text();
}

QString CopyOptionRowView::subtitle() const
{
    // The subtitle label exists only if the row data had one, so the null check stands for "no
    // subtitle".
    return m_subtitle ? m_subtitle->text() : QString();
}

void CopyOptionRowView::paintEvent(QPaintEvent *)
{
    // A disabled row shows no hover tint, in line with its arrow cursor and ignored taps.
    if (!isHovered() || !m_enabled)
        return;
    SmoothPainter p(this);
    paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(0.04), 10);
}

void CopyOptionRowView::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release, and only inside the row, so dragging off before letting go
    // cancels it. The callback comes last because it closes the sheet that owns this row.
    if (event->button() == Qt::LeftButton && m_enabled && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

// --- the copy sheet ---

CopyOptionsSheet::CopyOptionsSheet(QPointer<QWidget> page, CopyTarget target, QString versionDisplay,
    DiagnosticsActions::Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_page(std::move(page))
    , m_target(std::move(target))
    , m_version(std::move(versionDisplay))
    , m_dependencies(std::move(dependencies))
{
    setObjectName(QStringLiteral("copyOptionsSheet"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 12 }, 4);
    const QList<CopyOptionRow> rows = copyOptionRows(m_target, m_version);
    // Taps are matched to rows by index alone. copyOptionRows() must therefore return user id,
    // token and version in this order, and no more than three rows.
    const std::function<void()> taps[]
        = { [this] { copyUserId(); }, [this] { copyAuthToken(); }, [this] { copyVersion(); } };
    for (int i = 0; i < rows.size(); ++i) {
        auto *row = new CopyOptionRowView(rows[i], taps[i], this);
        m_rows << row;
        column->addWidget(row);
    }
}

void CopyOptionsSheet::copyUserId()
{
    // The members are still read after this call, so closing must not delete the sheet on the
    // spot.
    closeModal(this);
    DiagnosticsActions::copyUserId(m_page.data(), m_target);
}

void CopyOptionsSheet::copyAuthToken()
{
    closeModal(this);
    // The sheet goes away now; the read of the token finishes on its own and
    // toasts only while the page lives.
    detachTask(DiagnosticsActions::copyAuthToken(m_page.data(), m_dependencies), qApp, "copying the token");
}

void CopyOptionsSheet::copyVersion()
{
    closeModal(this);
    DiagnosticsActions::copyVersion(m_page.data(), m_version);
}

ModalOverlay *showCopyOptionsSheet(QWidget *page, const std::optional<User> &user, const TeamContextViewModel *team,
    DiagnosticsActions::Dependencies dependencies)
{
    const CopyTarget target = copyTargetFor(diagnosticsIdentity(team, user));
    // The sheet is created without a parent and handed to openElegantSheet(). Identity and version
    // are worked out once here, so a later team change doesn't alter an open sheet.
    auto *sheet = new CopyOptionsSheet(page, target, AppVersion::displayString(), std::move(dependencies));
    ElegantSheetOptions options;
    options.title = QStringLiteral("Copy");
    return openElegantSheet(page, sheet, options);
}

QCoro::Task<void> handleUploadLogs(QWidget *page, DiagnosticsActions::Dependencies dependencies)
{
    // The dialog lives in the coroutine frame, so its address stays valid while the upload is
    // awaited, and its destructor closes the overlay however the upload ends. Returning the inner
    // task instead of awaiting it would destroy the dialog too early.
    KitLogUploadDialog dialog(page);
    co_await DiagnosticsActions::handleUploadLogs(QPointer<QObject>(page), &dialog, std::move(dependencies));
}
