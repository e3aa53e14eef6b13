// A transcript row whose live card grows from inside (a text set after the
// card was measured, a field shown) is measured again, so the card gets the
// height it asks for instead of squeezing its lines into the old one.
#include "models/message.h"
#include "widgets/chat/live_card_row.h"
#include "widgets/transcript/message_row_widget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GrowingCard : public QWidget
{
public:
    GrowingCard()
        : m_column(new QVBoxLayout(this))
    {
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->addWidget(new QLabel(QStringLiteral("Bookings"), this));
    }
    void addLine(const QString &text) { m_column->addWidget(new QLabel(text, this)); }

private:
    QVBoxLayout *m_column;
};

class CardRow : public LiveCardRow
{
public:
    CardRow()
        : LiveCardRow(Message(), MessageRowEnvironment(), false)
    { }
    MessageRowKind kind() const override { return MessageRowKind::GenericInterruptCard; }
    GrowingCard *card() const { return static_cast<GrowingCard *>(liveWidget()); }

protected:
    qreal estimatedCardHeight(qreal) const override { return 40; }
    QWidget *makeLiveWidget(QWidget *parent) override
    {
        auto *card = new GrowingCard;
        card->setParent(parent);
        return card;
    }
};

TEST(MessageRowWidget, ACardThatGrowsFromInsideIsMeasuredAgain)
{
    auto row = std::make_unique<CardRow>();
    CardRow *cardRow = row.get();
    MessageRowWidget widget(std::move(row));
    widget.resize(400, widget.heightForWidth(400));
    widget.show();
    QCoreApplication::processEvents();
    GrowingCard *card = cardRow->card();
    ASSERT_NE(card, nullptr);
    const int before = card->height();

    card->addLine(QStringLiteral("Higher is better"));
    card->addLine(QStringLiteral("A third line"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(card->height(), card->sizeHint().height()) << "the card keeps the height it asks for";
    EXPECT_GT(card->height(), before);
    EXPECT_GE(widget.heightForWidth(400), card->geometry().bottom()) << "the row tells the list its new height";
}

} // namespace
