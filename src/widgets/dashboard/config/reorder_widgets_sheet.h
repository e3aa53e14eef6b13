#pragma once

#include "models/dashboard/dashboard_config.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class CleanButton;
class DashboardConfigViewModel;
class ReorderableRows;
class TextActionButton;

// The shown widgets in a draft order the user drags into place; "Save"
// sends that order through the layout model. The draft is read once when
// the sheet opens: later changes of the model do not reach it. Enter saves,
// Esc closes without saving, Tab moves between the rows and the buttons.
class ReorderWidgetsSheet : public QWidget
{
    Q_OBJECT
public:
    ReorderWidgetsSheet(
        DashboardConfigViewModel *model, QHash<QString, QString> titles, QWidget *context, QWidget *parent = nullptr);

    QStringList draftShapeIds() const;
    // The row titles in draft order, as shown.
    QStringList shownTitles() const;
    ReorderableRows *rows() const { return m_rows; }
    bool isSaving() const { return m_saving; }
    void moveDraft(int from, int to);
    void save();
    void cancel();

signals:
    void finished(bool saved);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildRows();
    void setSaving(bool saving);

    QPointer<DashboardConfigViewModel> m_model;
    QHash<QString, QString> m_titles;
    QPointer<QWidget> m_context;
    QList<WidgetCustomization> m_draft;
    ReorderableRows *m_rows;
    QWidget *m_empty;
    CleanButton *m_save;
    TextActionButton *m_cancel;
    bool m_saving = false;
};

// Opens the sheet over the context's window, 75 % of its height; true when
// the new order was saved, false when cancelled, dismissed or refused (a
// refusal also shows a notice on the context).
QCoro::Task<bool> showReorderWidgetsSheet(
    QWidget *context, DashboardConfigViewModel *model, QHash<QString, QString> titlesByShapeId);
