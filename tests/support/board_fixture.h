// A test fixture with a fresh temporary folder as the current folder and everything a Context
// needs: state, scripted console, files on the real file system, a fixed date.
#ifndef QUORAX_TESTS_SUPPORT_BOARD_FIXTURE_H_
#define QUORAX_TESTS_SUPPORT_BOARD_FIXTURE_H_

#include <gtest/gtest.h>

#include "data/edition.h"
#include "data/state.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace quorax::testing {

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() : chdir_(dir_.path()), files_(fs_, env_), clock_(Date{2026, 12, 22}) {}

  Context MakeContext(const Edition& edition = CreditsEdition()) {
    return Context{state_, console_, files_, clock_, edition};
  }

  TempDir dir_;
  ScopedChdir chdir_;
  RealFileSystem fs_;
  MapEnvironment env_;
  Files files_;
  FixedClock clock_;
  ScriptedConsole console_;
  State state_;
};

}  // namespace quorax::testing

#endif  // QUORAX_TESTS_SUPPORT_BOARD_FIXTURE_H_
