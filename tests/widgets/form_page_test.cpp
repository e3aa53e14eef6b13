// The shared form page's unsaved-changes question, driven with the keyboard
// the way a user leaves a form: blanks typed are a change worth asking about.
// A record that failed to load is never shown as an editor, and of two
// loads on their way the newest one's record is the one edited.
#include "async_wait.h"
#include "held_reads.h"
#include "page_context_support.h"
#include "page_window.h"
#include "services/http/http_types.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/form_page.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A profile form of one field, the name.
FormPage::Spec profileSpec()
{
    FormPage::Spec spec;
    spec.title = QStringLiteral("Profile");
    spec.fields = { FormPageField { .key = QStringLiteral("name"),
        .label = QStringLiteral("Name"),
        // A closure beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        .read = [](const QJsonObject &record) { return record.value(QStringLiteral("name")).toString(); } } };
    return spec;
}

class FormPageLeaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        window.show();
        FormPage::Spec spec = profileSpec();
        spec.initial = QJsonObject { { QStringLiteral("name"), QStringLiteral("Ada") } };
        spec.submit = [](FormPage::Values) -> QCoro::Task<FormOutcome> { co_return FormOutcome { .saved = true }; };
        form = testsupport::showInWindow(window, new FormPage(context, spec));
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->field(QStringLiteral("name")) != nullptr; }));
        edit = form->field(QStringLiteral("name"))->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_End);
    }
    void TearDown() override { ModalHost::instance().resetForTesting(); }

    // Leaves as the router does: asks the window's guards; the answer, and
    // whether a question came up on the way.
    std::pair<bool, bool> leave(const char *answer)
    {
        const QList<QPointer<QWidget>> guards = blockingLeaveGuards(&window);
        QCoro::Task<bool> leaving = confirmLeaving(guards);
        const bool asked = !guards.isEmpty();
        if (asked)
            testsupport::clickInTopModal(answer);
        return { testsupport::await(std::move(leaving)), asked };
    }

    PageContext context = testPageContext();
    QWidget window;
    FormPage *form = nullptr;
    QLineEdit *edit = nullptr;
};

// A form whose record comes from reads the test answers by hand; open()
// starts a form afresh, with reads of its own.
class FormPageLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        window.show();
        open();
    }
    void TearDown() override
    {
        delete form;
        ModalHost::instance().resetForTesting();
    }

    void open()
    {
        delete form;
        reads = std::make_unique<testsupport::HeldReads<QJsonObject>>();
        submitted.clear();
        FormPage::Spec spec = profileSpec();
        spec.load = [held = reads.get()] { return held->next(); };
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        spec.submit = [this](FormPage::Values values) -> QCoro::Task<FormOutcome> {
            submitted.append(values);
            co_return FormOutcome { .saved = true };
        };
        form = testsupport::showInWindow(window, new FormPage(context, spec));
    }

    static QJsonObject named(const QString &name) { return QJsonObject { { QStringLiteral("name"), name } }; }
    QString shownName() const
    {
        ElegantTextField *field = form->field(QStringLiteral("name"));
        return field && field->isVisibleTo(&window) ? field->text() : QString();
    }

    PageContext context = testPageContext();
    QWidget window;
    std::unique_ptr<testsupport::HeldReads<QJsonObject>> reads;
    QList<FormPage::Values> submitted;
    FormPage *form = nullptr;
};

} // namespace

TEST_F(FormPageLeaveTest, BlanksTypedAreAskedAboutAndNothingTypedLeavesAtOnce)
{
    EXPECT_TRUE(form->canLeave());
    EXPECT_EQ(leave("dialogCancel"), std::make_pair(true, false)) << "nothing changed: no question";

    QTest::keyClicks(edit, QStringLiteral("  "));
    EXPECT_EQ(edit->text(), QStringLiteral("Ada  "));
    EXPECT_FALSE(form->canLeave());
    EXPECT_EQ(leave("dialogCancel"), std::make_pair(false, true)) << "only blanks typed: asked, and Cancel stays";
    EXPECT_EQ(edit->text(), QStringLiteral("Ada  "));

    // Taken back out, the text is the record's again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(form->canLeave());

    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(leave("dialogDiscard"), std::make_pair(true, true)) << "a leading blank is asked about too";
}

// A failed read shows the failure with Retry and no fields, and a submit
// started anyway sends nothing; Retry shows the record.
TEST_F(FormPageLoadTest, AFailedLoadShowsNoEditorAndRetryShowsTheRecord)
{
    ASSERT_EQ(reads->asked(), 1);
    reads->fail(1, std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"), 500)));
    FriendlyErrorView *error = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (error = form->findChild<FriendlyErrorView *>()) != nullptr; }));
    EXPECT_EQ(form->field(QStringLiteral("name")), nullptr);
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("formFields")), nullptr);
    EXPECT_FALSE(testsupport::await(form->submit()));
    EXPECT_TRUE(submitted.isEmpty());

    ASSERT_TRUE(error->button());
    QTest::mouseClick(error->button(), Qt::LeftButton);
    ASSERT_EQ(reads->asked(), 2) << "Retry reads the record again";
    reads->answer(2, named(QStringLiteral("Ada")));
    ASSERT_TRUE(testsupport::waitUntil([this] { return shownName() == QStringLiteral("Ada"); }));
    EXPECT_TRUE(form->canLeave()) << "the record read is the baseline, not the empty fields";
    EXPECT_TRUE(testsupport::await(form->submit()));
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted.first().value(QStringLiteral("name")), QStringLiteral("Ada"));
}

// Two reads on their way, the older answering or failing last: the form
// edits the newer record, compared with that one, and no failure replaces
// it.
TEST_F(FormPageLoadTest, TheNewestLoadWinsWhenTheOlderAnswersOrFailsLast)
{
    for (const bool olderFails : { false, true }) {
        SCOPED_TRACE(olderFails ? "the older fails" : "the older answers");
        open();
        ASSERT_EQ(reads->asked(), 1);
        form->record()->load();
        ASSERT_EQ(reads->asked(), 2);
        reads->answer(2, named(QStringLiteral("Grace")));
        ASSERT_TRUE(testsupport::waitUntil([this] { return shownName() == QStringLiteral("Grace"); }));
        if (olderFails)
            reads->fail(
                1, std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"), 500)));
        else
            reads->answer(1, named(QStringLiteral("Ada")));
        ASSERT_TRUE(testsupport::waitUntil([this] { return reads->returned() == 2; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(shownName(), QStringLiteral("Grace"));
        EXPECT_EQ(form->findChild<FriendlyErrorView *>(), nullptr);
        EXPECT_TRUE(form->canLeave());
        EXPECT_TRUE(testsupport::await(form->submit()));
        ASSERT_EQ(submitted.size(), 1);
        EXPECT_EQ(submitted.first().value(QStringLiteral("name")), QStringLiteral("Grace"));
    }
}
