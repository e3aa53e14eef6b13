// The rail's avatar: who it names, its popover, and a sign-out that must
// leave nothing signed in even when the keyring refuses to delete.
#include "shell/user_avatar_slot.h"
#include "theme/ui/elegant_label.h"
#include "widgets/team_ui_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {
// One test walks a restored session from the avatar to its popover and through sign-out, using
// clicks on widget centres. The tokens, the stored user record and the served session have to be
// in place before the auth service initializes, because the signed-in user is read back right
// after. The store's writes start failing just before the sign-out row is clicked, so setup is
// untouched and the clearing of tokens meets the failure.
void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}
} // namespace

TEST_F(TeamUiTest, AvatarPopoverSignsOutEvenWhenTheKeyringRefuses)
{
    storeTokens("acc-1", "ref-1");
    prefs().setString("user_data", R"({"id":"u1","email":"ada@example.com","name":"  Ada  King Lovelace "})");
    serveSession(sessionJson(true, true, {}));
    service->route(
        fake::Host::Auth, "POST", "/auth/logout", [](const fake::Request &) { return fake::Response::json({}); });
    await(auth().initialize());
    ASSERT_TRUE(auth().user().has_value());
    AuthState::instance().setAuthenticated(true);

    auto *slot = new UserAvatarSlot(auth(), &window);
    slot->move(16, 740);
    slot->show();
    // Outer blanks are trimmed but the double blank inside the name survives. The initials take
    // the first and last words, so "Ada  King Lovelace" gives A and L and skips King.
    EXPECT_EQ(slot->initials(), "AL");
    EXPECT_EQ(slot->displayName(), "Ada  King Lovelace");

    tap(slot);
    ModalOverlay *overlay = ModalHost::instance().topModal();
    ASSERT_TRUE(overlay);
    auto *popover = qobject_cast<UserAvatarPopover *>(overlay->panel());
    ASSERT_TRUE(popover);
    QStringList texts;
    for (ElegantLabel *label : popover->findChildren<ElegantLabel *>())
        texts.append(label->text());
    EXPECT_EQ(texts, (QStringList { "Ada  King Lovelace", "ada@example.com" }));
    const QRect panel = overlay->panelGeometry();
    // The card sits 80 from the window's left and 24 from its bottom.
    EXPECT_EQ(panel.left() + 12, 80);
    // QRect::bottom() is top + height - 1, so 1 is added back to reach the real edge before the 12
    // between panel and card comes off.
    EXPECT_EQ(overlay->height() - (panel.bottom() + 1 - 12), 24);

    secure->setFailWrites(true);
    tap(popover->signOutRow());
    ASSERT_TRUE(waitUntil(
        [&] { return !navigatorWithExtra.calls.isEmpty() && navigatorWithExtra.calls.last().location == "/login"; }));
    EXPECT_FALSE(overlay->isOpen());
    EXPECT_FALSE(AuthState::instance().isAuthenticated());
    EXPECT_FALSE(auth().user().has_value());
    // The tokens must read as absent even though the store has refused the write.
    EXPECT_FALSE(await(SecureStore::instance().read(SecureKeys::kAccessToken)).has_value());
    EXPECT_FALSE(await(SecureStore::instance().read(SecureKeys::kRefreshToken)).has_value());
    EXPECT_TRUE(consoleHas("[UserAvatarSlot] signOut incomplete")) << "not reported as a clean sign-out";
    EXPECT_EQ(service->count(fake::Host::Auth, "/auth/logout"), 1);
    EXPECT_EQ(slot->initials(), "?");
    EXPECT_EQ(slot->displayName(), "Account");
}
