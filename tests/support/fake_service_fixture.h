#pragma once

#include "config/env_config.h"
#include "fake_service.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"

#include <gtest/gtest.h>
#include <memory>

// A test that talks real HTTP to the stand-in service on ephemeral loopback
// ports, with the client's four hosts pointed at it for the test's duration.
// Its secure store starts empty and in memory: every request reads the token
// and its expiry, and the OS keyring is one daemon shared by every test
// process of a run, so on a loaded machine those reads alone outlast a wait.
// A test that needs tokens stores them here or installs a store of its own.
class FakeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_unique<fake::FakeService>();
        ASSERT_TRUE(service->startEphemeral());
        EnvConfig::overrideHostsForTesting({ service->baseUrl(fake::Host::Api), service->baseUrl(fake::Host::Auth),
            service->baseUrl(fake::Host::Ai), service->baseUrl(fake::Host::Sm) });
        SecureStore::setInstance(std::make_unique<MemorySecureStore>());
    }

    void TearDown() override { service.reset(); }

    std::unique_ptr<fake::FakeService> service;
};
