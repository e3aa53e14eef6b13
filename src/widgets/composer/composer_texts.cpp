/*
 * Picks the composer's user-facing strings and its bottom spacing from the values passed in, plus
 * the app name from BrandConfig; nothing is stored between calls. The hint and the disclaimer
 * branch the same way: first on whether the capabilities hold a literal binding, then on the mode,
 * then on whether a draft is pending. The status row has its own two functions, and the clearance
 * is plain arithmetic.
 */
#include "widgets/composer/composer_texts.h"

#include "config/brand_config.h"

#include <algorithm>

QString composerHint(ComposerMode mode, const ComposerCapabilities *caps, const QString &defaultHint)
{
    // Null capabilities make both flags false, so the cases below need no null check of their own,
    // except where they read another field of caps.
    const QString app = BrandConfig::appName();
    const bool bound = caps && caps->literalBinding;
    const bool pending = caps && caps->paPending;
    switch (mode) {
    case ComposerMode::You:
        // This override wins even without a binding, so it is tested before the fallback to
        // defaultHint.
        if (caps && caps->youModeHint)
            return *caps->youModeHint;
        if (!bound)
            return defaultHint;
        return pending ? QStringLiteral("Type your reply… (%1's draft above will be set aside)").arg(app)
                       : QStringLiteral("Type your reply…");
    case ComposerMode::YouPlusAiRefine:
        if (!bound)
            return defaultHint;
        return pending ? QStringLiteral("Tell %1 how to refine the draft above…").arg(app)
                       : QStringLiteral("Tell %1 how to reply…").arg(app);
    case ComposerMode::AiRegen:
        return bound ? QString() : defaultHint;
    }
    return defaultHint;
}

QString composerDisclaimer(ComposerMode mode, const ComposerCapabilities *caps)
{
    const QString app = BrandConfig::appName();
    // Past this guard both caps and its binding can be dereferenced in every case below.
    if (!caps || !caps->literalBinding)
        return QStringLiteral("%1 AI may make mistakes. Please double-check its output.").arg(app);
    const LiteralSendBinding &binding = *caps->literalBinding;
    const QString &who = binding.recipientName;
    const bool pending = caps->paPending;
    switch (mode) {
    case ComposerMode::You:
        if (caps->youDisclaimer)
            return *caps->youDisclaimer;
        // Both values go in through one arg() call, which substitutes in a single pass: a
        // recipient name that itself contains "%2" is left as typed.
        return pending ? QStringLiteral("Sending your text directly to %1. %2's draft will be set aside.").arg(who, app)
                       : QStringLiteral("Sending directly to %1 on %2.").arg(who, binding.channelLabel);
    case ComposerMode::YouPlusAiRefine:
        return pending ? QStringLiteral("%1 will rewrite the draft to %2 using your guidance. You'll see the new "
                                        "version above for approval.")
                             .arg(app, who)
                       : QStringLiteral("%1 will draft a reply to %2 on %3 from this thread and your guidance, then "
                                        "bring it back for your approval.")
                             .arg(app, who, binding.channelLabel);
    case ComposerMode::AiRegen:
        return pending
            ? QStringLiteral("%1 will draft a fresh reply, replacing the one above.").arg(app)
            : QStringLiteral("%1 will draft a reply from scratch and show it above for your approval.").arg(app);
    }
    return {};
}

QString aiStatusText(AiStatusRowState state)
{
    const QString app = BrandConfig::appName();
    switch (state) {
    case AiStatusRowState::Idle:
        return QStringLiteral("%1's draft is shown above for your review.").arg(app);
    case AiStatusRowState::Drafting:
        return QStringLiteral("%1 is drafting…").arg(app);
    case AiStatusRowState::Drafted:
        return QStringLiteral("Drafted — review above.");
    }
    return {};
}

QString aiStatusRecipientLine(const QString &recipientName, const QString &label)
{
    // Trimming is only for the test; the text returned keeps its spaces. With both parts blank,
    // the label comes back as it is.
    if (recipientName.trimmed().isEmpty())
        return label;
    if (label.trimmed().isEmpty())
        return recipientName;
    return recipientName + QStringLiteral(" · ") + label;
}

double composerClearance(bool expanded, bool composerShown, double height)
{
    if (expanded || !composerShown)
        return 0;
    if (height <= 0)
        return 160;
    // A height of 148 gives 100 + 40 = 140. A height of 30 is clamped to 0 first and gives 40, so
    // a measured composer never gets less than 40.
    return std::max(height - 48.0, 0.0) + 40.0;
}
