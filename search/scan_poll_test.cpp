// The poll of a search's scan on the headless screen: Escape held or pressed interrupts, a
// press from before the scan does not, and the position is handed on at most every tenth of a
// second.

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
    // makes the next poll see it.
    void Escape(bool bDown) {
        m_session.host().hostKey(VK_ESCAPE, bDown, bDown ? "\x1b" : "", 0);
        m_session.host().advanceClock(3);
    }
    static void Progress(void* pContext, long lPos) {
        static_cast<std::vector<long>*>(pContext)->push_back(lPos);
    }

    platform::testing::Session m_session;
    std::vector<long> m_progress;
    CScanPoll m_poll{&Progress, &m_progress};
};

TEST_F(ScanPollTest, EscapeHeldOrPressedDuringTheScanInterrupts) {
    m_poll.Start();
    EXPECT_FALSE(CScanPoll::Poll(&m_poll, 0));
    Escape(true);  // held
    EXPECT_TRUE(CScanPoll::Poll(&m_poll, 256));
    EXPECT_TRUE(CScanPoll::Poll(&m_poll, 512));
    Escape(false);
    EXPECT_FALSE(CScanPoll::Poll(&m_poll, 768));

    Escape(true);  // pressed and let go between two polls
    Escape(false);
    EXPECT_TRUE(CScanPoll::Poll(&m_poll, 1024));
    EXPECT_FALSE(CScanPoll::Poll(&m_poll, 1280));
}

TEST_F(ScanPollTest, APressFromBeforeTheScanDoesNotCount) {
    Escape(true);
    Escape(false);
    m_poll.Start();
    EXPECT_FALSE(CScanPoll::Poll(&m_poll, 0));
}

TEST_F(ScanPollTest, ThePositionIsHandedOnAtMostTenTimesASecond) {
    // The headless screen's clock moves a little at every reading, as a real one moves while
    // a scan runs; a million polls take a second or so of it.
    m_poll.Start();
    const DWORD dwStart = GetTickCount();
    long lPos = 0;
    for (int i = 0; i < 1000000; ++i) ASSERT_FALSE(CScanPoll::Poll(&m_poll, lPos += 256));
    const long nMs = long(GetTickCount() - dwStart);
    ASSERT_GE(nMs, 300);
    EXPECT_GE(long(m_progress.size()), nMs / 100 - 1);
    EXPECT_LE(long(m_progress.size()), nMs / 100);
    // Each is a position the scan was at, in order.
    for (size_t i = 1; i < m_progress.size(); ++i) EXPECT_GT(m_progress[i], m_progress[i - 1]);
    EXPECT_LE(m_progress.back(), lPos);
}

}  // namespace
