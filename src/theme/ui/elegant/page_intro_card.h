#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class ElegantLabel;
class QBoxLayout;

// A one-time introduction band at the top of a page, closed for good on
// this machine with "Hide this for now". The dismissal is read in the
// constructor (the store answers at once), so the band never flashes.
class PageIntroCard : public QWidget
{
    Q_OBJECT
public:
    PageIntroCard(QString id, QString title, QString description, std::optional<QString> eyebrow = std::nullopt,
        std::optional<QString> example = std::nullopt, QWidget *parent = nullptr);

    static QString preferenceKey(const QString &id);

    bool isDismissed() const { return m_dismissed; }
    void dismiss();
    bool isWideLayout() const { return m_wide; }

    ElegantLabel *titleLabel() const { return m_title; }
    ElegantLabel *eyebrowLabel() const { return m_eyebrow; }
    ElegantLabel *exampleLabel() const { return m_example; }
    QWidget *closeButton() const { return m_close; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void arrange(bool wide);

    QString m_id;
    bool m_dismissed = false;
    bool m_wide = false;
    QWidget *m_glyph = nullptr;
    QWidget *m_titleStack = nullptr;
    ElegantLabel *m_eyebrow = nullptr;
    ElegantLabel *m_title = nullptr;
    QWidget *m_separator = nullptr;
    QWidget *m_description = nullptr;
    ElegantLabel *m_example = nullptr;
    QWidget *m_close = nullptr;
};
