#pragma once

class AuthService;

// The services the start-up builds once and hands, through their
// constructors, to the pages, the shell and the kit; they outlive every
// window. New pages and widgets take what they use from here as
// constructor arguments rather than reaching for a process-wide instance.
struct ClientServices
{
    AuthService &auth;

    // The ones the running client uses.
    static ClientServices production();
};
