#pragma once

#include <QWidget>
#include <memory>

class PageScaffold;
class QLabel;

// A screen that names its area and shows its icon, for areas that have no
// content of their own yet ("/automation").
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(QString title, char16_t glyph, QWidget *parent = nullptr);
    ~PlaceholderPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    std::unique_ptr<PageScaffold> m_scaffold;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
};
