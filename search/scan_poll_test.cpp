// The poll of a search's scan on the headless screen: the clock is read once every 256 polls
// (64 KiB of scan), the keyboard once 20 ms have passed; Escape held or pressed then
// interrupts, a press from before the scan does not, and the position is handed on at most
// every tenth of a second.

#include "search/scan_poll.h"

// platform
#include "platform/testing/session.h"

// std
#include <vector>

#include <gtest/gtest.h>

namespace {

class ScanPollTest : public ::testing::Test {
protected:
    // The host's input is read at most every 2 ms of the screen's clock; letting more pass
    // makes the next look at the keyboard see it.
    void Escape(bool bDown) {
        m_session.host().hostKey(VK_ESCAPE, bDown, bDown ? "\x1b" : "", 0);
        m_session.host().advanceClock(3);
    }
    static void Progress(void* pContext, long lPos) {
        static_cast<std::vector<long>*>(pContext)->push_back(lPos);
    }
    // The polls of 64 KiB of scan from lPos: TRUE when one of them interrupted, which must be
    // the last.
    BOOL Scan64K(long& lPos) {
        for (unsigned i = 1; i <= CScanPoll::kPollsPerLook; ++i) {
            if (CScanPoll::Poll(&m_poll, lPos += 256)) {
                EXPECT_EQ(i, CScanPoll::kPollsPerLook) << "a poll between two looks";
                return TRUE;
            }
        }
        return FALSE;
    }

    platform::testing::Session m_session;
    std::vector<long> m_progress;
    CScanPoll m_poll{&Progress, &m_progress};
};

TEST_F(ScanPollTest, EscapeHeldOrPressedIsSeenAtTheFirstLookAfter20Ms) {
    m_poll.Start();
    long lPos = 0;
    EXPECT_FALSE(Scan64K(lPos));
    Escape(true);  // held
    EXPECT_FALSE(Scan64K(lPos)) << "only 3 ms have passed";
    m_session.host().advanceClock(20);
    EXPECT_TRUE(Scan64K(lPos));
    m_session.host().advanceClock(20);
    EXPECT_TRUE(Scan64K(lPos));
    Escape(false);
    m_session.host().advanceClock(20);
    EXPECT_FALSE(Scan64K(lPos));

    Escape(true);  // pressed and let go between two looks
    Escape(false);
    m_session.host().advanceClock(20);
    EXPECT_TRUE(Scan64K(lPos));
    m_session.host().advanceClock(20);
    EXPECT_FALSE(Scan64K(lPos));
}

TEST_F(ScanPollTest, APressFromBeforeTheScanDoesNotCount) {
    Escape(true);
    Escape(false);
    m_poll.Start();
    m_session.host().advanceClock(20);
    long lPos = 0;
    EXPECT_FALSE(Scan64K(lPos));
}

TEST_F(ScanPollTest, TheClockIsReadOnceIn256Polls) {
    // Each reading of the headless screen's clock moves it by a microsecond.
    m_poll.Start();
    const int64_t nBefore = m_session.host().clockNs();
    long lPos = 0;
    for (int i = 0; i < 1000000; ++i) ASSERT_FALSE(CScanPoll::Poll(&m_poll, lPos += 256));
    const int64_t nReads = (m_session.host().clockNs() - nBefore) / 1000 - 1;
    EXPECT_LE(nReads, 1000000 / 256 + 1);
    EXPECT_GE(nReads, 1000000 / 256);
}

TEST_F(ScanPollTest, ThePositionIsHandedOnAtMostTenTimesASecond) {
    m_poll.Start();
    const DWORD dwStart = GetTickCount();
    long lPos = 0;
    // A second and a half, 7 ms for every 64 KiB.
    for (int i = 0; i < 215; ++i) {
        m_session.host().advanceClock(7);
        ASSERT_FALSE(Scan64K(lPos));
    }
    const long nMs = long(GetTickCount() - dwStart);
    ASSERT_GE(nMs, 1500);
    EXPECT_GE(long(m_progress.size()), nMs / 100 - 1);
    EXPECT_LE(long(m_progress.size()), nMs / 100);
    // Each is a position the scan was at, in order.
    for (size_t i = 1; i < m_progress.size(); ++i) EXPECT_GT(m_progress[i], m_progress[i - 1]);
    EXPECT_LE(m_progress.back(), lPos);
}

}  // namespace
