#include "pages/settings/contact_form.h"

#include "config/brand_config.h"
#include "pages/auth/auth_layout.h"
#include "services/auth/auth_service.h"
#include "services/contacts/lead_service.h"
#include "services/external_url_opener.h"
#include "services/http/http_types.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "utils/detached_task.h"
#include "utils/role_based_navigation.h"
#include "widgets/page/form_page.h"
#include "widgets/page/page_host.h"

#include <QBoxLayout>
#include <QFrame>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// The form's inputs, top to bottom.
struct ContactField
{
    const char *key;
    const char *label;
    const char *helper;
    int lines;
    Qt::InputMethodHints hints;
};
const ContactField kContactFields[] = {
    { "email", "Email", "We'll reach out here", 1, Qt::ImhEmailCharactersOnly },
    { "name", "Name (optional)", "", 1, Qt::ImhNone },
    { "phone", "Phone (optional)", "", 1, Qt::ImhDialableCharactersOnly },
    { "message", "What's on your mind? (optional)", "", 4, Qt::ImhNone },
};

// A stacked pair below this width.
constexpr int kStackBelow = 340;
// A server's sentence longer than this is cut: it is shown whole otherwise.
constexpr int kMaxServerText = 300;

QString fieldText(const QHash<QString, ElegantTextField *> &fields, const char *key)
{
    const ElegantTextField *field = fields.value(QLatin1String(key));
    return field ? field->text() : QString();
}

} // namespace

namespace contactform {

bool isLikelyEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && pattern.match(trimmed).hasMatch();
}

QString failureText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpError &http) {
        switch (http.kind()) {
        case HttpError::Kind::ConnectionError:
        case HttpError::Kind::ConnectionTimeout:
        case HttpError::Kind::SendTimeout:
        case HttpError::Kind::ReceiveTimeout:
            return QStringLiteral("You appear to be offline. Check your connection and try again.");
        default:
            break;
        }
        const int status = http.statusCode().value_or(0);
        if (status == 429)
            return QStringLiteral("Too many submissions from this network. Please try again in a few minutes.");
        if (status >= 500)
            return QStringLiteral("Our service is having trouble — please try again shortly.");
        if (status >= 400) {
            const QJsonValue body = http.jsonBody();
            const QJsonValue message
                = body.isObject() ? body.toObject().value(QStringLiteral("message")) : QJsonValue();
            if (message.isString() && !message.toString().trimmed().isEmpty())
                return message.toString().left(kMaxServerText);
            return QStringLiteral("Please check your details and try again.");
        }
    } catch (...) { }
    return QStringLiteral("Failed to send. Please try again.");
}

QUrl whatsAppLink(const QString &number, const QString &name, const QString &email, const QString &message)
{
    QStringList parts;
    if (!name.trimmed().isEmpty())
        parts.append(QStringLiteral("From: ") + name.trimmed());
    if (!email.trimmed().isEmpty())
        parts.append(QStringLiteral("Email: ") + email.trimmed());
    if (!message.trimmed().isEmpty())
        parts.append(message.trimmed());
    // Encoded by hand: a query builder leaves "+" as it is, which the other
    // end reads as a space.
    const QByteArray text = QUrl::toPercentEncoding(parts.join(QStringLiteral("\n\n")));
    return QUrl(QStringLiteral("https://wa.me/%1?text=%2").arg(number, QString::fromLatin1(text)), QUrl::StrictMode);
}

} // namespace contactform

