#pragma once

#include "shell/shell_frame.h"
#include "theme/ui/chrome/page_host.h"

#include <QVBoxLayout>

// The shell a route test builds: only the page host, so the router's
// shell routes have somewhere to put their pages.
class BareShell : public ShellFrame
{
public:
    BareShell()
        : m_host(new PageHost(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_host);
    }
    PageHost *shellHost() override { return m_host; }

private:
    PageHost *m_host;
};
