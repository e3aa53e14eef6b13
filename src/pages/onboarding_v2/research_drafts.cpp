/*
 * Holds one user's drafts; section() returns a pointer into the hash, so use it before the store
 * is changed again.
 */
#include "pages/onboarding_v2/research_drafts.h"

const ResearchDrafts::Section *ResearchDrafts::section(const QString &pieceId) const
{
    const auto it = m_sections.constFind(pieceId);
    return it == m_sections.constEnd() ? nullptr : &it.value();
}

void ResearchDrafts::clear()
{
    m_sections.clear();
    m_freeText.clear();
}

void ResearchDrafts::claimFor(const QString &userId)
{
    if (userId == m_owner)
        return;
    clear();
    m_owner = userId;
}
