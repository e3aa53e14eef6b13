// The platform's save dialog as the client opens it: its title, its one
// filter, the suggested name in the folder offered, and the path chosen
// (or none) handed back without a nested event loop.
#include "async_wait.h"
#include "theme/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(SaveDocumentDialog, OffersTheNameUnderOneFilterAndAnswersThePathChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget window;
    window.show();
    struct Case
    {
        const char *name;
        bool accept;
        std::optional<QString> expected;
    };
    const QList<Case> cases {
        { "chosen", true, dir.filePath("renamed.md") },
        { "cancelled", false, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto choosing = SaveDocumentDialog::current().choose(&window, "q3-plan.md", "md", dir.path());
        // The caller waits on the dialog; this test goes on meanwhile.
        auto *dialog = window.findChild<QFileDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->windowTitle(), "Save document");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(), QStringList { "MD document (*.md)" });
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), "q3-plan.md");
        if (c.accept) {
            // Typed without its extension: the filter's is added.
            dialog->selectFile(dir.filePath("renamed"));
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        EXPECT_EQ(testsupport::await(std::move(choosing)), c.expected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QFileDialog *>(), nullptr) << "the dialog is gone";
    }
}

} // namespace
