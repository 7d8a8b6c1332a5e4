/*
 * Runs CWaitCursor against a fake cursor procedure that records what is shown, and checks which
 * exceptions AfxTranslateBadAlloc converts; the record and the installed procedure are global, so
 * the cursor test resets one and puts the other back.
 */
#include "platform/afx/wait_cursor.h"

// platform
#include "platform/afx/exception.h"

// std
#include <stdexcept>
#include <vector>

// test
#include <gtest/gtest.h>

namespace {

// A stand-in window system: a current cursor, the wait cursor being 99.
WORD g_current = 1;
std::vector<WORD> g_shown;

HCURSOR FakeProc(BOOL bWait, HCURSOR hPrevious) {
    HCURSOR hOld(g_current);
    g_current = bWait ? 99 : WORD(hPrevious);
    g_shown.push_back(g_current);
    return hOld;
}

TEST(CWaitCursorTest, NestsAndRestoresOnException) {
    g_current = 1;
    g_shown.clear();
    AFXWAITCURSORPROC pfnOld = AfxSetWaitCursorProc(FakeProc);
    EXPECT_THROW(
        {
            CWaitCursor outer;
            { CWaitCursor inner; }
            throw CFileException(CFileException::hardIO);
        },
        CFileException);
    // The outer object shows 99 over 1, the inner one shows 99 over 99 and puts 99 back, then
    // unwinding makes the outer one put 1 back.
    EXPECT_EQ(g_shown, (std::vector<WORD>{99, 99, 99, 1}));
    EXPECT_EQ(g_current, 1);
    EXPECT_EQ(AfxSetWaitCursorProc(pfnOld), FakeProc);
    { CWaitCursor none; }  // without a procedure nothing is called
    EXPECT_EQ(g_shown.size(), 4u);
}

TEST(AfxTranslateBadAllocTest, BecomesMemoryException) {
    EXPECT_THROW(AfxTranslateBadAlloc([]() -> int { throw std::bad_alloc(); }), CMemoryException);
    EXPECT_EQ(AfxTranslateBadAlloc([] { return 5; }), 5);
    // An exception of another type passes through unchanged.
    EXPECT_THROW(AfxTranslateBadAlloc([] { throw std::runtime_error("x"); }), std::runtime_error);
}

}  // namespace
