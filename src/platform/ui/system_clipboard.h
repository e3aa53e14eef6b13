#pragma once

#include "services/clipboard.h"

// The system clipboard of the running QGuiApplication; GUI thread only.
class SystemClipboard : public Clipboard
{
public:
    void setText(const QString &text) override;
    QStringList filePaths() const override;
    std::optional<QByteArray> imagePng() const override;
    std::optional<QString> text() const override;
};
