#include "pages/onboarding_v2/onboarding_rules_plan_page.h"

#include "services/onboarding/onboarding_errors.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_busy_button.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/row_edit_affordance.h"
#include "widgets/onboarding/tick_tint_row.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <utility>

namespace {

QStringList ruleTextItems(const QJsonArray &items)
{
    QStringList out;
    for (const QJsonValue &item : items) {
        if (item.isString())
            out.append(item.toString());
    }
    return out;
}

ElegantCard *ruleSectionCard(const QString &label)
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(16, 16, 16, 12));
    card->contentLayout()->setSpacing(4);
    card->contentLayout()->addWidget(makeElegantSectionLabel(label));
    return card;
}

} // namespace

QString OnboardingRulesPlanPage::mattersLabel(const QString &matters)
{
    const QString lower = matters.toLower();
    if (lower == QLatin1String("critical"))
        return QStringLiteral("Critical");
    if (lower == QLatin1String("important"))
        return QStringLiteral("Important");
    return QStringLiteral("Routine");
}

ElegantTone OnboardingRulesPlanPage::mattersTone(const QString &matters)
{
    const QString lower = matters.toLower();
    if (lower == QLatin1String("critical"))
        return ElegantTone::Critical;
    if (lower == QLatin1String("important"))
        return ElegantTone::Warning;
    return ElegantTone::Neutral;
}

QString OnboardingRulesPlanPage::streamLabel(const QString &stream)
{
    static const QHash<QString, QString> labels {
        { "all", "Everywhere" },
        { "twitter", "X" },
        { "news", "News" },
        { "instagram", "Instagram" },
        { "facebook", "Facebook" },
        { "linkedin", "LinkedIn" },
        { "reddit", "Reddit" },
        { "youtube", "YouTube" },
        { "trends", "Trends" },
        { "meta-ads", "Ads" },
    };
    const auto found = labels.constFind(stream.toLower());
    if (found != labels.constEnd())
        return *found;
    if (stream.isEmpty())
        return stream;
    return stream.left(1).toUpper() + stream.mid(1);
}

QString OnboardingRulesPlanPage::lockedInLine(const std::optional<QString> &committedAt)
{
    const QString day = committedAt ? planpage::lockedInDay(*committedAt) : QString();
    if (day.isEmpty())
        return QStringLiteral("Locked in. I'll follow these from here.");
    return QStringLiteral("Locked in") + day + QStringLiteral(". I'll follow these from here.");
}

OnboardingRulesPlanPage::OnboardingRulesPlanPage(QString routePath, DioClient &http, QWidget *parent)
    : OnboardingGeneratedPlanPage(std::move(routePath), http, "rules plan back", parent)
    , m_api(OnboardingClientOverride::choose(http))
{
    OnboardingRulesPlanApi *api = &m_api;
    m_plan = new Resource<std::optional<RulesPlanData>>(
        [api] { return noValueOn<RulesPlanNoGoalsException>(api->getRulesPlan()); }, {}, this);
    setPlanRead(m_plan);
    connect(m_plan, &ResourceBase::changed, this, &OnboardingRulesPlanPage::onPlanChanged);
    render();
    startOver(Keep::Nothing);
}

OnboardingRulesPlanPage::~OnboardingRulesPlanPage() = default;

void OnboardingRulesPlanPage::retry()
{
    startOver(Keep::Nothing);
}

void OnboardingRulesPlanPage::onPlanChanged()
{
    const RulesPlanData *reply = answeredPlan(*m_plan);
    if (!reply)
        return;
    const Keep keep = takeKeep();
    if (reply->generating) {
        showGenerating();
        return;
    }
    showPlan();
    applyPlan(*reply, keep);
}

void OnboardingRulesPlanPage::applyPlan(const RulesPlanData &reply, Keep keep)
{
    QHash<QString, bool> flagTicks;
    QHash<QString, bool> skipTicks;
    if (keep == Keep::UnsentChanges) {
        for (const RulesPlanFlagRow &row : std::as_const(m_flag))
            flagTicks.insert(row.key, row.selected);
        for (const RulesPlanSkipRow &row : std::as_const(m_skip))
            skipTicks.insert(row.key, row.selected);
    }
    m_degraded = reply.degraded;
    m_floorLabels = reply.floorLabels;
    m_flag = reply.flag;
    m_skip = reply.skip;
    m_judge = reply.judgeText;
    m_committedAt = reply.committedAt;
    m_done = reply.committedAt.has_value();
    if (!m_done) {
        // A reload after an edit conflict keeps the ticks the user made: the
        // service stores word edits itself, but ticks live only here.
        for (RulesPlanFlagRow &row : m_flag) {
            if (flagTicks.contains(row.key))
                row.selected = flagTicks.value(row.key);
        }
        for (RulesPlanSkipRow &row : m_skip) {
            if (skipTicks.contains(row.key))
                row.selected = skipTicks.value(row.key);
        }
    }
    render();
}

