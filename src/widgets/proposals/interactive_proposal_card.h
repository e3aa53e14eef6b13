#pragma once

#include "theme/ui/elegant/surfaces.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class ElegantLabel;
class QHBoxLayout;
class QVBoxLayout;

// One field block of a proposal card: the label (shown upper-cased), an
// optional help line and the body the card hands over for this build (its
// editor in edit mode, a read-only view in read mode).
struct ProposalFieldSchema
{
    QString key;
    QString label;
    std::optional<QString> helpText;
    QWidget *body = nullptr;
};

// Everything a card passes to the shell for one build.
struct ProposalCardContent
{
    QString heading;
    QWidget *headerTrailing = nullptr;
    std::optional<QString> heroTitle;
    std::optional<QString> heardText;
    QWidget *badge = nullptr;
    QList<ProposalFieldSchema> fields;
    QWidget *afterFields = nullptr;
};

// The one frame of every proposal card. It lays out the widgets a card hands
// it and never deletes them: they belong to the card, and an editor that a
// rebuild recreated would lose its focus, cursor and undo. The blocks the
// shell draws itself (heading, hero, heard text, field labels) are reused by
// key and only get new texts.
class InteractiveProposalCard : public ElegantCard
{
    Q_OBJECT
public:
    explicit InteractiveProposalCard(QWidget *parent = nullptr);

    void setContent(const ProposalCardContent &content);

    // What the last build shows, for the card's tests.
    QString headingText() const;
    std::optional<QString> heroText() const;
    std::optional<QString> heardShown() const;
    QStringList fieldKeys() const;
    QString fieldLabel(const QString &key) const;

private:
    struct FieldBlock
    {
        QWidget *frame = nullptr;
        QVBoxLayout *column = nullptr;
        ElegantLabel *label = nullptr;
        ElegantLabel *help = nullptr;
        QPointer<QWidget> body;
    };

    // Takes a card's widget out of whatever layout holds it, without deleting it.
    void release(QWidget *widget);
    void releaseAll();
    FieldBlock &fieldBlock(const QString &key);

    QVBoxLayout *m_stack;
    QWidget *m_headingRow;
    QHBoxLayout *m_headingLayout;
    ElegantLabel *m_heading;
    QWidget *m_hero;
    ElegantLabel *m_heroTitle;
    QWidget *m_heard;
    ElegantLabel *m_heardText;
    QHash<QString, FieldBlock> m_fields;
    QStringList m_shownKeys;
    // The card's widgets placed by the last build.
    QList<QPointer<QWidget>> m_placed;
    QPointer<QWidget> m_owner;
};
