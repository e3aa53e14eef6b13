#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class ElegantCard;

// The flat card a list shows when it has nothing: a glyph, a title and an
// optional sentence.
class ElegantEmptyState : public QWidget
{
    Q_OBJECT
public:
    ElegantEmptyState(
        char32_t icon, const QString &title, std::optional<QString> message = std::nullopt, QWidget *parent = nullptr);

    ElegantCard *card() const { return m_card; }

private:
    ElegantCard *m_card;
};
