#pragma once

class AuthService;
class RouteTree;

// The pages on the way in ("/login", "/collect-email", "/reset-password")
// and the account deletion page.
void addAuthRoutes(RouteTree &tree, AuthService &auth);
