/*
 * Asks whether the setup is for the user or a business, offers the roles that fit, previews the
 * chosen one and saves the pick. A tap sets m_type or m_role and calls rebuild(), which makes the
 * account gate, the role section and the preview again from those fields. The page itself holds
 * what must outlast a rebuild: the two line edits, and the tweens, which are found by text key so
 * that a new widget carries on the old one's motion. Continue sets m_saving and starts a coroutine
 * that sends the answers one request after another, then moves on to the walker's route.
 */
#include "pages/onboarding_v2/onboarding_persona_pick_page.h"

#include "pages/onboarding_lab/onboarding_lab_page.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "providers/vertical_onboarding_provider.h"
#include "services/onboarding/onboarding_http.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/cross_fade_slot.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// These code points lie in Unicode's private use area, so they mean something only in the icon
// font that draws them.
constexpr char32_t kSelfGlyph = 0xE19F; // user
constexpr char32_t kBusinessGlyph = 0xE1A4; // store
constexpr char32_t kSelectedGlyph = 0xE06C; // check
constexpr char32_t kChevronGlyph = 0xE049; // chevron-right
// Compared with the content width from contentWidth(), not with the window. It decides the gate's
// direction, the grid's middle step and the width of the Continue button.
constexpr int kSideBySideFrom = 620;
// The opacity of the roles that were not picked, once one has been.
constexpr qreal kDimmed = 0.42;
constexpr qreal kPickedGrow = 0.02;

// The words serve the catalog filter, the saved answers and the key of the role section, so a
// change here reaches all three.
QString wireWord(OnboardingPersonaPickPage::AccountType type)
{
    return type == OnboardingPersonaPickPage::AccountType::self ? QStringLiteral("self") : QStringLiteral("business");
}

