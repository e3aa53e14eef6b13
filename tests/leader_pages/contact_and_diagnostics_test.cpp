#include "leader_fixture.h"
#include "message_capture.h"
#include "pages/settings/contact_form.h"
#include "pages/settings/diagnostics_pages.h"
#include "services/external_url_opener.h"
#include "services/http/http_types.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"

#include <QCoroFuture>
#include <QPromise>
#include <QUrlQuery>

using namespace testsupport;

namespace {

TEST(ContactFormRules, TheEmailCheck)
{
    const std::pair<const char *, bool> cases[] = {
        { "ana@example.com", true },
        { "  ana@example.com  ", true },
        { "   ", false },
        { "ana@example", false },
        { "ana maria@example.com", false },
        { "ana@ex@ample.com", false },
        { "", false },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(contactform::isLikelyEmail(QString::fromUtf8(text)), expected) << text;
}

TEST(ContactFormRules, WhatsAppTextKeepsItsPlusAndLeavesThePhoneOut)
{
    const QUrl link = contactform::whatsAppLink(QStringLiteral("919876543210"), QStringLiteral(" Ana "),
        QStringLiteral("ana@example.com"), QStringLiteral("a+b & c"));
    EXPECT_EQ(link.host(), QStringLiteral("wa.me"));
    EXPECT_EQ(link.path(), QStringLiteral("/919876543210"));
    EXPECT_TRUE(link.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("a%2Bb%20%26%20c")));
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
        QStringLiteral("From: Ana\n\nEmail: ana@example.com\n\na+b & c"));
    EXPECT_EQ(QUrlQuery(contactform::whatsAppLink(QStringLiteral("1"), {}, QStringLiteral("a@b.co"), {}))
                  .queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
        QStringLiteral("Email: a@b.co"));
}

