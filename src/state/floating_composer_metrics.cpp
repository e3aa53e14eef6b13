/*
 * Stores one shared height and announces it when it really moves.
 */
#include "state/floating_composer_metrics.h"

#include "utils/process_wide.h"

#include <cmath>

FloatingComposerMetrics &FloatingComposerMetrics::instance()
{
    static FloatingComposerMetrics metrics;
    static const ProcessWide::Registrar reset("FloatingComposerMetrics", [] { metrics.setHeight(0.0); });
    return metrics;
}

void FloatingComposerMetrics::setHeight(double height)
{
    // Measured against the stored value, so small steps add up: from 100, 100.4 is dropped but
    // 100.6 is stored.
    if (!std::isnan(height) && !std::isnan(m_height) && std::abs(height - m_height) < 0.5)
        return;
    m_height = height;
    emit heightChanged(height);
}
