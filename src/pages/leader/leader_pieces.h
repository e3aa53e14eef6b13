#pragma once

#include <QString>
#include <optional>

class ElegantCard;
class Navigator;
class QWidget;
class TeamContextViewModel;
struct PageContext;

// What the leader pages share: the way back home and the section cards
// that preview a list's first entries.
namespace leaderpages {

// Back from a leader page: to the home the user's role (read from the team
// context) calls for at the window's width. Nothing without a navigator.
void goHome(Navigator *navigator, TeamContextViewModel *team, int windowWidth);

// A section's card, named `name`, in a holder of its own: the sections'
// template names the holder for the state it stands for.
struct PreviewCard
{
    QWidget *holder = nullptr;
    ElegantCard *card = nullptr;
};
PreviewCard previewCard(const QString &name);
// One entry's flat card in the section's card, named `name`; a tap opens
// `route`, when the entry has one.
ElegantCard *addPreview(
    const PreviewCard &section, const QString &name, const PageContext &context, const std::optional<QString> &route);
// The card's last line: a link that opens `location`.
void addLink(const PreviewCard &section, const QString &label, const QString &name, const PageContext &context,
    const QString &location);

} // namespace leaderpages