TEST(ContactFormRules, AFailedLeadIsToldByTheFirstRuleThatFits)
{
    using K = HttpError::Kind;
    struct Case
    {
        HttpError error;
        QString expected;
    };
    const Case cases[] = {
        { HttpError(K::ReceiveTimeout, "late"), "You appear to be offline. Check your connection and try again." },
        { HttpError(K::ConnectionError, "down"), "You appear to be offline. Check your connection and try again." },
        { HttpError(K::BadResponse, "x", 429, R"({"message":"slow down"})"),
            "Too many submissions from this network. Please try again in a few minutes." },
        { HttpError(K::BadResponse, "x", 503, R"({"message":"x"})"),
            "Our service is having trouble — please try again shortly." },
        { HttpError(K::BadResponse, "x", 422, R"({"message":"That email is blocked"})"), "That email is blocked" },
        { HttpError(K::BadResponse, "x", 404, "not json"), "Please check your details and try again." },
        { HttpError(K::BadResponse, "x", 400, R"({"message":5})"), "Please check your details and try again." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(contactform::failureText(std::make_exception_ptr(c.error)), c.expected) << c.expected.toStdString();
    EXPECT_EQ(contactform::failureText(std::make_exception_ptr(std::runtime_error("odd"))),
        QStringLiteral("Failed to send. Please try again."));
}

TEST(ContactFormRules, ThePublicPageGoesBackElseHomeElseToSignIn)
{
    EXPECT_EQ(ContactUsPage::backTarget(true, false, 500), QString());
    EXPECT_EQ(ContactUsPage::backTarget(false, false, 1280), QStringLiteral("/login"));
    EXPECT_EQ(ContactUsPage::backTarget(false, true, 1280), QStringLiteral("/dashboard"));
    EXPECT_EQ(ContactUsPage::backTarget(false, true, 500), QStringLiteral("/unified-home"));
}

class RecordingOpener : public ExternalUrlOpener
{
public:
    RecordingOpener() { ExternalUrlOpener::install(this); }
    ~RecordingOpener() override { ExternalUrlOpener::install(nullptr); }
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

class ContactAndDiagnosticsTest : public LeaderPagesTest
{
protected:
    ContactFormContent *openContact()
    {
        auto *page = open(new SettingsContactPage(context));
        EXPECT_TRUE(page->content());
        return page->content();
    }
    QList<fake::Request> leads() const { return sent("POST", QStringLiteral("/lead/submit")); }
};

TEST_F(ContactAndDiagnosticsTest, ALeadGoesOutTrimmedWithOnlyWhatWasGiven)
{
    ContactFormContent *form = openContact();
    ASSERT_TRUE(form);
    form->field(QStringLiteral("email"))->setText(QStringLiteral("   "));
    EXPECT_TRUE(form->submitButton()->isInert());
    EXPECT_TRUE(form->whatsAppButton()->isInert());
    form->field(QStringLiteral("email"))->setText(QStringLiteral("  ana@example.com "));
    form->field(QStringLiteral("message"))->setText(QStringLiteral(" Can you call me about the plans? "));
    ASSERT_FALSE(form->submitButton()->isInert());
    form->submitButton()->press();
    // One lead at a time: the second press while it runs sends nothing, nor
    // does the form's own submit started again.
    form->submitButton()->press();
    form->submit();
    ASSERT_TRUE(waitUntil(
        [this] { return notices.titles().contains(QStringLiteral("Thanks — we'll get back to you shortly")); }));
    ASSERT_EQ(leads().size(), 1);
    EXPECT_EQ(leads().first().json().toObject(),
        (QJsonObject { { "kind", "CONTACT" },
            { "payload",
                QJsonObject { { "email", "ana@example.com" }, { "message", "Can you call me about the plans?" } } } }));

    // A press once the answer is in sends a lead of its own; by its answer
    // anything the second press above sent has arrived.
    form->submitButton()->press();
    ASSERT_TRUE(waitUntil(
        [this] { return notices.titles().count(QStringLiteral("Thanks — we'll get back to you shortly")) == 2; }));
    EXPECT_EQ(leads().size(), 2);
}

TEST_F(ContactAndDiagnosticsTest, AServiceRefusalShowsItsSentenceAndKeepsTheInputs)
{
    ContactFormContent *form = openContact();
    ASSERT_TRUE(form);
    // Passes the form's check, refused by the service's own.
    service->fault(fake::Host::Api, "POST", QStringLiteral("/lead/submit"),
        fake::Fault { .status = 422, .body = R"({"message":"That domain does not take mail"})" });
    form->field(QStringLiteral("email"))->setText(QStringLiteral("ana@nomail.example"));
    form->submitButton()->press();
    ASSERT_TRUE(waitUntil([form] { return form->error().has_value(); }));
    EXPECT_EQ(form->error(), QStringLiteral("That domain does not take mail"));
    EXPECT_EQ(form->field(QStringLiteral("email"))->text(), QStringLiteral("ana@nomail.example"));
    EXPECT_FALSE(form->submitButton()->isInert());
}

TEST_F(ContactAndDiagnosticsTest, WhatsAppOpensTheSupportChatAndSaysSoWhenItCannot)
{
    RecordingOpener opener;
    ContactFormContent *form = openContact();
    ASSERT_TRUE(form);
    form->field(QStringLiteral("email"))->setText(QStringLiteral("ana@example.com"));
    form->field(QStringLiteral("phone"))->setText(QStringLiteral("+91 98765 43210"));
    form->whatsAppButton()->press();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().scheme(), QStringLiteral("https"));
    EXPECT_EQ(opener.opened.first().host(), QStringLiteral("wa.me"));
    EXPECT_FALSE(opener.opened.first().toString().contains(QStringLiteral("98765")));
    EXPECT_TRUE(leads().isEmpty());
    // The recording opener plays a system that cannot open the link (its
    // refusal is what logs "Could not launch URL"); nothing reaches the desktop.
    opener.answer = false;
    form->whatsAppButton()->press();
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened.last(), opener.opened.first());
    EXPECT_TRUE(notices.titles().contains(QStringLiteral("Could not open WhatsApp")));
}

TEST(DiagnosticsRules, OnlyTheRolesThatReadLogsInAnyCase)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        { QStringLiteral("admin"), true },
        { QStringLiteral("Debug"), true },
        { QStringLiteral("ADMIN"), true },
        { QStringLiteral("OWNER"), false },
        { std::nullopt, false },
    };
    for (const auto &[role, expected] : cases)
        EXPECT_EQ(DiagnosticsSettingsPage::readsLogs(role), expected)
            << role.value_or(QStringLiteral("none")).toStdString();
}

