#pragma once

#include "models/digest.h"
#include "pages/reports/reports_hub_page.h"
#include "utils/resource.h"
#include "widgets/artifact_panel/viewers/media_playback.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/list_page.h"

#include <QAction>
#include <QPointer>
#include <QWidget>
#include <memory>

class ElegantLabel;
class QSlider;
class SingleEntityScreenContext;

// "/digests", "Your Digests": the brief history under day labels, page
// after page of 20 while the user scrolls near the end; a card opens
// "/digest/<id>".
class DigestsListPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kNearEndPixels = 200;

    DigestsListPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent = nullptr);

    ListPage<Digest> *view() const { return m_view; }
    PagedResource<Digest> *resource() const { return m_view->resource(); }
    PageFrame *frame() const { return m_view->frame(); }
    bool isLoadingMore() const { return m_view->resource()->isLoadingMore(); }

private:
    const PageContext &m_context;
    ReportPagesSetup m_setup;
    ListPage<Digest> *m_view = nullptr;
};

// The gradient audio card of a digest: play or pause, the times and a
// slider that seeks while dragged.
class DigestAudioCard : public QWidget
{
    Q_OBJECT

public:
    explicit DigestAudioCard(QWidget *parent = nullptr);

    void display(bool hasAudio, bool generating, bool playing, bool buffering, qint64 positionMs,
        std::optional<qint64> durationMs);

signals:
    void toggled();
    void seekRequested(double share);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control = nullptr;
    ElegantLabel *m_glyph = nullptr;
    QWidget *m_spinner = nullptr;
    ElegantLabel *m_title = nullptr;
    ElegantLabel *m_line = nullptr;
    QSlider *m_slider = nullptr;
    bool m_dragging = false;
};

// "/digest/<id>" and "/digest/latest": one brief, its audio (made by the
// service on the first play when it has none) and its text.
class DigestDetailPage : public QWidget
{
    Q_OBJECT

public:
    // No id: the latest digest.
    DigestDetailPage(
        const PageContext &context, std::optional<QString> id, ReportPagesSetup setup, QWidget *parent = nullptr);
    ~DigestDetailPage() override;

    DetailPage<std::optional<Digest>> *view() const { return m_view; }
    Resource<std::optional<Digest>> *resource() const;
    PageFrame *frame() const;
    const Digest *digest() const;
    bool isGenerating() const { return m_generating; }
    MediaPlayback *player() const { return m_player; }
    DigestAudioCard *audioCard() const { return m_card; }
    // "View History" is in the top bar while a digest is shown.
    bool offersHistory() const;
    std::optional<QJsonObject> serialize() const;

    QCoro::Task<void> togglePlayPause();
    void seekTo(double share);

private:
    void playerChanged();
    void showCard();
    void audioFailed(const QString &error);

    const PageContext &m_context;
    std::optional<QString> m_id;
    ReportPagesSetup m_setup;
    QAction *m_history = nullptr;
    DetailPage<std::optional<Digest>> *m_view = nullptr;
    // Replaces the loaded digest once the service made its audio.
    std::optional<Digest> m_withAudio;
    QPointer<MediaPlayback> m_player;
    QPointer<DigestAudioCard> m_card;
    bool m_generating = false;
    bool m_failureShown = false;
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
