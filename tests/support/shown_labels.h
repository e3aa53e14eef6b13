#pragma once

#include "theme/ui/elegant_label.h"

#include <QString>
#include <QWidget>

namespace testsupport {

// Whether a line of text is shown under root: a label with exactly that
// text that would be visible with root.
inline bool showsLabel(QWidget *root, const QString &text)
{
    for (ElegantLabel *label : root->findChildren<ElegantLabel *>())
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    return false;
}

} // namespace testsupport