// A token read the test finishes when it likes.
struct HeldToken
{
    QList<std::shared_ptr<QPromise<std::optional<QString>>>> reads;
    static QCoro::Task<std::optional<QString>> awaitRead(QFuture<std::optional<QString>> future)
    {
        co_return co_await future;
    }
    DiagnosticsActions::Dependencies dependencies()
    {
        DiagnosticsActions::Dependencies result;
        result.readAccessToken = [this] {
            auto promise = std::make_shared<QPromise<std::optional<QString>>>();
            promise->start();
            reads.append(promise);
            return awaitRead(promise->future());
        };
        return result;
    }
    void answer(int index, std::optional<QString> token)
    {
        reads.at(index)->addResult(std::move(token));
        reads.at(index)->finish();
    }
};

ElegantListRowTile *tileOf(QWidget *page, const QString &title)
{
    for (ElegantListRowTile *tile : page->findChildren<ElegantListRowTile *>())
        if (tile->accessibleName() == title && tile->isVisibleTo(page))
            return tile;
    return nullptr;
}

TEST_F(ContactAndDiagnosticsTest, TheTokenIsReadOnlyOnATapNeverShownAndASecondTapWaits)
{
    HeldToken held;
    auto *page = open(new CopyIdsPage(context, nullptr, held.dependencies(), [] { return QString(); }));
    ASSERT_TRUE(waitUntil([page] { return tileOf(page, QStringLiteral("Auth Token")); }));
    EXPECT_TRUE(held.reads.isEmpty());
    auto *bullets
        = tileOf(page, QStringLiteral("Auth Token"))->findChild<ElegantLabel *>(QStringLiteral("listRowSubtitle"));
    ASSERT_TRUE(bullets);
    EXPECT_EQ(bullets->text(), QString(12, QChar(0x2022)));
    // Nobody signed in and no version: nothing to copy on those rows.
    EXPECT_FALSE(tileOf(page, QStringLiteral("User ID"))->isTappable());
    EXPECT_FALSE(tileOf(page, QStringLiteral("Version"))->isTappable());

    QTest::keyClick(tileOf(page, QStringLiteral("Auth Token")), Qt::Key_Space);
    ASSERT_EQ(held.reads.size(), 1);
    EXPECT_TRUE(page->isLoadingToken());
    ASSERT_TRUE(waitUntil([page] { return tileOf(page, QStringLiteral("Auth Token")); }));
    QTest::keyClick(tileOf(page, QStringLiteral("Auth Token")), Qt::Key_Space);
    EXPECT_EQ(held.reads.size(), 1);
    const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.payload.signature-9f3c");
    {
        MessageCapture messages;
        held.answer(0, token);
        ASSERT_TRUE(waitUntil([this] { return notices.titles().contains(QStringLiteral("Copied Auth Token")); }));
        // The token itself reaches the clipboard, and only the clipboard.
        EXPECT_EQ(clipboard.copied, QStringList { token });
        for (const QString &line : messages.lines())
            EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingToken() && tileOf(page, QStringLiteral("Auth Token")); }));
    for (ElegantLabel *label : page->findChildren<ElegantLabel *>())
        EXPECT_FALSE(label->text().contains(token)) << label->text().toStdString();
    EXPECT_FALSE(logText().contains(token));

    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingToken() && tileOf(page, QStringLiteral("Auth Token")); }));
    QTest::keyClick(tileOf(page, QStringLiteral("Auth Token")), Qt::Key_Space);
    ASSERT_EQ(held.reads.size(), 2);
    held.answer(1, std::nullopt);
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains(QStringLiteral("No value to copy")); }));
    EXPECT_EQ(clipboard.copied.size(), 1);
}

} // namespace
