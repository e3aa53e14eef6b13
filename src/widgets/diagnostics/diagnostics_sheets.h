#pragma once

#include "models/user.h"
#include "services/diagnostics/diagnostics_actions.h"
#include "theme/ui/hover_tracked.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class ModalOverlay;
class TeamContextViewModel;

// Who the copy sheet speaks for: the leader acted for (with the selected
// membership's name), else the signed-in user.
DiagnosticsIdentity diagnosticsIdentity(const TeamContextViewModel *team, const std::optional<User> &user);

// One tappable row of the copy sheet; a disabled row takes no taps.
class CopyOptionRowView : public HoverTracked<QWidget>
{
    Q_OBJECT

public:
    CopyOptionRowView(const CopyOptionRow &row, std::function<void()> onTap, QWidget *parent = nullptr);

    bool isRowEnabled() const { return m_enabled; }
    QString title() const;
    // Empty when the row has none.
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ElegantLabel *m_title = nullptr;
    ElegantLabel *m_subtitle = nullptr;
    std::function<void()> m_onTap;
    bool m_enabled;
};

// The content of the "Copy" sheet: the three rows, fixed when it opens. Toasts
// go to the calling page, and only while it still exists.
class CopyOptionsSheet : public QWidget
{
    Q_OBJECT

public:
    CopyOptionsSheet(QPointer<QWidget> page, CopyTarget target, QString versionDisplay,
        DiagnosticsActions::Dependencies dependencies, QWidget *parent = nullptr);

    QList<CopyOptionRowView *> rows() const { return m_rows; }

private:
    void copyUserId();
    void copyAuthToken();
    void copyVersion();

    QPointer<QWidget> m_page;
    CopyTarget m_target;
    QString m_version;
    DiagnosticsActions::Dependencies m_dependencies;
    QList<CopyOptionRowView *> m_rows;
};

// Opens the copy sheet over the page and returns at once; user is the
// signed-in one, if any.
ModalOverlay *showCopyOptionsSheet(QWidget *page, const std::optional<User> &user, const TeamContextViewModel *team,
    DiagnosticsActions::Dependencies dependencies);

// Uploads the log file behind the dialog and tells the page how it went;
// completes when the upload ended, failed or ran out of time.
QCoro::Task<void> handleUploadLogs(QWidget *page, DiagnosticsActions::Dependencies dependencies);
