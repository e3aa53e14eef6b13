#pragma once

#include "services/clipboard.h"

// The system clipboard of the running QGuiApplication.
class SystemClipboard : public Clipboard
{
public:
    void setText(const QString &text) override;
};