QString OnboardingRulesPlanPage::tintKey(bool flag, int index, const QString &rowKey)
{
    return (flag ? QStringLiteral("flag-%1-") : QStringLiteral("skip-%1-")).arg(index) + rowKey;
}

void OnboardingRulesPlanPage::toggleFlag(int index)
{
    if (m_done || index < 0 || index >= m_flag.size())
        return;
    m_flag[index].selected = !m_flag[index].selected;
    refreshRuleRow(true, index);
}

void OnboardingRulesPlanPage::toggleSkip(int index)
{
    if (m_done || index < 0 || index >= m_skip.size())
        return;
    m_skip[index].selected = !m_skip[index].selected;
    refreshRuleRow(false, index);
}

void OnboardingRulesPlanPage::toggleFloor()
{
    if (m_floorLabels.isEmpty())
        return;
    m_floorExpanded = !m_floorExpanded;
    render();
}

void OnboardingRulesPlanPage::applyFlagPatch(int index, const RowPatchResult &result)
{
    if (index < 0 || index >= m_flag.size())
        return;
    RulesPlanFlagRow &row = m_flag[index];
    const QJsonObject &patched = result.patched;
    if (patched.value(QStringLiteral("condition")).isString())
        row.condition = patched.value(QStringLiteral("condition")).toString();
    if (patched.value(QStringLiteral("matters")).isString())
        row.matters = patched.value(QStringLiteral("matters")).toString();
    if (patched.value(QStringLiteral("action")).isString())
        row.action = patched.value(QStringLiteral("action")).toString();
    if (patched.value(QStringLiteral("streams")).isArray())
        row.streams = ruleTextItems(patched.value(QStringLiteral("streams")).toArray());
    if (patched.value(QStringLiteral("selected")).isBool())
        row.selected = patched.value(QStringLiteral("selected")).toBool();
    render();
}

void OnboardingRulesPlanPage::applySkipPatch(int index, const RowPatchResult &result)
{
    if (index < 0 || index >= m_skip.size())
        return;
    RulesPlanSkipRow &row = m_skip[index];
    const QJsonObject &patched = result.patched;
    if (patched.value(QStringLiteral("condition")).isString())
        row.condition = patched.value(QStringLiteral("condition")).toString();
    if (patched.value(QStringLiteral("streams")).isArray())
        row.streams = ruleTextItems(patched.value(QStringLiteral("streams")).toArray());
    if (patched.value(QStringLiteral("selected")).isBool())
        row.selected = patched.value(QStringLiteral("selected")).toBool();
    render();
}

void OnboardingRulesPlanPage::applyJudgePatch(const RowPatchResult &result)
{
    if (result.patched.value(QStringLiteral("text")).isString())
        m_judge = result.patched.value(QStringLiteral("text")).toString();
    render();
}

void OnboardingRulesPlanPage::commit()
{
    if (m_committing || m_done)
        return;
    m_committing = true;
    m_commitError.reset();
    render();
    detachTask(runCommit(), this, "rules plan commit");
}

QCoro::Task<void> OnboardingRulesPlanPage::runCommit()
{
    QPointer<OnboardingRulesPlanPage> self(this);
    std::optional<CommitRulesPlanResult> result;
    bool locked = false;
    std::optional<QString> error;
    try {
        result = co_await m_api.commitRulesPlan(m_flag, m_judge, m_skip);
    } catch (const RulesPlanConflictException &) {
        locked = true;
    } catch (const RulesPlanValidationException &refusal) {
        error = refusal.message().isEmpty() ? QStringLiteral("Validation error") : refusal.message();
    } catch (const std::exception &) {
        error = QStringLiteral("Something went wrong. Please try again.");
    }
    if (!self)
        co_return;
    m_committing = false;
    if (error) {
        m_commitError = error;
        render();
        co_return;
    }
    m_done = true;
    if (locked)
        m_alreadyLocked = true;
    else
        m_committedAt = result->committedAt;
    render();
    returnToWalker();
}

QString OnboardingRulesPlanPage::doneLine() const
{
    return m_alreadyLocked ? QStringLiteral("Already locked in from an earlier pass.") : lockedInLine(m_committedAt);
}

