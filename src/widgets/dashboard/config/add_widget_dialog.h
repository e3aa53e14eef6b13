#pragma once

#include "models/interaction_preset.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

// The chat the dialog embeds: a new conversation in the general context
// with the dialog's hint and presets. The chat screens live above the
// widgets, so the application installs the builder; without one the dialog
// shows the presets alone.
struct AddWidgetChatSetup
{
    QString hintText;
    QList<InteractionPreset> presets;
};
using AddWidgetChatBuilder = std::function<QWidget *(const AddWidgetChatSetup &setup, QWidget *parent)>;
void setAddWidgetChatBuilder(AddWidgetChatBuilder builder);

// The three prompts the dialog offers; each prompt is its label and a full stop.
QList<InteractionPreset> addWidgetPresets();
inline constexpr const char *kAddWidgetHint = "Tell me what you want me to watch...";

// "Add a widget": a chat in which the user tells the assistant what to
// watch, so it sets up a widget on the service side. "Done" and the close
// button close it and run onAdded (the dashboard fetches its cards again);
// the backdrop and Esc close it without.
class AddWidgetDialog : public QWidget
{
    Q_OBJECT
public:
    explicit AddWidgetDialog(std::function<void()> onAdded, QWidget *parent = nullptr);

    void done();
    QWidget *chatBody() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onAdded;
    QWidget *m_body;
};

// Opens the dialog centred over the context's window; completes when it closes.
QCoro::Task<void> showAddWidgetChatModal(QWidget *context, std::function<void()> onAdded);

// The icon button that opens the dialog (tooltip "Add a widget").
class AddWidgetEntryPoint : public QWidget
{
    Q_OBJECT
public:
    explicit AddWidgetEntryPoint(std::function<void()> onAdded, QWidget *parent = nullptr);
    void open();
    QSize sizeHint() const override { return { 32, 32 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onAdded;
};

// The add-widget mark: a rounded square with a plus.
void paintAddWidgetMark(QPainter &painter, const QRectF &box, const QColor &color);
