#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class KeyedTweens;
class PrimaryButton;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;
class KitButtonBase;

// View pieces the confirm-list steps (footprint, competitors, important
// dates, outcomes) draw alike: the heading block, the error and empty
// views, the footer and the tickable card.
namespace confirmviews {

ElegantLabel *heading(const QString &text, const QString &name = {});
ElegantLabel *bodyLine(const QString &text, const QString &name = {});
ElegantLabel *errorLine(const QString &text, const QString &name);
// A card's bold title, wrapping.
ElegantLabel *cardTitle(const QString &text);

// Title and subtitle over the list.
QWidget *hero(const QString &title, const QString &subtitle);

// "We couldn't load …", the failure's text in at most three lines, Retry.
QWidget *errorView(const QString &heading, const QString &failure, std::function<void()> onRetry);

// A step with nothing to confirm: a centred heading and line, under which
// the page puts its own way on.
struct EmptyView
{
    QWidget *view = nullptr;
    QVBoxLayout *layout = nullptr;
};
EmptyView emptyView(const QString &heading, const QString &line);

// The primary button every confirm-list step ends with, inert without an
// action.
PrimaryButton *continueButton(const QString &label, std::function<void()> onPressed = {});

// The footer's right-aligned row, to which the page adds its buttons.
struct FooterRow
{
    QWidget *row = nullptr;
    QHBoxLayout *layout = nullptr;
};
FooterRow footerRow();

// A right-aligned row of a "Skip for now" text button (inert without an
// action) and the primary button, "Saving..." while saving.
struct Footer
{
    QWidget *row = nullptr;
    KitButtonBase *skip = nullptr;
    KitButtonBase *primary = nullptr;
};
Footer footer(bool saving, std::function<void()> onContinue, std::function<void()> onSkip,
    const QString &savingLabel = QStringLiteral("Saving..."));

// How long a tick card's background and border take to follow its tick.
constexpr int kTickTintMs = 150;

// A card with a checkbox whose whole surface toggles it: accent-tinted
// while ticked, faintly tinted on alternate rows.
class TickCard : public QWidget
{
public:
    TickCard(bool ticked, bool alternate, std::function<void()> onToggle, QWidget *parent = nullptr);

    QVBoxLayout *body() const { return m_body; }
    bool ticked() const { return m_ticked; }
    // A toggle repaints the card in place, so the list keeps its scroll.
    void setTicked(bool ticked);
    QCheckBox *checkBox() const { return m_check; }
    // Eases the tint between its looks on `key` of the page's tweens, which
    // outlive the card, so a card rebuilt mid-change carries it on.
    void easeTint(KeyedTweens *tweens, const QString &key);
    // The share of the ticked look drawn now.
    qreal tintShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_ticked;
    bool m_alternate;
    std::function<void()> m_onToggle;
    QCheckBox *m_check = nullptr;
    QVBoxLayout *m_body = nullptr;
    KeyedTweens *m_tweens = nullptr;
    QString m_tintKey;
};

// The tick cards under `root`. The card has no meta-object of its own, so
// findChildren cannot tell it from other widgets.
QList<TickCard *> tickCards(const QWidget *root);

// Ticks in place each card named `prefix` + an id by whether `ticked`
// holds the id, so the list keeps its scroll position.
void setTicks(const QWidget *root, const QString &prefix, const QStringList &ticked);

// Ticks `id` when `ticked` lacks it (at the end, so the order is the user's)
// and unticks it otherwise, then ticks the cards to match in place.
void toggleTick(const QWidget *root, const QString &prefix, QStringList &ticked, const QString &id);

// The ids of a step's proposals, in their order: what it offers, and
// what it keeps before the user unticks any.
template<typename Proposal> QStringList idsOf(const QList<Proposal> &proposals)
{
    QStringList ids;
    ids.reserve(proposals.size());
    for (const Proposal &proposal : proposals)
        ids.append(proposal.id);
    return ids;
}

// The answer of a confirm-list step: the kept ids as "confirmed" in the
// user's order, the offered ones not kept as "deselected" in the offered order.
QJsonObject keptAnswer(const QStringList &offered, const QStringList &kept);
// The answer of "Skip for now".
QJsonObject skippedAnswer();

// The column of a step whose first read has not come back (the skeleton) or
// failed (`failure`: the error view under `heading`, with Retry).
void addLoadState(
    QVBoxLayout *column, const std::optional<QString> &failure, const QString &heading, std::function<void()> onRetry);

} // namespace confirmviews