ContactFormContent::ContactFormContent(
    const PageContext &context, std::function<void()> done, Submit submit, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_done(std::move(done))
    , m_submitLead(std::move(submit))
{
    setObjectName(QStringLiteral("contactForm"));
    if (!m_submitLead) {
        AuthService *session = &context.session;
        DioClient *http = &context.http;
        m_submitLead = [session, http](QString email, QString message, QString name, QString phone) {
            LeadService lead(*http, [session]() -> std::optional<QString> {
                return session->user() ? session->user()->name : std::nullopt;
            });
            return lead.submitContact({ std::move(email), std::move(message), std::move(name), std::move(phone) });
        };
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const std::optional<User> &user = context.session.user();
    for (const ContactField &entry : kContactFields) {
        ElegantTextFieldOptions options;
        options.label = QString::fromUtf8(entry.label);
        if (*entry.helper)
            options.helperText = QString::fromUtf8(entry.helper);
        options.minLines = entry.lines;
        options.maxLines = entry.lines > 1 ? 6 : 1;
        options.inputHints = entry.hints;
        if (qstrcmp(entry.key, "email") == 0)
            options.onChanged = [this](const QString &) { refresh(); };
        auto *field = new ElegantTextField(options);
        field->setObjectName(QStringLiteral("contactField:") + QLatin1String(entry.key));
        m_fields.insert(QLatin1String(entry.key), field);
        column->addWidget(field);
    }
    if (user) {
        if (!user->email.isEmpty())
            m_fields.value(QStringLiteral("email"))->setText(user->email);
        if (user->name && !user->name->isEmpty())
            m_fields.value(QStringLiteral("name"))->setText(*user->name);
        if (user->phone && !user->phone->isEmpty())
            m_fields.value(QStringLiteral("phone"))->setText(*user->phone);
    }

    m_errorBox = new QWidget;
    auto *errorLine = new QHBoxLayout(m_errorBox);
    errorLine->setContentsMargins(12, 10, 12, 10);
    m_error = kit::text(TextRole::BodyMedium, QString(), [] { return AppTheme::error(); });
    m_error->setObjectName(QStringLiteral("contactError"));
    m_error->setWordWrap(true);
    errorLine->addWidget(m_error, 1);
    m_errorBox->setVisible(false);
    column->addWidget(m_errorBox);

    auto *divider = new QHBoxLayout;
    for (int side = 0; side < 2; ++side) {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.35);"));
        divider->addWidget(line, 1);
        if (side == 0)
            divider->addWidget(
                kit::text(TextRole::LabelSmall, QStringLiteral("SEND VIA"), [] { return AppTheme::txtSecondary(); }));
    }
    column->addLayout(divider);

    m_buttons = new QWidget;
    auto *buttons = new QBoxLayout(QBoxLayout::LeftToRight, m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    m_whatsApp = new CleanButton(QStringLiteral("WhatsApp"), CleanButtonVariant::Outline);
    m_whatsApp->setObjectName(QStringLiteral("contactWhatsApp"));
    m_submit = new CleanButton(QStringLiteral("Submit"), CleanButtonVariant::Primary);
    m_submit->setObjectName(QStringLiteral("contactSubmit"));
    m_submit->setAccessibleDescription(QStringLiteral("Submitting"));
    for (CleanButton *button : { m_whatsApp, m_submit }) {
        button->setMinimumHeight(48);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    column->addWidget(m_buttons);
    refresh();
}

ElegantTextField *ContactFormContent::field(const QString &key) const
{
    return m_fields.value(key);
}

std::optional<QString> ContactFormContent::error() const
{
    if (!m_errorBox->isVisibleTo(this) || m_error->text().isEmpty())
        return std::nullopt;
    return m_error->text();
}

void ContactFormContent::refresh()
{
    // The signed-in user's e-mail is filled in before the buttons exist.
    if (!m_whatsApp || !m_submit)
        return;
    const bool ready = contactform::isLikelyEmail(fieldText(m_fields, "email")) && !m_submitting;
    m_whatsApp->setOnPressed(ready ? std::function<void()>([this] { sendWhatsApp(); }) : std::function<void()>());
    m_submit->setOnPressed(ready ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    m_submit->setLoading(m_submitting);
}

void ContactFormContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QBoxLayout::Direction direction = width() < kStackBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    auto *buttons = qobject_cast<QBoxLayout *>(m_buttons->layout());
    if (!buttons || buttons->direction() == direction)
        return;
    // After this layout pass: a change of direction inside it is laid out
    // over the old one.
    QMetaObject::invokeMethod(
        this,
        [buttons = QPointer<QBoxLayout>(buttons), direction] {
            if (buttons)
                buttons->setDirection(direction);
        },
        Qt::QueuedConnection);
}

void ContactFormContent::submit()
{
    if (m_submitting)
        return;
    const QString email = fieldText(m_fields, "email");
    if (!contactform::isLikelyEmail(email)) {
        m_error->setText(QStringLiteral("Please enter a valid email"));
        m_errorBox->setVisible(true);
        return;
    }
    m_submitting = true;
    m_error->setText(QString());
    m_errorBox->setVisible(false);
    refresh();
    detachTask(runSubmit(QPointer<ContactFormContent>(this), m_submitLead, email, fieldText(m_fields, "message"),
                   fieldText(m_fields, "name"), fieldText(m_fields, "phone")),
        this, "sending the contact form");
}

QCoro::Task<void> ContactFormContent::runSubmit(
    QPointer<ContactFormContent> self, Submit submit, QString email, QString message, QString name, QString phone)
{
    std::exception_ptr failure;
    try {
        co_await submit(std::move(email), std::move(message), std::move(name), std::move(phone));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_submitting = false;
    if (failure) {
        self->m_error->setText(contactform::failureText(failure));
        self->m_errorBox->setVisible(true);
        self->refresh();
        co_return;
    }
    self->refresh();
    self->m_context.toast(ToastVariant::Success, QStringLiteral("Thanks — we'll get back to you shortly"));
    if (self->m_done)
        self->m_done();
}

void ContactFormContent::sendWhatsApp()
{
    const QUrl link = contactform::whatsAppLink(BrandConfig::supportWhatsAppNumber(), fieldText(m_fields, "name"),
        fieldText(m_fields, "email"), fieldText(m_fields, "message"));
    if (!ExternalUrlOpener::open(link))
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not open WhatsApp"));
}

SettingsContactPage::SettingsContactPage(const PageContext &context, ContactFormContent::Submit submit, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsContactPage"));
    FormPage::Spec spec;
    spec.title = QStringLiteral("Contact us");
    spec.initial = QJsonObject {};
    spec.showSubmit = false;
    spec.maxWidth = 640;
    QPointer<SettingsContactPage> self(this);
    spec.extra = [self, &context, submit](const QJsonObject &) -> QWidget * {
        const PageContext *pages = &context;
        auto *content = new ContactFormContent(
            context,
            [pages] {
                if (pages->navigator && pages->navigator->canPop())
                    pages->navigator->pop();
            },
            submit);
        if (self)
            self->m_content = content;
        return content;
    };
    m_form = new FormPage(context, std::move(spec), this);
    pagehost::fill(this, m_form);
}

QString ContactUsPage::backTarget(bool canPop, bool signedIn, int windowWidth)
{
    if (canPop)
        return {};
    if (!signedIn)
        return QString::fromLatin1(RoleBasedNavigation::kLogin);
    RouteContext route;
    route.windowWidth = windowWidth;
    return RoleBasedNavigation::homeForBreakpoint(route);
}

ContactUsPage::ContactUsPage(
    const PageContext &context, std::function<int()> windowWidth, ContactFormContent::Submit submit, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contactUsPage"));
    const bool signedIn = context.session.user().has_value();
    const PageContext *pages = &context;
    m_content = new ContactFormContent(
        context,
        [pages, signedIn, windowWidth] {
            Navigator *navigator = pages->navigator;
            if (!navigator)
                return;
            const QString target = backTarget(navigator->canPop(), signedIn, windowWidth ? windowWidth() : 0);
            if (target.isEmpty())
                navigator->pop();
            else
                navigator->go(target);
        },
        std::move(submit));
    AuthLayout::Options options;
    options.title = QStringLiteral("Get in touch");
    options.subtitle = QStringLiteral("Drop your email and we'll reach out shortly. Add a line about what's on your "
                                      "mind if you'd like the first reply to actually be useful.");
    options.child = m_content;
    options.showBack = true;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuthLayout(options));
}
