// The shared form page's unsaved-changes question, driven with the keyboard
// the way a user leaves a form: blanks typed are a change worth asking about.
#include "async_wait.h"
#include "page_context_support.h"
#include "page_window.h"
#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/form_page.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FormPageLeaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        window.show();
        FormPage::Spec spec;
        spec.title = QStringLiteral("Profile");
        spec.fields = { FormPageField { .key = QStringLiteral("name"),
            .label = QStringLiteral("Name"),
            // A closure beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            .read = [](const QJsonObject &record) { return record.value(QStringLiteral("name")).toString(); } } };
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
