/*
 * Creates the card widget that fits the kind of display held in the variant, and hands the parent
 * on to it.
 */
#include "widgets/strategist_substrate/strategist_renderer.h"

#include "widgets/strategist_substrate/question_card_primitive.h"
#include "widgets/strategist_substrate/strategy_ratification_primitive.h"

namespace {
// Joins several lambdas into one object whose call operators overload each other, so std::visit
// picks by type.
template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

QWidget *renderStrategistDisplay(const StrategistDisplay &display, QWidget *parent)
{
    // Both lambdas spell out QWidget * because std::visit needs one return type for all kinds.
    return std::visit(Overloaded {
                          [parent](const QuestionCardDisplay &question) -> QWidget * {
                              return new QuestionCardPrimitive(question, parent);
                          },
                          [parent](const StrategyRatificationDisplay &plan) -> QWidget * {
                              return new StrategyRatificationPrimitive(plan, parent);
                          },
                      },
        display);
}
