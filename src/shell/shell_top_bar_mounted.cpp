/*
 * Holds one process-wide flag, announces only real changes to it, and registers a callback that
 * sets it back to false.
 */
#include "shell/shell_top_bar_mounted.h"

#include "utils/process_wide.h"

ShellTopBarMounted &ShellTopBarMounted::instance()
{
    static ShellTopBarMounted mounted;
    static const ProcessWide::Registrar reset("ShellTopBarMounted", [] { mounted.setValue(false); });
    return mounted;
}

void ShellTopBarMounted::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit changed(value);
}
