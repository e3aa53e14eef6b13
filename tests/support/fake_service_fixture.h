#pragma once

#include "config/env_config.h"
#include "fake_service.h"

#include <gtest/gtest.h>
#include <memory>

// A test that talks real HTTP to the stand-in service on ephemeral loopback
// ports, with the client's four hosts pointed at it for the test's duration.
class FakeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_unique<fake::FakeService>();
        ASSERT_TRUE(service->startEphemeral());
        EnvConfig::overrideHostsForTesting({ service->baseUrl(fake::Host::Api), service->baseUrl(fake::Host::Auth),
            service->baseUrl(fake::Host::Ai), service->baseUrl(fake::Host::Sm) });
    }

    void TearDown() override { service.reset(); }

    std::unique_ptr<fake::FakeService> service;
};
