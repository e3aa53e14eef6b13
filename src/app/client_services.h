#pragma once

class AuthService;
class DioClient;
struct PageContext;
struct ReportPagesSetup;
class VerticalOnboardingProvider;

// The services the start-up builds once and hands, through their
// constructors, to the pages, the shell and the kit; they outlive every
// window. New pages and widgets take what they use from here as
// constructor arguments rather than reaching for a process-wide instance.
struct ClientServices
{
    AuthService &auth;
    // The client every service and page of the window talks to the server
    // over.
    DioClient &http;
    // The application view's holder of the vertical onboarding's stored
    // state; set by the view before it builds the routes.
    VerticalOnboardingProvider *verticalOnboarding = nullptr;
    // What the pages are handed; built by the view before the routes, and
    // given its navigator once the router exists.
    PageContext *pages = nullptr;
    // What the report pages are handed beyond the context; the view's own.
    const ReportPagesSetup *reportPages = nullptr;

    // The ones the running client uses.
    static ClientServices production();
};
