/*
 * Keeps one child made by the stored builder: the constructor makes the first, and rebuild() swaps
 * in each later one.
 */
#include "theme/ui/rebuilt_slot.h"

#include "theme/ui/laid_box.h"

#include <QVBoxLayout>

RebuiltSlot::RebuiltSlot(std::function<QWidget *()> build, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(build))
{
    kit::columnLayout(this, { 0, 0, 0, 0 });
    rebuild();
}

void RebuiltSlot::rebuild()
{
    if (m_current) {
        layout()->removeWidget(m_current);
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    }
    // With no builder the slot stays empty and current() is null.
    if (!m_build)
        return;
    m_current = m_build();
    if (m_current)
        layout()->addWidget(m_current);
}