void OnboardingRulesPlanPage::render()
{
    m_flagViews.clear();
    m_skipViews.clear();
    m_flagEditors.clear();
    m_skipEditors.clear();
    m_judgeEditor = nullptr;
    m_commitButton = nullptr;
    clearPlanColumn(frame().column);
    QVBoxLayout *body = frame().column;

    switch (view()) {
    case View::Loading:
        body->addWidget(planpage::shimmerBar(260, 28), 0, Qt::AlignLeft);
        body->addWidget(planpage::shimmerBar(0, 16));
        body->addWidget(planpage::shimmerBar(320, 16), 0, Qt::AlignLeft);
        if (generating())
            body->addWidget(
                planpage::paragraph(QStringLiteral("Working out the rules I'll follow. This takes a minute.")));
        body->addWidget(planpage::shimmerCard({ 0 }));
        body->addWidget(planpage::shimmerCard({ 0, 220, 220 }));
        body->addWidget(planpage::shimmerCard({ 0, 220 }));
        break;
    case View::NoGoals:
        body->addWidget(planpage::messageCard(QStringLiteral("Pick your goals first"),
            QStringLiteral("Once you have chosen your goals, I can show you the rules I plan to follow."), {}, {},
            AppTheme::accent()));
        break;
    case View::LoadError:
        body->addWidget(planpage::messageCard(QStringLiteral("I had trouble loading your rules."),
            QStringLiteral("Check your connection and try again."), QStringLiteral("Try again"), [this] { retry(); }));
        break;
    case View::Plan: {
        body->addWidget(planpage::heading(QStringLiteral("Rules I'll follow")));
        body->addWidget(planpage::paragraph(QStringLiteral("These are the rules I use to decide what deserves your "
                                                           "attention and what to skip. Adjust anything, then lock "
                                                           "them in.")));
        if (m_degraded)
            body->addWidget(new ElegantAdvisoryCard(QStringLiteral("Note"),
                QStringLiteral(
                    "I could not fully personalize these rules just now; these are sensible defaults you can edit."),
                ElegantTone::Warning));
        body->addWidget(buildFloorStrip());
        if (!m_flag.isEmpty()) {
            ElegantCard *card = ruleSectionCard(QStringLiteral("Flag for you"));
            for (int i = 0; i < m_flag.size(); ++i) {
                if (i > 0)
                    card->contentLayout()->addWidget(new ElegantDivider);
                card->contentLayout()->addWidget(buildFlagRow(i));
            }
            body->addWidget(card);
        }
        if (!m_skip.isEmpty()) {
            ElegantCard *card = ruleSectionCard(QStringLiteral("Skip for you"));
            for (int i = 0; i < m_skip.size(); ++i) {
                if (i > 0)
                    card->contentLayout()->addWidget(new ElegantDivider);
                card->contentLayout()->addWidget(buildSkipRow(i));
            }
            body->addWidget(card);
        }
        ElegantCard *judge = ruleSectionCard(QStringLiteral("How I'll judge everything else"));
        RowEditParams params;
        params.surface = QStringLiteral("decision-rule");
        params.rulesRowType = QStringLiteral("judge");
        params.locked = m_done;
        QPointer<OnboardingRulesPlanPage> self(this);
        params.onPatched = [self](const RowPatchResult &result) {
            if (self)
                self->applyJudgePatch(result);
        };
        params.onConflict = [self] {
            if (self)
                self->startOver(Keep::UnsentChanges);
        };
        m_judgeEditor
            = new RowEditAffordance(kit::text(
                                        TextRole::BodyMedium, m_judge, [] { return AppTheme::txtPrimary(); }, 400),
                std::move(params));
        judge->contentLayout()->addWidget(m_judgeEditor);
        body->addWidget(judge);

        if (m_done) {
            body->addWidget(planpage::successCard(doneLine()));
        } else {
            auto *area = new QVBoxLayout;
            area->setSpacing(8);
            if (m_commitError)
                area->addWidget(
                    new ElegantAdvisoryCard(QStringLiteral("Error"), *m_commitError, ElegantTone::Critical));
            m_commitButton = new OnboardingBusyButton(QStringLiteral("Lock in these rules"));
            m_commitButton->setBusy(m_committing);
            m_commitButton->setAction([this] { commit(); });
            area->addWidget(m_commitButton, 0, Qt::AlignRight);
            body->addLayout(area);
        }
        break;
    }
    }
    body->addStretch(1);
}

