#pragma once

#include "models/chat_substrate_contract/strategy_draft.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class PageScaffold;
class QLabel;
class QVBoxLayout;

// One hand-written strategy draft of the gallery.
struct StrategyCardFixture
{
    QString label;
    StrategyDraftPayloadV1 payload;
    QString notes;
};

// "/_dev/strategy-card": a design sandbox that draws the chat's strategy
// draft card from hand-written drafts, so its layout can be checked without
// a conversation. Nothing is sent: the card's actions only show a notice.
class StrategyCardGalleryPage : public QWidget
{
    Q_OBJECT

public:
    explicit StrategyCardGalleryPage(QWidget *parent = nullptr);
    ~StrategyCardGalleryPage() override;

    static const QList<StrategyCardFixture> &fixtures();
    int chosen() const { return m_chosen; }
    void choose(int index);
    QWidget *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    std::unique_ptr<PageScaffold> m_scaffold;
    int m_chosen = 0;
    QWidget *m_chips = nullptr;
    QVBoxLayout *m_cardSlot = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_notes = nullptr;
};
