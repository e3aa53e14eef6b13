#pragma once

#include "models/onboarding/walker_records.h"

#include <QHash>
#include <QString>

// What the user had on the research page when they left it: each open
// section's text with the answer it was generated from, and the shared box.
// The route group holds one for the session, so a trip to the interview
// and back (which builds a new page) keeps the user's edits instead of
// generating every section again over them. A successful Continue empties it.
class ResearchDrafts
{
public:
    struct Section
    {
        QString text;
        QString generatedText;
        SubstepGenerateResult result;
    };

    void keepSection(const QString &pieceId, const Section &section) { m_sections.insert(pieceId, section); }
    const Section *section(const QString &pieceId) const;
    void dropSection(const QString &pieceId) { m_sections.remove(pieceId); }
    bool isEmpty() const { return m_sections.isEmpty() && m_freeText.isEmpty(); }

    void setFreeText(QString text) { m_freeText = std::move(text); }
    QString freeText() const { return m_freeText; }

    void clear();
    // Hands the store to the signed-in user: another user's drafts (a
    // sign-out and a new sign-in on this machine) are dropped first.
    void claimFor(const QString &userId);

private:
    QString m_owner;
    QHash<QString, Section> m_sections;
    QString m_freeText;
};