QWidget *OnboardingRulesPlanPage::buildFloorStrip()
{
    auto *card = new ElegantCard;
    card->setPadding(QMargins(16, 12, 16, 12));
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(new OnboardingGlyph(
        onboardingglyph::kSkipped, [] { return AppTheme::txtSecondary(); }, 16));
    line->addWidget(kit::text(
                        TextRole::BodyMedium, QStringLiteral("I quietly keep junk out of the way, always."),
                        [] { return AppTheme::txtPrimary(); }, 600),
        1);
    if (!m_floorLabels.isEmpty()) {
        auto *chevron = new OnboardingGlyph(
            onboardingglyph::kChevronDown, [] { return AppTheme::txtTertiary(); }, 16);
        line->addWidget(chevron);
        card->setOnTap([this] { toggleFloor(); });
    }
    card->contentLayout()->addLayout(line);
    if (m_floorExpanded && !m_floorLabels.isEmpty())
        card->contentLayout()->addWidget(kit::text(
            TextRole::BodySmall, m_floorLabels.join(QStringLiteral(", ")), [] { return AppTheme::txtSecondary(); },
            400));
    return card;
}

QWidget *OnboardingRulesPlanPage::streamChips(const QStringList &streams)
{
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 4, 4);
    flow->setContentsMargins(0, 4, 0, 0);
    for (const QString &stream : streams)
        flow->addWidget(new ElegantToneChip(streamLabel(stream), ElegantTone::Neutral));
    return chips;
}

QWidget *OnboardingRulesPlanPage::buildFlagRow(int index)
{
    const RulesPlanFlagRow &row = m_flag.at(index);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(kit::text(
                        TextRole::BodyMedium, row.condition, [] { return AppTheme::txtPrimary(); }, 600),
        1);
    head->addWidget(new ElegantToneChip(mattersLabel(row.matters), mattersTone(row.matters)), 0, Qt::AlignTop);
    texts->addLayout(head);
    if (!row.action.isEmpty())
        texts->addWidget(kit::text(
            TextRole::BodySmall, row.action, [] { return AppTheme::txtSecondary(); }, 400));
    if (!row.streams.isEmpty())
        texts->addWidget(streamChips(row.streams));
    return buildRuleRow(true, index, row.key, texts);
}

QWidget *OnboardingRulesPlanPage::buildSkipRow(int index)
{
    const RulesPlanSkipRow &row = m_skip.at(index);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(kit::text(
        TextRole::BodyMedium, row.condition, [] { return AppTheme::txtPrimary(); }, 600));
    if (!row.streams.isEmpty())
        texts->addWidget(streamChips(row.streams));
    return buildRuleRow(false, index, row.key, texts);
}

QWidget *OnboardingRulesPlanPage::buildRuleRow(bool flag, int index, const QString &rowKey, QVBoxLayout *texts)
{
    const auto toggle = [this, flag, index] { flag ? toggleFlag(index) : toggleSkip(index); };
    auto *view = new TickTintRow(tweens(), tintKey(flag, index, rowKey), kRowTintMs, toggle);
    auto *line = new QHBoxLayout(view);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(12);
    auto *tick = new QCheckBox(view);
    tick->setObjectName(QStringLiteral("ruleTick"));
    connect(tick, &QCheckBox::clicked, this, toggle);
    line->addWidget(tick, 0, Qt::AlignTop);
    line->addLayout(texts, 1);

    RowEditParams params;
    params.surface = QStringLiteral("decision-rule");
    params.rulesRowType = flag ? QStringLiteral("flag") : QStringLiteral("skip");
    params.rowKey = rowKey;
    params.locked = m_done;
    QPointer<OnboardingRulesPlanPage> self(this);
    params.onPatched = [self, flag, index](const RowPatchResult &result) {
        if (!self)
            return;
        if (flag)
            self->applyFlagPatch(index, result);
        else
            self->applySkipPatch(index, result);
    };
    params.onConflict = [self] {
        if (self)
            self->startOver(Keep::UnsentChanges);
    };
    auto *editor = new RowEditAffordance(view, std::move(params));
    (flag ? m_flagViews : m_skipViews).append(view);
    (flag ? m_flagEditors : m_skipEditors).append(editor);
    refreshRuleRow(flag, index);
    return editor;
}

void OnboardingRulesPlanPage::refreshRuleRow(bool flag, int index)
{
    const QList<QWidget *> &views = flag ? m_flagViews : m_skipViews;
    if (index >= views.size())
        return;
    const bool selected = flag ? m_flag.at(index).selected : m_skip.at(index).selected;
    auto *view = static_cast<TickTintRow *>(views.at(index));
    view->setLook(selected, !m_done, false);
    if (auto *tick = view->findChild<QCheckBox *>(QStringLiteral("ruleTick"))) {
        tick->setChecked(selected);
        tick->setEnabled(!m_done);
    }
}
