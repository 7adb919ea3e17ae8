// A fresh layer for every test of classes, menus, the tab control, the loop and graphics: the
// headless host installed before and again after, so no window, message, timer or host of one test
// reaches the next; and the recording inbox emptied.
#pragma once

#include "platform/host.h"
#include "platform/headless/headless_host.h"
#include "tests/platform/window_fixtures.h"

#include <gtest/gtest.h>

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    Inbox().clear();
  }
  void TearDown() override {
    SetWindowHost(nullptr);
    headless::Install();
  }
};
