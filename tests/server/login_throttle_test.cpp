/*
 * Checks how repeated login failures lock an email and what lifts the lock. Times are passed in as
 * plain seconds, so no test has to wait.
 */
#include "server/login_throttle.h"

#include <gtest/gtest.h>

TEST(LoginThrottle, LockGrowsWithEachFailureUpToTheCap) {
    LoginThrottle throttle(3, 2, 30);
    const std::string email = "a@example.com";
    std::int64_t now = 1000;
    for (int i = 0; i < 2; ++i) {
        throttle.record_failure(email, now);
        EXPECT_FALSE(throttle.locked_for(email, now)) << "free failure " << i;
    }
    struct Step {
        std::int64_t lock_s;
    };
    // The third failure locks for 2 seconds and each further one doubles that; the fifth step
    // would be 32 but stops at 30.
    const Step steps[] = {{2}, {4}, {8}, {16}, {30}, {30}};
    for (const Step& step : steps) {
        throttle.record_failure(email, now);
        ASSERT_TRUE(throttle.locked_for(email, now));
        EXPECT_EQ(*throttle.locked_for(email, now), step.lock_s);
        EXPECT_TRUE(throttle.locked_for(email, now + step.lock_s - 1));
        // Moves to the first second that is free again: a lock of 2 set at 1000 holds at 1001 and
        // is over at 1002.
        now += step.lock_s;
        EXPECT_FALSE(throttle.locked_for(email, now));
    }
    EXPECT_FALSE(throttle.locked_for("b@example.com", now));
}

TEST(LoginThrottle, SuccessAndQuietSpellsForgive) {
    LoginThrottle throttle(2, 5, 60);
    throttle.record_failure("a@example.com", 0);
    throttle.clear("a@example.com");
    throttle.record_failure("a@example.com", 1);
    EXPECT_FALSE(throttle.locked_for("a@example.com", 1));

    throttle.record_failure("b@example.com", 0);
    throttle.record_failure("b@example.com", 1000);  // long after the first
    EXPECT_FALSE(throttle.locked_for("b@example.com", 1000));
    // The failure at 1000 counted as a first one, so this is the second and locks.
    throttle.record_failure("b@example.com", 1001);
    EXPECT_EQ(throttle.locked_for("b@example.com", 1001).value_or(0), 5);
}
