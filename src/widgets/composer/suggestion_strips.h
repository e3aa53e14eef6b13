#pragma once

#include "models/interaction_preset.h"
#include "models/message.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>

class ChatService;
class QAbstractButton;
class QHBoxLayout;
class QVariantAnimation;

struct SuggestionChip
{
    QString label;
    QString prompt;
    bool operator==(const SuggestionChip &) const = default;
};

// A horizontally scrolling row of chips; the vertical wheel scrolls it too,
// since desktop mice have no horizontal wheel.
class SuggestionStrip : public QScrollArea
{
    Q_OBJECT

public:
    explicit SuggestionStrip(std::function<void(const QString &)> onChipTap, QWidget *parent = nullptr);

    // The assistant's offers after its last message: its first three
    // non-blank suggested prompts, as they stand.
    static QList<SuggestionChip> resolveChips(const QList<Message> &messages);

    // Rebuilds the chips only when the list differs.
    void setChips(const QList<SuggestionChip> &chips);
    QList<SuggestionChip> chips() const { return m_chips; }
    // A 1 px line and 12 px above the row, where the strip follows content.
    void setShowDivider(bool show);
    bool showsDivider() const { return m_divider != nullptr; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(const QString &)> m_onTap;
    QList<SuggestionChip> m_chips;
    QWidget *m_row;
    QWidget *m_divider = nullptr;
};

// The strip of a live chat: hidden while a turn loads, posts or streams.
class LiveSuggestionStrip : public SuggestionStrip
{
    Q_OBJECT

public:
    LiveSuggestionStrip(ChatService *chat, std::function<void(const QString &)> onChipTap, QWidget *parent = nullptr);
    void setChatService(ChatService *chat);

private:
    void follow();
    QPointer<ChatService> m_chat;
};

// A row of prompt pills, one per preset, that scrolls sideways; its owner
// fades the whole row by driving `animation` (none: fully shown). A tap
// hands back the whole preset.
class PromptSuggestions : public QScrollArea
{
    Q_OBJECT

public:
    PromptSuggestions(const QList<InteractionPreset> &presets,
        std::function<void(const InteractionPreset &)> onPresetTap, QVariantAnimation *animation = nullptr,
        QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    QList<QAbstractButton *> pills() const { return m_pills; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void setOpacity(qreal opacity);

    QList<QAbstractButton *> m_pills;
    qreal m_opacity = 1.0;
};

// Up to three preset cards for an empty chat; a tap hands back the prompt.
class ChatPresetGrid : public QWidget
{
    Q_OBJECT

public:
    ChatPresetGrid(const QList<InteractionPreset> &presets, std::function<void(const QString &)> onPresetTap,
        QWidget *parent = nullptr);
};

// The notice above an empty conversation. Hidden, it takes no height.
class ChatWarningBanner : public QWidget
{
    Q_OBJECT

public:
    explicit ChatWarningBanner(QWidget *parent = nullptr);
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_shown = false;
    qreal m_progress = 0; // 0 hidden .. 1 shown
    QVariantAnimation *m_anim;
};
