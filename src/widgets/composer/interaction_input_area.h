#pragma once

#include <QWidget>
#include <functional>

class CircularLoader;
class ComposerField;
class QPushButton;

// The input under the speech page's transcript: one field and one button,
// "Speak" while the field is empty and send once there is text. It sends
// nothing itself. Enter breaks the line; only the button sends, since a
// desktop keyboard has no separate submit key.
class InteractionInputArea : public QWidget
{
    Q_OBJECT

public:
    InteractionInputArea(QString hint, std::function<void()> onVoice, std::function<void(const QString &)> onSend,
        QWidget *parent = nullptr);

    void setProcessing(bool processing);
    bool isProcessing() const { return m_processing; }

    enum class Button { Speak, Send, Processing };
    Button button() const;
    void tap();
    ComposerField *field() const { return m_field; }
    QPushButton *actionButton() const { return m_button; }
    // How far the button's content has gone over to the current one (0 to 1).
    qreal buttonChangeProgress() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    std::function<void()> m_onVoice;
    std::function<void(const QString &)> m_onSend;
    ComposerField *m_field;
    QPushButton *m_button;
    CircularLoader *m_spinner;
    bool m_processing = false;
};
