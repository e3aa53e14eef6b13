#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

// Icon-font code points the onboarding views draw.
namespace onboardingglyph {
inline constexpr char32_t kPlus = 0xE13D;
inline constexpr char32_t kSkip = 0xE160;
inline constexpr char32_t kRefresh = 0xE145;
inline constexpr char32_t kPerson = 0xE19F;
inline constexpr char32_t kSearch = 0xE151;
inline constexpr char32_t kArticle = 0xE0CC;
inline constexpr char32_t kFeed = 0xE14A;
inline constexpr char32_t kCalendar = 0xE063;
inline constexpr char32_t kChat = 0xE116;
inline constexpr char32_t kGear = 0xE154;
inline constexpr char32_t kCheck = 0xE06C;
inline constexpr char32_t kCheckCircle = 0xE07C;
inline constexpr char32_t kFailure = 0xE084;
inline constexpr char32_t kAlert = 0xE077;
inline constexpr char32_t kClose = 0xE1B2;
inline constexpr char32_t kCopy = 0xE09E;
inline constexpr char32_t kMore = 0xE0B7;
inline constexpr char32_t kArrowRight = 0xE049;
inline constexpr char32_t kChevronDown = 0xE06D;
inline constexpr char32_t kSparkles = 0xE412;
inline constexpr char32_t kDot = 0xE44F;
inline constexpr char32_t kSkipped = 0xE07E;
inline constexpr char32_t kStep = 0xE345;
inline constexpr char32_t kPending = 0xE4B0;
inline constexpr char32_t kAutomatic = 0xE0F9;
inline constexpr char32_t kStop = 0xE128;
inline constexpr char32_t kQr = 0xE1DF;
} // namespace onboardingglyph

// One glyph from the icon font, or a tinted SVG asset, optionally in a
// filled circle or rounded tile. Colours are asked for on every paint so a
// theme change reaches them.
class OnboardingGlyph : public QWidget
{
    Q_OBJECT
public:
    enum class Backdrop { none, circle, tile };

    OnboardingGlyph(char32_t glyph, std::function<QColor()> color, int glyphPx, QWidget *parent = nullptr);

    void setGlyph(char32_t glyph);
    char32_t glyph() const { return m_glyph; }
    // Drawn instead of the glyph when set ("assets/icons/linkedin.svg").
    void setSvgAsset(const QString &asset);
    QString svgAsset() const { return m_svg; }
    void setColor(std::function<QColor()> color);
    // The colour it draws in now.
    QColor color() const;
    void setBackdrop(Backdrop backdrop, std::function<QColor()> fill, int size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char32_t m_glyph;
    QString m_svg;
    std::function<QColor()> m_color;
    int m_glyphPx;
    Backdrop m_backdrop = Backdrop::none;
    std::function<QColor()> m_fill;
    int m_size = 0;
};
