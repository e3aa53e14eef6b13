#pragma once

#include "theme/ui/elegant_label.h"

#include <QString>
#include <QTextDocument>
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

// The characters a tooltip shows: Qt draws one that looks like markup as
// rich text, anything else as it is.
inline QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Whether some widget under root has a tooltip that shows exactly `text`.
inline bool showsToolTip(QWidget *root, const QString &text)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets)
        if (shownToolTip(widget->toolTip()) == text)
            return true;
    return false;
}

} // namespace testsupport
