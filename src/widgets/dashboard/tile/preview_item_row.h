#pragma once

#include "models/dashboard/home_widget_preview_item.h"
#include "widgets/dashboard/tile/tile_rules.h"
#include "widgets/dashboard/tile/widget_tile_audio_state.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
namespace tileparts {
class Accordion;
class DisclosureChevron;
} // namespace tileparts

// One preview row: leading mark, title and subtitle, trailing glyph and
// chip, and the detail blocks behind a disclosure. The open flag is handed
// in and reported out, so the owner keeps it across rebuilds.
class PreviewItemRow : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QColor color; // the widget's own colour
        std::optional<WidgetTileAudioState> audio;
        bool expanded = false;
        QDateTime now; // for relative times; the current time when invalid
        std::function<void(const HomeWidgetPreviewItem &)> onTap;
        std::function<void(const QString &id, bool expanded)> onExpandedChanged;
    };

    PreviewItemRow(HomeWidgetPreviewItem item, Options options, QWidget *parent = nullptr);

    const HomeWidgetPreviewItem &item() const { return m_item; }
    const tilerules::Leading &leading() const { return m_leading; }
    QString trailingText() const { return m_trailingText; }
    bool hasDisclosure() const { return m_chevron != nullptr; }
    bool isExpanded() const { return m_expanded; }
    void toggleExpanded();

private:
    HomeWidgetPreviewItem m_item;
    Options m_options;
    tilerules::Leading m_leading;
    QString m_trailingText;
    tileparts::DisclosureChevron *m_chevron = nullptr;
    tileparts::Accordion *m_accordion = nullptr;
    bool m_expanded = false;
};
