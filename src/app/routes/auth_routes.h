#pragma once

class AuthService;
class RouteTree;
struct PageContext;

// The pages on the way in ("/login", "/collect-email", "/reset-password")
// and the account deletion page; the sign-in lands through the navigator of
// `pages` (none: the window's router).
void addAuthRoutes(RouteTree &tree, AuthService &auth, const PageContext *pages = nullptr);
