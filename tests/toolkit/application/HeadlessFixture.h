// A test fixture that runs each test on a fresh headless platform and leaves no platform,
// application or unhandled-exception handler behind.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/application/Application.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/headless/HeadlessPlatform.h"

class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override { platform = tk::HeadlessPlatform::Install(); }
    void TearDown() override
    {
        tk::Application::SetCurrent(nullptr);
        tk::UnhandledException::SetHandler(nullptr);
        tk::Platform::Set(nullptr);
    }

    std::shared_ptr<tk::HeadlessPlatform> platform;
};
