/*
 * Maps answer types to functions that make their cards, and builds the card a descriptor asks for.
 * renderer() gives cards with different constructors one signature, table() lists them and build()
 * takes the first match. A type without an entry gets a placeholder that paints and logs a message
 * instead.
 */
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include "theme/app_theme.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/goals/onboarding_goal_proposal_card.h"
#include "widgets/onboarding/substeps/api_key_paste_card.h"
#include "widgets/onboarding/substeps/file_upload_card.h"
#include "widgets/onboarding/substeps/oauth_substep_card.h"
#include "widgets/onboarding/substeps/select_substep_cards.h"
#include "widgets/onboarding/substeps/strategy_proposal_substep_card.h"

#include <QDebug>
#include <QPainter>
#include <type_traits>

namespace {

template<typename Card> SubstepRenderer renderer()
{
    return [](DioClient &http, const SubstepDescriptor &descriptor, SubstepOnCommit onCommit) -> QWidget * {
        // Cards that take a client get it, such as StrategyProposalSubstepCard; SingleSelectCard
        // has a parent widget in that place and falls to the other branch. The choice has to be
        // made at compile time, because passing the client would not compile for such a card.
        if constexpr (std::is_constructible_v<Card, SubstepDescriptor, SubstepOnCommit, DioClient &>)
            return new Card(descriptor, std::move(onCommit), http);
        else
            return new Card(descriptor, std::move(onCommit));
    };
}

} // namespace

const QList<QPair<SubstepAnswerType, SubstepRenderer>> &SubstepRendererRegistry::table()
{
    static const QList<QPair<SubstepAnswerType, SubstepRenderer>> registry = {
        { SubstepAnswerType::multiSelect, renderer<MultiSelectCard>() },
        { SubstepAnswerType::singleSelect, renderer<SingleSelectCard>() },
        { SubstepAnswerType::text, renderer<TextEditCard>() },
        { SubstepAnswerType::oauth, renderer<OauthSubstepCard>() },
        { SubstepAnswerType::fileUpload, renderer<FileUploadCard>() },
        { SubstepAnswerType::apiKeyPaste, renderer<ApiKeyPasteCard>() },
        { SubstepAnswerType::goalProposal, renderer<OnboardingGoalProposalCard>() },
        { SubstepAnswerType::strategyProposal, renderer<StrategyProposalSubstepCard>() },
    };
    return registry;
}

QWidget *SubstepRendererRegistry::build(DioClient &http, const SubstepDescriptor &descriptor, SubstepOnCommit onCommit)
{
    // The callback is moved out at most once, since the loop returns right after it. The
    // placeholder does not receive it and so never reports an answer.
    for (const auto &[type, make] : table()) {
        if (type == descriptor.answerType)
            return make(http, descriptor, std::move(onCommit));
    }
    return new UnimplementedSubstepCard(descriptor.answerType, descriptor.substepId);
}

UnimplementedSubstepCard::UnimplementedSubstepCard(SubstepAnswerType answerType, QString substepId, QWidget *parent)
    : QWidget(parent)
    , m_answerType(answerType)
    , m_substepId(std::move(substepId))
{
    setObjectName(QStringLiteral("unimplementedSubstepCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString UnimplementedSubstepCard::message() const
{
    return QStringLiteral("No renderer registered for answerType=") + SubstepAnswerTypeX::printed(m_answerType)
        + QStringLiteral(" (substep=") + m_substepId + QStringLiteral(").");
}

QSize UnimplementedSubstepCard::sizeHint() const
{
    // With the fixed vertical policy from the constructor, the 64 is the height a layout gives it.
    return { 320, 64 };
}

void UnimplementedSubstepCard::paintEvent(QPaintEvent *)
{
    // Painting happens again and again, so the flag keeps the warning to one per card; a card that
    // is never painted logs nothing.
    if (!m_logged) {
        m_logged = true;
        qWarning().noquote() << "[SubstepRendererRegistry]" << message();
    }
    SmoothPainter p(this);
    paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::errorBg(), AppTheme::error(), 12);
    p.setPen(AppTheme::error());
    p.setFont(AppTheme::textStyle(TextRole::BodyMedium).font());
    p.drawText(rect().adjusted(16, 8, -16, -8), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, message());
}
