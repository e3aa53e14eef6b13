#pragma once

#include "widgets/onboarding/content_host.h"

// Shows its content anchored at the top and cut to a share of the content's
// height, so a panel can grow in from nothing and shrink away again; the
// content keeps its full size inside and is never squeezed. The owner hides
// the box once it has settled at 0, so nothing in it takes focus.
class RevealBox : public ContentHost
{
    Q_OBJECT

public:
    explicit RevealBox(QWidget *content, QWidget *parent = nullptr);

    void setShare(qreal share);
    qreal share() const { return m_share; }

    int heightForWidth(int width) const override;

private:
    qreal m_share = 1;
};
