/*
 * Declares a page built from two inputs, the failed location and a callable that is asked for home
 * when it is needed. The child pointers are filled in by the constructor and are parented to the
 * page, which deletes them.
 */
#pragma once

#include <QWidget>
#include <functional>

class PageTopBar;
class QLabel;
class QPushButton;

// The router's answer to every failed navigation: the failed location,
// printed literally, and a way home.
class NotFoundPage : public QWidget
{
    Q_OBJECT

public:
    // homeLocation may be empty or return an empty string; both lead to "/login".
    NotFoundPage(QString location, std::function<QString()> homeLocation, QWidget *parent = nullptr);

    QString location() const { return m_location; }
    QLabel *locationLabel() const { return m_locationLabel; }
    QPushButton *homeButton() const { return m_home; }
    PageTopBar *topBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void goHome();
    void restyle();

    QString m_location;
    std::function<QString()> m_homeLocation;
    PageTopBar *m_bar = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_locationLabel = nullptr;
    QPushButton *m_home = nullptr;
};
