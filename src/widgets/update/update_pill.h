#pragma once

#include "theme/ui/hover_tracked.h"

#include <QPointer>
#include <QWidget>

class RightTooltip;
class UpdateService;

// The rail's notice of an available update: a 40 × 40 accent square with the
// version icon and a dot; nothing at all while no update is known. A click
// starts the download, which the progress card then follows.
class UpdatePill : public HoverTracked<QWidget>
{
    Q_OBJECT

public:
    explicit UpdatePill(UpdateService *service = nullptr, QWidget *parent = nullptr);

    QColor fillColor() const;
    RightTooltip *tooltip() const { return m_tooltip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void sync();

    QPointer<UpdateService> m_service;
    RightTooltip *m_tooltip = nullptr;
};
