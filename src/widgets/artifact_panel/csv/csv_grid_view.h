#pragma once

#include "services/documents/csv_buffer.h"
#include "theme/ui/elegant_popup_menu.h"

#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CsvGridModel;
class KitTimer;
class CsvGridTable;
class QHeaderView;
struct OpenArtifact;

// A label of the grid's toolbar, one line high, whose width the bar gives
// it (the name box is of a fixed size, the hint takes what the buttons
// leave). The bar reads no width of its text, so its hint is one line of
// its font, found without laying the text out: Qt's label lays it out
// three times to answer, and again after every change of its text.
class CsvToolbarLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // One line cut with an ellipsis where the bar leaves it too little room.
    void setElided(bool elided);
    // The text as drawn: cut when elided and too wide.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_elided = false;
};

// The CSV document as an editable grid: a toolbar (name box, row and column
// buttons) above a table whose header carries the column letters over the
// CSV headers. Every edit goes through the buffer; copied rows and columns
// live only as long as this view and never touch the system clipboard.
class CsvGridView : public QWidget
{
    Q_OBJECT

public:
    enum class ColumnAction {
        InsertLeft,
        InsertRight,
        MoveLeft,
        MoveRight,
        Rename,
        Copy,
        PasteBefore,
        PasteAfter,
        Delete
    };
    enum class RowAction { InsertAbove, InsertBelow, Duplicate, Copy, PasteAbove, PasteBelow, Delete };

    // Asked for a column's new name, given the current one; none for Cancel.
    // Asks the new name of a column; nothing when the user cancels.
    using RenamePrompt = std::function<QCoro::Task<std::optional<QString>>(QWidget *parent, QString current)>;

    explicit CsvGridView(CsvBuffer *buffer, QWidget *parent = nullptr);
    ~CsvGridView() override;

    CsvBuffer *buffer() const { return m_buffer; }
    CsvGridModel *model() const { return m_model; }
    CsvGridTable *table() const { return m_table; }
    // The current cell as "B3" (letter, row on screen); empty with none.
    QString nameBoxText() const { return m_nameBox; }

    std::optional<int> currentColumn() const;
    std::optional<qint64> currentRowId() const;
    QList<qint64> selectedRowIds() const;

    // The toolbar's buttons.
    void insertRowFromToolbar();
    void duplicateCurrentRow();
    void deleteSelectedRows();
    void insertColumnFromToolbar();
    void renameColumnFromToolbar();
    void moveColumnFromToolbar(int step);
    void deleteColumnFromToolbar();

    void runColumnAction(ColumnAction action, int column);
    void runRowAction(RowAction action, qint64 rowId);
    // Menus open at a pointer in window coordinates, one at a time.
    ElegantPopupMenu *showColumnMenu(int column, QPoint windowPos);
    ElegantPopupMenu *showRowMenu(qint64 rowId, QPoint windowPos);
    ElegantPopupMenu *openMenu() const;

    // Shows only the rows whose cell in that column holds the text (any
    // case); an empty text lifts the column's filter. Column widths and the
    // sort stay; rows cannot be dragged while any filter is set.
    void setColumnFilter(int column, const QString &text);
    // The field over a column's filter band. Typing filters once the
    // keys pause (kFilterPause), off the user interface thread, so a large
    // file never stops the window; Enter filters at once.
    QLineEdit *openFilterEditor(int column);
    static constexpr std::chrono::milliseconds kFilterPause { 250 };
    QLineEdit *filterEditor() const { return m_filterEditor; }

    void setRenamePrompt(RenamePrompt prompt) { m_renamePrompt = std::move(prompt); }

signals:
    void nameBoxChanged(const QString &text);

private:
    struct CopiedColumn
    {
        QString header;
        QStringList cells;
    };

    QWidget *buildToolbar();
    void setNameBox(const QString &text);
    void onCurrentChanged();
    void rebuild();
    void insertColumnAt(int at);
    void moveColumnAt(int column, int step);
    void renameColumnAt(int column);
    QCoro::Task<void> renameColumn(int column, QString current);
    void insertRowRelative(qint64 rowId, bool below, const std::optional<QStringList> &values);
    void deleteRows(const QList<qint64> &ids);
    ElegantPopupMenu *showMenuAt(QPoint windowPos, const QList<std::pair<QString, bool>> &items, bool lastDestructive,
        std::function<void(int)> choose);
    void closeMenu();
    void rowMenuAtSectionFromHeader(QHeaderView *rows, QPoint pos);
    void closeFilterEditor();
    // The filter typed and not yet asked for goes to the model now.
    void flushTypedFilter();
    // Around a reset of the model for a filter: the widths the user gave
    // the columns and the sort indicator stay.
    void keepColumnsBeforeFilter();
    void restoreColumnsAfterFilter();
    void updateRowDragging();

    QPointer<CsvBuffer> m_buffer;
    CsvGridModel *m_model = nullptr;
    CsvGridTable *m_table = nullptr;
    QLabel *m_nameBoxLabel = nullptr;
    QString m_nameBox;
    ElegantPopupHandle m_menu;
    QPointer<QLineEdit> m_filterEditor;
    bool m_applyingFilter = false;
    QList<int> m_keptWidths;
    int m_keptSortSection = -1;
    Qt::SortOrder m_keptSortOrder = Qt::AscendingOrder;
    std::unique_ptr<KitTimer> m_filterPause;
    std::optional<std::pair<int, QString>> m_typedFilter;
    std::optional<QStringList> m_copiedRow;
    std::optional<CopiedColumn> m_copiedColumn;
    RenamePrompt m_renamePrompt;
};

// What the panel's format registry installs for CSV documents; null when
// the open document holds no CSV buffer.
QWidget *createCsvEditor(const OpenArtifact &document, QWidget *parent);
