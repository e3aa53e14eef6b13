#pragma once

#include <QWidget>

// The square tile of a catalogue entry: its line glyph, or the brand mark
// "assets/icons/<key>.svg", in the primary text colour on the card colour.
class ConnectorIcon : public QWidget
{
public:
    explicit ConnectorIcon(QString key, int size = 40, QWidget *parent = nullptr);
    QString key() const { return m_key; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
};
