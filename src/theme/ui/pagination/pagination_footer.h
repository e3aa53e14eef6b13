#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class KitButtonBase;

namespace PaginationWindow {
// The page numbers a footer shows, 0 standing for a gap: every page up to
// 7, else the first, the last and two either side of the current one.
// Only the window is built, however many pages there are.
QList<qint64> windowedPages(qint64 currentPage, qint64 totalPages);
} // namespace PaginationWindow

// "Prev", the page window and "Next" for lists shown a page at a time. It
// keeps no state: the page that owns it passes the current page.
class PaginationFooter : public QWidget
{
    Q_OBJECT
public:
    PaginationFooter(
        qint64 currentPage, qint64 totalPages, std::function<void(qint64)> onPageSelected, QWidget *parent = nullptr);

    // The buttons' labels in order ("Prev", "1", "…", "Next").
    QStringList labels() const;
    KitButtonBase *button(const QString &label) const;
    bool isButtonEnabled(const QString &label) const;
    bool isButtonSelected(const QString &label) const;

    QSize sizeHint() const override;

private:
    QList<QWidget *> m_items;
    bool m_empty = false;
};
