// Included first in every test file of the browser build: it has no processes to fork, so a
// death test there only says it was not run (the native suite runs it).
#pragma once

#define EXPECT_DEATH(statement, regex) EXPECT_DEATH_IF_SUPPORTED(statement, regex)
#define ASSERT_DEATH(statement, regex) ASSERT_DEATH_IF_SUPPORTED(statement, regex)
#define EXPECT_DEBUG_DEATH(statement, regex) EXPECT_DEATH_IF_SUPPORTED(statement, regex)
#define ASSERT_DEBUG_DEATH(statement, regex) ASSERT_DEATH_IF_SUPPORTED(statement, regex)
