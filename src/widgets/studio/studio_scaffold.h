#pragma once

#include "theme/ui/chrome/leave_guard.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class CircularLoader;
class EditorSessionContract;
class ElegantLabel;
class PageTopBar;
class PrimaryButton;
class QHBoxLayout;
class QVBoxLayout;

struct StudioScaffoldParams
{
    QString title;
    // Owned by the studio page; the frame only listens to it and saves it.
    EditorSessionContract *session = nullptr;
    QWidget *body = nullptr;
    QWidget *sideRail = nullptr;
    // The page's own bar actions, drawn before the Save button.
    QList<QWidget *> actions;
    QWidget *bottom = nullptr;
    // Reloads the document from the server after a conflict.
    std::function<QCoro::Task<void>()> onReload;
};

// The frame of the full-window document studio: the bar with the title, back
// and Save, the editor with its optional side rail and bottom dock, and the
// dirty state that enables Save and makes leaving ask first.
class StudioScaffold : public QWidget, public LeaveGuard
{
    Q_OBJECT

public:
    static constexpr int kSaveGap = 12;

    explicit StudioScaffold(StudioScaffoldParams params, QWidget *parent = nullptr);
    ~StudioScaffold() override;

    // A reopened document comes with a new session: listen to it instead.
    void setSession(EditorSessionContract *session);
    void setTitle(const QString &title);

    bool isDirty() const { return m_dirty; }
    bool isSaving() const { return m_saving; }
    // While the unsaved-changes question (and a save it started) runs.
    bool isAskingToLeave() const { return m_askingToLeave; }
    PageTopBar *topBar() const { return m_bar; }
    PrimaryButton *saveButton() const { return m_save; }

    // Whether the document is saved afterwards. A save already running
    // answers false at once; a clean document true.
    QCoro::Task<bool> performSave();
    // Back from the bar (or a blocked pop): asks when dirty, then leaves.
    QCoro::Task<void> handleBackPress();

    bool canLeave() const override;
    QCoro::Task<bool> confirmLeave() override;

    // "Save your changes to "<title>" before leaving?"
    static QString leavePrompt(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onDirtyChanged(bool dirty);
    void setSaving(bool saving);
    void refreshSaveButton();
    void leavePage();
    QCoro::Task<void> saveFromButton();

    QString m_title;
    QPointer<EditorSessionContract> m_session;
    QMetaObject::Connection m_dirtySub;
    std::function<QCoro::Task<void>()> m_onReload;
    bool m_dirty = false;
    bool m_saving = false;
    bool m_leaving = false;
    bool m_askingToLeave = false;

    PageTopBar *m_bar = nullptr;
    PrimaryButton *m_save = nullptr;
    QWidget *m_savingRow = nullptr;
};
