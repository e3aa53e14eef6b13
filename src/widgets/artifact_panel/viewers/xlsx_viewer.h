#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QTabBar;
class QTableView;
class QVBoxLayout;
class XlsxBuffer;

// One sheet of a workbook as a read-only table: the first row gives the
// column titles, the rest are the rows. Built once per sheet; the buffer's
// sheets never change while they are shown.
class WorkbookSheetModel : public QAbstractTableModel
{
public:
    WorkbookSheetModel(const XlsxBuffer &buffer, const QString &sheetName, QObject *parent = nullptr);

    static QString columnTitle(const QStringList &headers, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_headers;
    QList<QStringList> m_body;
};

// The workbook view of the side panel: the active sheet's table above a
// strip of sheet tabs. Nothing can be edited; choosing a tab records the
// sheet in the buffer, which the header's "export sheet" reads.
class XlsxViewer : public QWidget
{
    Q_OBJECT

public:
    explicit XlsxViewer(XlsxBuffer *buffer, QWidget *parent = nullptr);

    QString activeSheet() const { return m_active; }
    void selectSheet(const QString &name);
    // Null when the workbook has no sheets.
    QTableView *grid() const { return m_grid; }
    QTabBar *tabs() const { return m_tabs; }
    QString emptyText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSheet();

    QPointer<XlsxBuffer> m_buffer;
    QString m_active;
    QVBoxLayout *m_column = nullptr;
    QTableView *m_grid = nullptr;
    QTabBar *m_tabs = nullptr;
    QWidget *m_empty = nullptr;
};
