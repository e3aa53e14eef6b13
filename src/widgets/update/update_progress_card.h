#pragma once

#include "services/update/update_models.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ChromeIconButton;
class ElegantCard;
class ElegantLabel;
class PrimaryButton;
class QVBoxLayout;
class QVariantAnimation;
class UpdateService;

// The 4 px download bar: a faint track and an accent gradient fill that
// glides to each new fraction.
class DownloadProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit DownloadProgressBar(QWidget *parent = nullptr);
    void setFraction(std::optional<double> fraction);
    double shownFraction() const { return m_shown; }

    QSize sizeHint() const override { return { 200, 4 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_shown = 0;
    double m_target = 0;
    QVariantAnimation *m_animation;
};

// What the card says in a phase: a title row, then the bar and percentage
// while downloading, the restart offer when ready, the failure and a retry.
// The forced-update screen shows the same body, so a download started there
// can be followed and finished there too.
class UpdateProgressBody : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> restart;
        std::function<void()> retry;
        std::function<void()> dismiss; // none: no close control

        // Restart and retry run on the service (nothing once it is gone);
        // with dismissable the close control hides the progress there too.
        static Actions on(QPointer<UpdateService> updates, bool dismissable);
    };

    explicit UpdateProgressBody(Actions actions, QWidget *parent = nullptr);
    void setProgress(const UpdateProgress &progress, const std::optional<QString> &version);

    static QString titleFor(const UpdateProgress &progress, const std::optional<QString> &version);
    static QString percentText(std::optional<double> fraction);

    ElegantLabel *title() const { return m_title; }
    ElegantLabel *detail() const { return m_detail; }
    PrimaryButton *actionButton() const { return m_action; }
    ChromeIconButton *closeButton() const { return m_close; }
    DownloadProgressBar *bar() const { return m_bar; }

private:
    Actions m_actions;
    std::optional<UpdatePhase> m_phase;
    ElegantLabel *m_title;
    ChromeIconButton *m_close;
    DownloadProgressBar *m_bar;
    ElegantLabel *m_detail;
    PrimaryButton *m_action;
};

// The shell's bottom-right card that follows the download and offers the
// restart; it shows only while downloading, ready or failed.
class UpdateProgressCard : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateProgressCard(UpdateService *service = nullptr, QWidget *parent = nullptr);

    UpdateProgressBody *body() const { return m_body; }
    // Where the card sits in a parent of `size`: 16 from the right, 80 from the bottom.
    QRect placementIn(const QSize &size) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void place();

    QPointer<UpdateService> m_service;
    ElegantCard *m_card;
    UpdateProgressBody *m_body;
};
