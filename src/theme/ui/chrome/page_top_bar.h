#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ChromeIconButton;
class QLabel;
class QHBoxLayout;

// The 52-pixel bar of every full-window page and of the main pane: back
// button, "<title> | <app name>", an optional centre, actions left of the
// window's caption buttons. Empty space on it moves the window; a
// double-click maximises or restores.
class PageTopBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 52;
    static constexpr int kCaptionReserve = 138;

    explicit PageTopBar(QWidget *parent = nullptr);

    void setTitle(std::optional<QString> title);
    void setShowBack(bool show);
    void setOnBack(std::function<void()> onBack);
    void setFallbackRoute(const QString &route) { m_fallbackRoute = route; }
    // The bar owns the widgets it is given.
    void setActions(const QList<QWidget *> &actions);
    void setCenter(QWidget *center);

    // "Tasks | Velmorin"; empty without a title.
    static QString displayTitle(const std::optional<QString> &title);
    // The title's room for a bar `width` wide: w − 198, clamped to 0 … 320.
    static int titleMaxWidth(int width);

    // What the back button does now: onBack, else pop, else the fallback.
    void triggerBack();
    ChromeIconButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    void restyle();

    ChromeIconButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_actionsRow = nullptr;
    QHBoxLayout *m_actionsLayout = nullptr;
    QPointer<QWidget> m_center;
    std::optional<QString> m_titleText;
    std::function<void()> m_onBack;
    QString m_fallbackRoute = QStringLiteral("/dashboard");
};
