#pragma once

#include "theme/ui/glyph_view.h"
#include "widgets/social/social_post.h"

#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantCard;
class ElegantLabel;

// One glyph of the icon font in a square a quarter larger than it, in a
// colour read on every paint.
class SocialGlyph : public GlyphView
{
    Q_OBJECT
public:
    SocialGlyph(char32_t glyph, qreal px, std::function<QColor()> color, QWidget *parent = nullptr);
};

// A platform's mark from assets/icons ("facebook", "x", ...), tinted with
// the secondary text colour and painted again on a theme switch.
class PlatformMark : public QLabel
{
    Q_OBJECT
public:
    PlatformMark(QString icon, int side, int markSide, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void paintMark();

    QString m_icon;
    int m_markSide;
};

namespace socialglyph {
inline constexpr char32_t kHeart = 0xE0F2;
inline constexpr char32_t kComment = 0xE116;
inline constexpr char32_t kShare = 0xE156;
inline constexpr char32_t kInsights = 0xE068;
inline constexpr char32_t kWarning = 0xE193;
inline constexpr char32_t kRetry = 0xE145;
inline constexpr char32_t kSend = 0xE152;
inline constexpr char32_t kNoPosts = 0xE0F6;
inline constexpr char32_t kBrokenImage = 0xE1C0;
} // namespace socialglyph

// A failed part of a page in one card: the warning glyph, the sentence and
// "Retry"; the card is named name, its text name + "Text", the button name + "Retry".
QWidget *socialRetryCard(const QString &name, const QString &message, std::function<void()> onRetry);

// One labelled count under a profile header ("Followers", "1.2K").
struct ProfileStat
{
    QString label;
    QString value;
    bool operator==(const ProfileStat &) const = default;
};

// The head of a social account's page: the picture (else the name's first
// letter), the name, a two-line subtitle and a row of counts.
class ProfileHeader : public QWidget
{
    Q_OBJECT
public:
    // below: drawn under the counts inside the card (a description), owned by it.
    ProfileHeader(std::optional<QString> pictureUrl, const QString &name, const std::optional<QString> &subtitle,
        const QList<ProfileStat> &stats, QWidget *parent = nullptr, QWidget *below = nullptr);

private:
    static void addStats(ElegantCard *card, const QList<ProfileStat> &stats);
};

// A published post as a card: its text (six lines until opened), its
// pictures or video, the counts and age, and, while it is the open post,
// the comments the list hands it.
class PostCard : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        SocialPost post;
        bool expanded = false;
        // Runs on a tap anywhere on the card; none: the card is not tappable.
        std::function<void()> onTap;
        // The insights glyph shows only with one.
        std::function<void()> onInsights;
        // Plays the video in the window's side panel; used on wide layouts
        // only, the video player everywhere else and without one.
        std::function<void(const QString &url)> playInPanel;
        // Plays the video in a dialog over the window where the panel does
        // not; none: the media viewer shows the video's still.
        std::function<void(const QString &url)> playInDialog;
        // Drawn under a divider while expanded; the card owns it.
        QWidget *comments = nullptr;
        QDateTime now;
    };

    explicit PostCard(Inputs inputs, QWidget *parent = nullptr);

    // The pictures' grid cells in order (the first picture first), empty
    // for a single picture or a video.
    QList<QWidget *> cells() const { return m_cells; }
    // The "+N" on the fourth cell of a post with more than four pictures.
    std::optional<QString> moreLabel() const { return m_more; }
    // What a tap on the media opens: the carousel at this picture, or the
    // video (in the side panel on a wide layout that has one).
    void openPicture(int index);
    void openVideo();

private:
    QWidget *media();
    QWidget *metrics();

    Inputs m_in;
    QList<QWidget *> m_cells;
    std::optional<QString> m_more;
};
