#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

// The search box of list pages: a leading search glyph, the hint, and a
// clear button while there is text. It reports what was typed; the page
// filters.
class PageSearchField : public QWidget
{
    Q_OBJECT

public:
    explicit PageSearchField(const QString &hint, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    // Called after the clear button emptied the text.
    void setOnClear(std::function<void()> onClear) { m_onClear = std::move(onClear); }
    // The box's fill, read on every paint so it follows the theme; bgCard
    // when unset.
    void setFillColor(std::function<QColor()> color);
    QToolButton *clearButton() const { return m_clear; }

    QSize sizeHint() const override;

signals:
    void textChanged(const QString &text);
    // Return pressed in the box: the page picks its top result.
    void submitted(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void syncClear();

    QLineEdit *m_edit = nullptr;
    QToolButton *m_clear = nullptr;
    std::function<void()> m_onClear;
    std::function<QColor()> m_fill;
};
