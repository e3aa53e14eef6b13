#pragma once

#include "models/onboarding/substep.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>
#include <utility>

class DioClient;

using SubstepOnCommit = std::function<void(const SubstepResult &)>;

// What every substep card keeps of what it was made with: the substep it
// answers and where its answer goes. A card shown without a receiver (a
// gallery, a preview) answers nothing.
class SubstepAnswerer
{
public:
    const SubstepDescriptor &descriptor() const { return m_descriptor; }
    const SubstepOnCommit &onCommit() const { return m_onCommit; }

protected:
    SubstepAnswerer(SubstepDescriptor descriptor, SubstepOnCommit onCommit)
        : m_descriptor(std::move(descriptor))
        , m_onCommit(std::move(onCommit))
    { }

    const QJsonObject &config() const { return m_descriptor.config; }
    void answer(OrderedJson outputs) const
    {
        if (m_onCommit)
            m_onCommit(SubstepResult { std::move(outputs) });
    }

private:
    SubstepDescriptor m_descriptor;
    SubstepOnCommit m_onCommit;
};

// How every substep card is made: the client of the page that shows it
// (which outlives the card; the cards that talk to the service go through
// it), the descriptor and the commit callback, which the card keeps as they
// are.
using SubstepRenderer = std::function<QWidget *(DioClient &http, const SubstepDescriptor &, SubstepOnCommit)>;

// The walker's table from answer type to card. The cards report their
// answer through onCommit only; the walker posts it.
class SubstepRendererRegistry
{
public:
    SubstepRendererRegistry() = delete;

    // The card for descriptor.answerType, or the placeholder when the table
    // has none (a type added without its card).
    static QWidget *build(DioClient &http, const SubstepDescriptor &descriptor, SubstepOnCommit onCommit);

    // The table in its order: made on first use, never changed afterwards.
    static const QList<QPair<SubstepAnswerType, SubstepRenderer>> &table();
};

// Stands in for a card the table lacks. A programming error, but one that
// must not take the window down: it draws its message in a box, logs it
// once.
class UnimplementedSubstepCard : public QWidget
{
    Q_OBJECT
public:
    UnimplementedSubstepCard(SubstepAnswerType answerType, QString substepId, QWidget *parent = nullptr);

    QString message() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SubstepAnswerType m_answerType;
    QString m_substepId;
    bool m_logged = false;
};