// A card whose accent border eases in as it is chosen and, for the role
// tiles, whose box grows to 1.02 of its size; the share chosen is the tween
// of `key`, read on every paint so a rebuilt card carries the motion on.
class PersonaTintCard : public ElegantCard
{
public:
    // The tweens are borrowed and must outlive the card. The callers track the key before they
    // build the card, so the first paint already finds its value.
    PersonaTintCard(KeyedTweens *tweens, QString key, qreal grow, QWidget *parent)
        : ElegantCard(parent)
        , m_tweens(tweens)
        , m_key(std::move(key))
        , m_grow(grow)
    {
        m_tweens->repaintOnStep(m_key, this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal chosen = m_tweens->value(m_key);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A copy, so the tint lasts for this paint only and the card's own decoration stays as it
        // was set.
        BoxDecoration box = decoration();
        // At rest the card keeps its own border; from there the accent fades in, at half way with
        // an opacity of 0.14.
        if (chosen > 0) {
            box.borderColor = AppTheme::withOpacity(AppTheme::accent(), 0.28 * chosen);
            box.borderWidth = 1;
        }
        QRectF area = boxRect();
        if (m_grow > 0 && chosen > 0) {
            // Setting the size alone would keep the top left corner and grow to the right and
            // down, so the centre is saved and put back. A box of 200 by 140 is painted at 204 by
            // 142.8 when fully chosen. Only the painting grows; the layout is not touched.
            const QPointF centre = area.center();
            const qreal scale = 1 + m_grow * chosen;
            area.setSize(area.size() * scale);
            area.moveCenter(centre);
        }
        BoxPainter::paint(painter, area, box);
        const QColor feedback = feedbackColor();
        // The feedback is filled over the same grown area, so it covers the box to its edge.
        if (feedback.alpha() > 0)
            painter.fillPath(BoxPainter::roundedPath(area, box), feedback);
    }

private:
    KeyedTweens *m_tweens;
    QString m_key;
    qreal m_grow;
};

// Dims `widget` to the tween of `key`; at full opacity it draws without an
// effect, exactly as built.
void followDimming(QWidget *widget, KeyedTweens *tweens, const QString &key)
{
    // Everything is captured by value because the connection below keeps a copy of this lambda
    // after the function has returned.
    const auto apply = [widget, tweens, key] {
        // A key without a tween counts as 1, that is, not dimmed.
        const qreal opacity = tweens->value(key, 1);
        if (opacity >= 1) {
            // Qt deletes the old effect when it is replaced, so a later dimming has to create a
            // new one, as the null test below does.
            widget->setGraphicsEffect(nullptr);
            return;
        }
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    };
    // Needed once at the start, since the signal arrives only while a tween moves and a tile may
    // be built already dimmed.
    apply();
    // The widget is the connection's context, so the connection ends with the tile and replaced
    // tiles are not called again.
    QObject::connect(tweens, &KeyedTweens::stepped, widget, [apply, key](const QString &stepKey, qreal) {
        if (stepKey == key)
            apply();
    });
}

// A glyph whose colour eases between two as the tween of `key` moves.
OnboardingGlyph *tweenedGlyph(char32_t glyph, KeyedTweens *tweens, const QString &key, std::function<QColor()> rest,
    std::function<QColor()> chosen, int px, QWidget *parent)
{
    // The colours are passed as functions and asked for anew each time, so the glyph follows both
    // the tween and the theme.
    auto *icon = new OnboardingGlyph(
        glyph, [tweens, key, rest, chosen] { return KeyedTweens::blend(rest(), chosen(), tweens->value(key)); }, px,
        parent);
    tweens->repaintOnStep(key, icon);
    return icon;
}

// A large choice: an icon, a title and a line, accent-tinted when chosen.
ElegantCard *choiceTile(KeyedTweens *tweens, const QString &name, char32_t glyph, const QString &title,
    const QString &description, bool selected, std::function<void()> onTap, QWidget *parent)
{
    const QString key = name + QStringLiteral("/chosen");
    // Gives the tween its target before the card and the icon read it. As the key comes from the
    // name and not from the widget, a rebuilt tile eases on from where the old one stood.
    tweens->track(key, selected ? 1 : 0, OnboardingPersonaPickPage::kTileTintMs);
    auto *card = new PersonaTintCard(tweens, key, 0, parent);
    card->setObjectName(name);
    card->setRadius(16);
    card->setPadding(QMargins(18, 16, 18, 16));
    card->setOnTap(std::move(onTap));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    auto *icon = tweenedGlyph(
        glyph, tweens, key, [] { return AppTheme::txtSecondary(); },
        [] { return QColor::fromRgba(AppTheme::accentDeepRgb); }, 22, card);
    icon->setBackdrop(
        OnboardingGlyph::Backdrop::tile, [] { return AppTheme::withOpacity(AppTheme::accent(), 0.12); }, 44);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(onboardingtext::colored(
        title, [] { return AppTheme::txtPrimary(); }, 16, 600, card));
    texts->addWidget(onboardingtext::colored(
        description, [] { return AppTheme::txtSecondary(); }, 13, 400, card));
    row->addLayout(texts, 1);
    // The trailing glyph does not ease: the rebuild after a tap swaps the chevron for a check at
    // once.
    row->addWidget(new OnboardingGlyph(
                       selected ? kSelectedGlyph : kChevronGlyph,
                       [selected] { return selected ? AppTheme::accent() : AppTheme::txtTertiary(); }, 16, card),
        0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

QLineEdit *field(const QString &name, const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(38);
    return edit;
}

} // namespace

const QString OnboardingPersonaPickPage::kSaveFailure = QStringLiteral("We couldn't save your pick. Try again.");

// m_api is initialised from m_params, and members are initialised in the order the class declares
// them, so m_params has to stay declared ahead of m_api.
OnboardingPersonaPickPage::OnboardingPersonaPickPage(DioClient &http, Params params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_api(m_params.api ? m_params.api : std::make_shared<OnboardingWalkerApi>(http))
{
    // Without a client of its own the profile update goes over the same connection as the rest.
    if (!m_params.profileHttp)
        m_params.profileHttp = OnboardingHttp::over(http);
    setObjectName(QStringLiteral("onboardingPersonaPickPage"));
    // Both fields are made once and hold the typed text themselves. Rebuilding only moves them
    // between the page and the current preview card, so the text is not lost.
    m_name = field(QStringLiteral("persona-business-name"), QStringLiteral("Business name"), this);
    m_website = field(QStringLiteral("persona-website"), QString(), this);
    m_name->hide();
    m_website->hide();
    m_tweens = new KeyedTweens(this);

    stepframe::Options options;
    options.margins = QMargins(0, 24, 0, 24);
    options.spacing = 18;
    options.showBack = true;
    options.onBack = [] { walkerstep::go(QStringLiteral("/onboarding/welcome")); };
    const stepframe::Frame frame = stepframe::build(this, std::move(options));
    m_columnHost = frame.column->parentWidget();
    m_column = frame.column;
    auto *title = onboardingtext::colored(
        QStringLiteral("Are you setting this up for yourself or a business?"), [] { return AppTheme::txtPrimary(); },
        30, 700, m_columnHost);
    title->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(title);
    auto *lead = onboardingtext::colored(
        QStringLiteral("Your answer shapes the Goals I will suggest and the way I speak "
                       "to you. You can change this later."),
        [] { return AppTheme::txtSecondary(); }, 15, 400, m_columnHost);
    lead->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(lead);
    // Holds the two slots for good; rebuild() puts the account gate above them at index 0.
    m_sections = new QWidget(m_columnHost);
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(20);
    m_roleSlot = new CrossFadeSlot({ kSectionSwitchMs, 0.04 }, m_sections);
    m_roleSlot->setObjectName(QStringLiteral("persona-role-slot"));
    m_previewSlot = new CrossFadeSlot({ kSectionSwitchMs, 0.08 }, m_sections);
    m_previewSlot->setObjectName(QStringLiteral("persona-preview-slot"));
    m_sectionsLayout->addWidget(m_roleSlot);
    m_sectionsLayout->addWidget(m_previewSlot);
    m_column->addWidget(m_sections);

    // Comes last because it uses the column host, the slots, the tweens and both fields.
    rebuild();
}

OnboardingPersonaPickPage::~OnboardingPersonaPickPage() = default;

// Takes a share of the space and holds it between 720 and 1320 pixels. 1000 gives 800, 800 gives
// 640 and is lifted to 720, and 2400 gives 1440 and is cut to 1320. The lower bound itself shrinks
// to the space there is, so 500 gives 500 and the column never gets wider than its room.
int OnboardingPersonaPickPage::contentWidth(int available)
{
    const double share = available >= 1440 ? 0.6 : 0.8;
    return int(std::lround(std::clamp(share * available, double(std::min(720, available)), 1320.0)));
}

// From 900 pixels the roles share one row of up to five: three roles make 3 columns, seven make 5,
// and none still make 1. From 620 it is 3 and below that 2, whatever the number of roles.
int OnboardingPersonaPickPage::gridColumns(int available, int roleCount)
{
    if (available >= 900)
        return std::clamp(roleCount, 1, 5);
    return available >= kSideBySideFrom ? 3 : 2;
}

QString OnboardingPersonaPickPage::previewHeading(const QString &label)
{
    // This label does not read as a role after "as a", so it gets a heading of its own. The test
    // is on the exact text.
    if (label == QLatin1String("Something else"))
        return QStringLiteral("What you'll get");
    const QChar first = label.isEmpty() ? QChar() : label.at(0).toLower();
    // The article goes by the first letter, not the sound: "Artist" gets "an" and "Founder" gets
    // "a". An empty label counts as no vowel.
    const bool vowel = QStringLiteral("aeiou").contains(first) && !first.isNull();
    return QStringLiteral("What you'll get as ") + (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + label;
}

// Text that already names either scheme is only trimmed; other text gets the https one in front.
// Empty input would come back as a bare scheme, which is why commitAndAdvance() calls this only
// when something was typed.
QString OnboardingPersonaPickPage::normalizeWebsite(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return trimmed;
    return QStringLiteral("https://") + trimmed;
}

// Keeps the catalog's order, which becomes the order of the tiles.
QList<PersonaRole> OnboardingPersonaPickPage::rolesFor(AccountType type)
{
    QList<PersonaRole> roles;
    for (const PersonaRole &role : PersonaCatalog::roles()) {
        if (role.offeredTo(wireWord(type)))
            roles.append(role);
    }
    return roles;
}

void OnboardingPersonaPickPage::chooseAccountType(AccountType type)
{
    // Only a real change drops the role and the typed texts, as they belong to the other type.
    // Tapping the current type again keeps them and just clears the error. The gate's own tweens
    // are not forgotten, so its two tiles still ease from one to the other.
    if (m_type != type) {
        // The new type's tiles start from rest, whatever they showed before.
        m_tweens->forget(QStringLiteral("persona-role-"));
        m_tweens->forget(QStringLiteral("persona-freestyle"));
        m_role.reset();
        m_name->clear();
        m_website->clear();
    }
    m_type = type;
    m_error.reset();
    rebuild();
}

void OnboardingPersonaPickPage::pickRole(const PersonaRole &role)
{
    // Copied before the rebuild, because the reference may belong to the handler of the very tile
    // that the rebuild replaces.
    m_role = role;
    m_error.reset();
    rebuild();
}

void OnboardingPersonaPickPage::continueOn()
{
    // m_saving lets only one save run at a time. It is set before the rebuild so that the new
    // button already shows "Saving…" and has no handler. A failed save clears it again, while
    // after a successful one the page moves on.
    if (!m_role || m_saving)
        return;
    m_saving = true;
    m_error.reset();
    rebuild();
    detachTask(commitAndAdvance(*m_role), this, "persona pick", [] {});
}

// The role is taken by value so that it lives in the coroutine's frame, since m_role can change
// while a request is pending. The type and both texts are read before the first await for the same
// reason: every request then carries the same answers.
QCoro::Task<void> OnboardingPersonaPickPage::commitAndAdvance(PersonaRole role)
{
    QPointer<OnboardingPersonaPickPage> self(this);
    const std::optional<AccountType> type = m_type;
    const QString businessName = m_name->text().trimmed();
    const QString typedSite = m_website->text().trimmed();
    const std::optional<QString> website
        = typedSite.isEmpty() ? std::nullopt : std::optional<QString>(normalizeWebsite(typedSite));
    // Sent twice, as the profile update and as part of the intro data. Optional answers are left
    // out rather than sent empty.
    QJsonObject details { { QStringLiteral("professionType"), role.professionType } };
    if (type)
        details.insert(QStringLiteral("accountType"), wireWord(*type));
    if (!businessName.isEmpty())
        details.insert(QStringLiteral("businessName"), businessName);
    if (website)
        details.insert(QStringLiteral("businessWebsite"), *website);
    try {
        VerticalOnboardingProvider *vertical = m_params.vertical;
        // The provider is optional. Its calls build on one another and are awaited in turn: clear
        // the old state, choose the vertical, answer its steps, complete it. An exception here
        // goes to the outer handler, so neither the profile update nor the intro call is made.
        if (vertical) {
            co_await vertical->reset();
            const QString verticalId = QStringLiteral("default");
            co_await vertical->selectVertical(verticalId);
            const QString stepId = QStringLiteral("role");
            co_await vertical->select(stepId, role.id);
            if (type) {
                const QString accountStep = QStringLiteral("accountType");
                const QString accountType = wireWord(*type);
                co_await vertical->select(accountStep, accountType);
            }
            co_await vertical->complete();
        }
        if (!OnboardingClientOverride::isSet()) {
            const std::shared_ptr<OnboardingHttp> http = m_params.profileHttp;
            try {
                const QByteArray method = "PUT";
                const QString path = QStringLiteral("/user/profile");
                const QUrlQuery query;
                const RequestBody body = RequestBody::json(details);
                co_await http->request(method, path, query, body);
            } catch (...) {
                // The walk goes on without the profile update.
            }
        }
        // Adds the role's id to the details. For a user who chose "self" and typed nothing, that
        // is roleId, professionType and accountType.
        QJsonObject data { { QStringLiteral("roleId"), role.id } };
        for (auto it = details.begin(); it != details.end(); ++it)
            data.insert(it.key(), it.value());
        // Unlike the profile update, a failure here reaches the outer handler, which shows the
        // error and keeps the user on the page.
        co_await m_api->markIntroComplete(data);
    } catch (...) {
        // The page may be gone by the time a request fails, so the members below are touched only
        // if it still exists.
        if (!self)
            co_return;
        m_error = kSaveFailure;
        // Cleared before the rebuild, so the new Continue button has its handler back and the user
        // can try again.
        m_saving = false;
        rebuild();
        co_return;
    }
    if (self)
        walkerstep::go(
            QString::fromLatin1(walkerstep::kWalkerRoute), QVariantMap { { QStringLiteral("pickedRoleId"), role.id } });
}

void OnboardingPersonaPickPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compares content widths, not window widths, so many resizes cost nothing: from 768 to 948
    // pixels the content stays at 720. The 48 must be the same here and in rebuild(), or the two
    // widths would not agree.
    if (contentWidth(std::max(0, width() - 48)) != m_builtWidth)
        rebuild();
}

void OnboardingPersonaPickPage::rebuild()
{
    const int width = contentWidth(std::max(0, this->width() - 48));
    // Stored before the sections are made, so a resize event that arrives meanwhile finds the
    // width already noted and does not start a second rebuild.
    m_builtWidth = width;
    m_columnHost->setFixedWidth(width);
    QWidget *gate = accountTypeGate(width);
    if (m_gate) {
        // replaceWidget() hands back the old layout item, which the caller must delete. The old
        // gate itself is deleted later, because this may be running inside the tap handler of one
        // of its tiles.
        delete m_sectionsLayout->replaceWidget(m_gate, gate);
        m_gate->hide();
        m_gate->deleteLater();
    } else {
        m_sectionsLayout->insertWidget(0, gate);
    }
    m_gate = gate;
    // A section rebuilt under the same key is swapped at once; a new key
    // (another account type, another role) cross-fades.
    const QString roleKey = m_type ? QStringLiteral("roles-") + wireWord(*m_type) : QStringLiteral("roles-empty");
    // Without an account type the builder returns null and the slot stays empty. roleSection()
    // reads m_type unchecked and relies on this test, as previewCard() does on the one for m_role.
    m_roleSlot->switchTo(roleKey, [this, width]() -> QWidget * { return m_type ? roleSection(width) : nullptr; });
    const QString previewKey = m_role ? QStringLiteral("preview-") + m_role->id : QStringLiteral("preview-empty");
    m_previewSlot->switchTo(previewKey, [this, width]() -> QWidget * {
        // The fields leave the old card only now, after the slot has taken
        // its picture of it.
        parkFields();
        return m_role ? previewCard(width) : nullptr;
    });
}

// A Qt parent deletes its children, so the fields go back to the page before the old card is
// destroyed. They are hidden there and stay so until previewCard() takes them.
void OnboardingPersonaPickPage::parkFields()
{
    m_name->setParent(this);
    m_name->hide();
    m_website->setParent(this);
    m_website->hide();
}

QWidget *OnboardingPersonaPickPage::accountTypeGate(int width)
{
    auto *gate = new QWidget;
    gate->setObjectName(QStringLiteral("persona-account-gate"));
    // The casts are needed because the two branches have different pointer types.
    QBoxLayout *layout = width >= kSideBySideFrom ? static_cast<QBoxLayout *>(new QHBoxLayout(gate))
                                                  : static_cast<QBoxLayout *>(new QVBoxLayout(gate));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The type is an optional, and an unset one equals neither value, so both tiles start
    // unselected. Equal stretch gives them equal room.
    layout->addWidget(choiceTile(
                          m_tweens, QStringLiteral("persona-type-self"), kSelfGlyph, QStringLiteral("For myself"),
                          QStringLiteral("Personal brand, my own audience, my own automations. Founder, leader, "
                                         "creator, public figure."),
                          m_type == AccountType::self, [this] { chooseAccountType(AccountType::self); }, gate),
        1);
    layout->addWidget(
        choiceTile(
            m_tweens, QStringLiteral("persona-type-business"), kBusinessGlyph, QStringLiteral("For a business"),
            QStringLiteral("A business, farm, restaurant, or store I run, even if it's just me running it."),
            m_type == AccountType::business, [this] { chooseAccountType(AccountType::business); }, gate),
        1);
    return gate;
}

QWidget *OnboardingPersonaPickPage::roleSection(int width)
{
    auto [section, layout] = kit::columnBox(QStringLiteral("roles-") + wireWord(*m_type), { 0, 0, 0, 0 }, 20);
    const QList<PersonaRole> roles = rolesFor(*m_type);
    const int columns = gridColumns(width, int(roles.size()));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);
    for (int i = 0; i < roles.size(); ++i) {
        const PersonaRole &role = roles.at(i);
        const bool selected = m_role && m_role->id == role.id;
        const QString name = QStringLiteral("persona-role-") + role.id;
        const QString pickKey = name + QStringLiteral("/chosen");
        m_tweens->track(pickKey, selected ? 1 : 0, kTileTintMs);
        // With no role picked all tiles stay at full opacity; after a pick all but the chosen one
        // ease to 0.42.
        m_tweens->track(name + QStringLiteral("/opacity"), m_role && !selected ? kDimmed : 1, kRoleDimMs);
        auto *tile = new PersonaTintCard(m_tweens, pickKey, kPickedGrow, section);
        tile->setObjectName(name);
        tile->setRadius(16);
        tile->setFixedHeight(140);
        tile->setPadding(QMargins(16, 16, 16, 14));
        // The role is captured by value, since the list it comes from ends with this function.
        tile->setOnTap([this, role] { pickRole(role); });
        tile->contentLayout()->addWidget(tweenedGlyph(
            personaGlyph(role.icon), m_tweens, pickKey, [] { return AppTheme::txtSecondary(); },
            [] { return AppTheme::accent(); }, 26, tile));
        tile->contentLayout()->addStretch(1);
        auto *label = onboardingtext::colored(
            role.label, [] { return AppTheme::txtPrimary(); }, 15, 600, tile);
        label->setMaxLines(2);
        tile->contentLayout()->addWidget(label);
        followDimming(tile, m_tweens, name + QStringLiteral("/opacity"));
        // Fills row by row: with three columns, index 4 lands in row 1, column 1.
        grid->addWidget(tile, i / columns, i % columns);
    }
    // Every column gets the same share, even one without tiles, so a few roles do not stretch
    // across the whole width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    layout->addLayout(grid);
    const PersonaRole &freestyle = PersonaCatalog::freestyle();
    const bool freeSelected = m_role && m_role->id == freestyle.id;
    // This name is used only for the opacity key. It starts with "persona-role-", so a change of
    // account type forgets it along with the other roles' tweens.
    const QString freeName = QStringLiteral("persona-role-freestyle-tile");
    m_tweens->track(freeName + QStringLiteral("/opacity"), m_role && !freeSelected ? kDimmed : 1, kRoleDimMs);
    QWidget *free = choiceTile(
        m_tweens, QStringLiteral("persona-freestyle"), 0xE412, QStringLiteral("Something else"),
        QStringLiteral("None of these quite fit? Tell me what you do and I'll research your world, then shape your "
                       "workspace around it."),
        freeSelected, [this] { pickRole(PersonaCatalog::freestyle()); }, section);
    followDimming(free, m_tweens, freeName + QStringLiteral("/opacity"));
    layout->addWidget(free);
    return section;
}

// Needs a chosen role and expects parkFields() to have run just before, so that both fields are
// free to be moved in here.
QWidget *OnboardingPersonaPickPage::previewCard(int width)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("preview-") + m_role->id);
    card->setRadius(16);
    card->setPadding(QMargins(22, 20, 22, 20));
    QVBoxLayout *content = card->contentLayout();
    content->setSpacing(10);
    auto *heading = onboardingtext::heading(previewHeading(m_role->label), card, 18);
    heading->setObjectName(QStringLiteral("persona-preview-heading"));
    content->addWidget(heading);
    for (const QString &line : m_role->promises)
        content->addWidget(new ElegantBulletRow(line, card));
    // A business is asked for its name and website, a person only for a website, so the name field
    // stays parked and hidden for the latter.
    if (m_type == AccountType::business) {
        content->addWidget(
            onboardingtext::muted(QStringLiteral("Tell us a bit about the business (optional)"), card, 13));
        m_name->setParent(card);
        // Changing a widget's parent hides it, and parkFields() hid it as well, so it has to be
        // shown again.
        m_name->show();
        content->addWidget(m_name);
        m_website->setPlaceholderText(QStringLiteral("Website (optional, e.g. harbourstreetkitchen.com)"));
    } else if (m_type == AccountType::self) {
        content->addWidget(onboardingtext::colored(
            QStringLiteral("Have a website or a page about you? (optional)"), [] { return AppTheme::txtPrimary(); }, 14,
            600, card));
        content->addWidget(
            onboardingtext::muted(QStringLiteral("I will read it to get to know you faster."), card, 13));
        m_website->setPlaceholderText(QStringLiteral("Your website or social page (optional)"));
    }
    if (m_type) {
        m_website->setParent(card);
        m_website->show();
        content->addWidget(m_website);
    }
    if (m_error) {
        auto *error = onboardingtext::error(*m_error, card);
        error->setObjectName(QStringLiteral("persona-error"));
        content->addWidget(error);
    }
    // While saving, the button gets an empty function in place of its handler, so a tap starts
    // nothing.
    auto *button = new PrimaryButton(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Continue"),
        m_saving ? std::function<void()>() : std::function<void()>([this] { continueOn(); }), card);
    button->setObjectName(QStringLiteral("persona-continue"));
    button->setHeight(44);
    // A wide card keeps the button at its own size on the right; a narrow one stretches it across.
    if (width >= kSideBySideFrom) {
        content->addWidget(button, 0, Qt::AlignRight);
    } else {
        button->setWidth(PrimaryButton::fullWidth);
        content->addWidget(button);
    }
    return card;
}
