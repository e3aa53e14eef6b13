#pragma once

#include "models/attachment.h"
#include "models/screen_snapshot.h"
#include "pages/conversation/chat_widget.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ChatService;
class ChromeIconButton;
class ConversationFilesIcon;
class DioClient;
class ElegantLabel;
class FloatingComposerSession;
class GlyphView;
class PageScaffold;
class QLabel;
class QVariantAnimation;

// The page of one conversation with the assistant, or of a new one: a slim
// header with the title and an information panel (narrow windows), or the
// title in the shell's top bar (wide ones), above the chat screen. The page's
// own chat service only learns the conversation's title.
class ConversationDetailPage : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        std::optional<QString> conversationId;
        std::optional<QString> from;
        std::optional<QString> query;
        std::optional<QString> prefillText;
        std::optional<QList<Attachment>> attachments;
        std::optional<ScreenSnapshot> screenSnapshot;
    };

    // The header's files are read over `http`.
    ConversationDetailPage(Params params, ChatWidget::Deps chatDeps, DioClient &http, QWidget *parent = nullptr);
    ~ConversationDetailPage() override;

    QString title() const;
    ChatWidget *chatWidget() const { return m_chat; }
    bool isExpanded() const { return m_expanded; }
    // The information panel opens and closes over this animation's run.
    QVariantAnimation *expandAnimation() const { return m_expand; }
    void toggleInfo();
    void goBack();

    static QList<InteractionPreset> presets();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void load();
    void loadTitleOf(const QString &conversationId);
    void followChatTitle();
    void relayout();
    // The panel's height at the animation's progress (0 closed, 1 open).
    void applyExpandProgress(double progress);
    // The files popup's width on a narrow window: the width less 40, 200 to 320.
    int filesMenuWidth() const;

    Params m_params;
    DioClient &m_http;
    ChatService *m_titleService = nullptr;
    ChatWidget *m_chat = nullptr;
    QWidget *m_header = nullptr;
    ChromeIconButton *m_back = nullptr;
    QWidget *m_info = nullptr;
    QWidget *m_infoBody = nullptr;
    QVariantAnimation *m_expand = nullptr;
    QLabel *m_titleLabel = nullptr;
    GlyphView *m_chevron = nullptr;
    ConversationFilesIcon *m_filesIcon = nullptr;
    ElegantLabel *m_infoTitle = nullptr;
    ElegantLabel *m_infoSource = nullptr;
    ElegantLabel *m_infoCreated = nullptr;
    std::unique_ptr<PageScaffold> m_scaffold;
    std::optional<QString> m_loadedTitle;
    QDateTime m_loadedAt;
    std::optional<QString> m_titleRequestedFor;
    bool m_expanded = false;
    double m_expandProgress = 0;
};
