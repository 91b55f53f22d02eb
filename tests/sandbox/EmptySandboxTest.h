#pragma once

// A sandbox without its demo world on a free loopback port, and a plain HTTP client
// for it: for routes called without the client's signing.

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

#include "sandbox/SandboxServer.h"

class EmptySandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::SandboxServer::Options options;
    options.seed = false;
    server_ = std::make_unique<sandbox::SandboxServer>(options);
    ASSERT_TRUE(server_->start());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  void TearDown() override { server_->stop(); }

  std::unique_ptr<sandbox::SandboxServer> server_;
  std::unique_ptr<httplib::Client> client_;
};
