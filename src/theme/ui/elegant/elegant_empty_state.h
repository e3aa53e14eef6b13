#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class ElegantCard;

// The flat card a list shows when it has nothing: a glyph or a picture, a
// title and an optional sentence.
class ElegantEmptyState : public QWidget
{
    Q_OBJECT
public:
    ElegantEmptyState(
        char32_t icon, const QString &title, std::optional<QString> message = std::nullopt, QWidget *parent = nullptr);
    // With a picture of the app's assets ("assets/icons/check.svg") in the
    // glyph's place, tinted as the glyph is.
    ElegantEmptyState(const QString &picture, const QString &title, std::optional<QString> message = std::nullopt,
        QWidget *parent = nullptr);

    ElegantCard *card() const { return m_card; }
    // The picture shown (empty: a glyph).
    const QString &picture() const { return m_picture; }

private:
    void build(QWidget *icon, const QString &title, const std::optional<QString> &message);

    ElegantCard *m_card;
    QString m_picture;
};
