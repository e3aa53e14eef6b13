#include "widgets/onboarding/onboarding_progress.h"

#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <cmath>

namespace {

// The track and its fill, drawn from the owner's shown fraction.
class ProgressTrack : public QWidget
{
public:
    ProgressTrack(const double *fraction, QWidget *parent)
        : QWidget(parent)
        , m_fraction(fraction)
    {
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgTertiary());
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        const qreal width = std::clamp(*m_fraction, 0.0, 1.0) * this->width();
        if (width <= 0)
            return;
        QLinearGradient gradient(0, 0, this->width(), 0);
        gradient.setColorAt(0, AppTheme::accent());
        gradient.setColorAt(1, QColor::fromRgba(AppTheme::accentDeepRgb));
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(0, 0, width, height()), 4, 4);
    }

private:
    const double *m_fraction;
};

struct ChipLook
{
    QColor text;
    QColor indicator;
    QColor border;
    QColor fill;
};

// One numbered step in the header's row.
class StepChip : public QWidget
{
public:
    StepChip(const QString &title, int number, bool current, const StepStatus &status, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("stepChip"));
        const OnboardingStepState state = status.status;
        const bool completed = state == OnboardingStepState::completed;
        const bool failed = state == OnboardingStepState::failed;
        m_current = current;
        if (current)
            m_look = { AppTheme::accent(), AppTheme::accent(), AppTheme::accent(),
                AppTheme::withOpacity(AppTheme::accent(), 0.10) };
        else if (completed)
            m_look
                = { AppTheme::successClr(), AppTheme::successClr(), AppTheme::withOpacity(AppTheme::successClr(), 0.4),
                      AppTheme::withOpacity(AppTheme::successClr(), 0.08) };
        else if (failed)
            m_look = { AppTheme::error(), AppTheme::error(), AppTheme::withOpacity(AppTheme::error(), 0.4),
                AppTheme::withOpacity(AppTheme::error(), 0.08) };
        else
            m_look
                = { AppTheme::txtSecondary(), AppTheme::txtTertiary(), AppTheme::bdrLight(), AppTheme::bgSecondary() };
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(10, 6, 12, 6);
        line->setSpacing(8);
        const QColor indicator = m_look.indicator;
        if (state == OnboardingStepState::inProgress) {
            line->addWidget(new CircularLoader(this, 16, 2, indicator));
        } else if (completed) {
            line->addWidget(new OnboardingGlyph(
                onboardingglyph::kCheck, [] { return AppTheme::successClr(); }, 14, this));
        } else if (state == OnboardingStepState::skipped) {
            line->addWidget(new OnboardingGlyph(
                onboardingglyph::kSkip, [] { return AppTheme::txtTertiary(); }, 14, this));
        } else if (failed) {
            line->addWidget(new OnboardingGlyph(
                onboardingglyph::kFailure, [] { return AppTheme::error(); }, 14, this));
        } else {
            auto *ring = new QLabel(QString::number(number), this);
            ring->setObjectName(QStringLiteral("stepChipNumber"));
            ring->setAlignment(Qt::AlignCenter);
            ring->setFixedSize(18, 18);
            QFont font = ring->font();
            font.setPixelSize(10);
            font.setWeight(QFont::Bold);
            ring->setFont(font);
            ring->setStyleSheet(current
                    ? QStringLiteral("QLabel { color: white; background: %1; border-radius: 9px; }")
                          .arg(indicator.name())
                    : QStringLiteral("QLabel { color: %1; border: 1.5px solid %1; border-radius: 9px; }")
                          .arg(indicator.name()));
            line->addWidget(ring);
        }
        auto *label = onboardingtext::colored(
            title, [color = m_look.text] { return color; }, 13, current || completed ? 600 : 500, this);
        label->setWordWrap(false);
        label->setObjectName(QStringLiteral("stepChipTitle"));
        line->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_look.border, 1));
        painter.setBrush(m_look.fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    }

private:
    ChipLook m_look;
    bool m_current = false;
};

} // namespace

OnboardingProgress::OnboardingProgress(QList<OnboardingStep> steps, OnboardingStatus status, double progress,
    std::optional<QString> currentStepId, QWidget *parent)
    : QWidget(parent)
    , m_percent(onboardingtext::colored(
          QString(), [] { return AppTheme::accent(); }, 14, 700, this))
    , m_track(new ProgressTrack(&m_shownFraction, this))
    , m_chipRow(new QWidget)
    , m_chips(new QHBoxLayout(m_chipRow))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("onboardingProgress"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->addWidget(onboardingtext::colored(
                       QStringLiteral("Setup Progress"), [] { return AppTheme::txtPrimary(); }, 14, 600, this),
        1);
    m_percent->setObjectName(QStringLiteral("progressPercent"));
    m_percent->setWordWrap(false);
    top->addWidget(m_percent);
    column->addLayout(top);
    column->addWidget(m_track);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(8);
    scroll->setWidget(m_chipRow);
    scroll->setFixedHeight(44);
    column->addWidget(scroll);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shownFraction = value.toDouble();
        m_track->update();
    });
    setInputs(std::move(steps), std::move(status), progress, std::move(currentStepId));
    m_animation->stop();
    m_shownFraction = std::clamp(m_progress, 0.0, 1.0);
}

QString OnboardingProgress::percentText(double progress)
{
    return QString::number(std::lround(progress * 100)) + u'%';
}

QString OnboardingProgress::shownPercent() const
{
    return m_percent->text();
}

double OnboardingProgress::barFraction() const
{
    return std::clamp(m_progress, 0.0, 1.0);
}

int OnboardingProgress::chipCount() const
{
    return m_chips->count() - 1;
}

void OnboardingProgress::setInputs(
    QList<OnboardingStep> steps, OnboardingStatus status, double progress, std::optional<QString> currentStepId)
{
    const double target = std::clamp(progress, 0.0, 1.0);
    m_steps = std::move(steps);
    m_status = std::move(status);
    m_progress = progress;
    m_current = std::move(currentStepId);
    m_percent->setText(percentText(progress));
    if (target != m_shownFraction) {
        m_animation->stop();
        m_animation->setStartValue(m_shownFraction);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    rebuildChips();
}

void OnboardingProgress::rebuildChips()
{
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (int i = 0; i < m_steps.size(); ++i) {
        const OnboardingStep &step = m_steps.at(i);
        m_chips->addWidget(
            new StepChip(step.title, i + 1, m_current == step.id, m_status.getStepStatus(step.id), m_chipRow));
    }
    m_chips->addStretch(1);
}
