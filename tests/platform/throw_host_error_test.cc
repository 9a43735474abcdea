/*
 * Throws through ThrowHostError and catches with RunErrorOf, to check that operation, error number
 * and path survive the trip unchanged.
 */
#include "platform/throw_host_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "platform/run_error.h"
#include "support/error_of.h"

namespace rollcall {
namespace {

using Op = HostOperation;

TEST(ThrowHostErrorTest, TheErrorCarriesWhatTheHostWasDoingAndOnWhichPath) {
  const std::optional<RunError> error = testing::RunErrorOf(
      [] { ThrowHostError(Op::kOpenOutput, EMFILE, "reports/USERS.LST"); });
  // Stops the test here when nothing was thrown, because the lines below dereference the optional
  // and then its hostFailure.
  ASSERT_TRUE(error) << "no error thrown";
  ASSERT_TRUE(error->hostFailure);
  EXPECT_EQ(error->hostFailure->operation, Op::kOpenOutput);
  EXPECT_EQ(error->hostFailure->errorNumber, EMFILE);
  EXPECT_EQ(error->hostFailure->path, "reports/USERS.LST");
  // A failure that is the program's own carries none.
  EXPECT_FALSE(testing::RunErrorOf([] {
                 throw RunError("Bad file name");
               })->hostFailure);
}

}  // namespace
}  // namespace rollcall
