// The fixture of tests that drive a program on the headless host: a fresh console (blank model,
// no keys, no open files) in a scratch folder of the test's own, as the programs work in the
// current directory.
#pragma once

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

namespace testkit {

class HeadlessTest : public ::testing::Test {
protected:
    // A wait that outlasts the script's keys by idleLimit seconds of virtual time ends the test's
    // script (headless::ScriptEnded).
    explicit HeadlessTest(double idleLimit = 1.0) : idleLimit_(idleLimit) {}

    void SetUp() override {
        console::headless::reset();
        console::headless::setIdleLimit(idleLimit_);
    }
    void TearDown() override { console::closeAll(); }

    const InScratchFolder folder_{"orvale-test"};

private:
    double idleLimit_;
};

}  // namespace testkit
