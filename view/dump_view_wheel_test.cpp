// The mouse wheel scrolls the view three lines a notch, a page with Shift, as the scroll bar
// does: the caret and the selection stay, the thumb follows.
#include "view/dump_view.h"

#include "view/dump_view_test_fixture.h"

namespace view_test {
namespace {

class DumpViewWheelTest : public ViewFixture {};

TEST_F(DumpViewWheelTest, NotchesScrollThreeLinesAndShiftAPage) {
    // 1000 bytes in 20 lines: the top runs from 0 to 688.
    Show(m_dir.MakePatternFile("f", 1000), 20);
    ::SetFocus(View());
    ASSERT_TRUE(m_session.runUntilIdle());
    m_view->m_caretOffset = 37;
    m_view->m_anchorOffset = 21;

    struct Step {
        const char* name;
        int delta;
        bool shift;
        long top;
    };
    const Step steps[] = {
        {"one-notch-towards-the-end", -120, false, 48},
        {"two-notches-at-once", -240, false, 144},
        {"one-notch-back", 120, false, 96},
        {"a-part-notch-moves-a-line", -40, false, 112},
        {"shift-pages-down", -120, true, 112 + 320},
        {"the-end-holds", -360, true, 688},
        {"shift-pages-up", 120, true, 688 - 320},
        {"the-start-holds", 1200, false, 0},
        {"nothing-past-the-start", 120, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.shift)
            m_session.keyDown("Shift");
        m_session.wheel(m_session.onScreen(View(), POINT{40, 40}), s.delta);
        ASSERT_TRUE(m_session.runUntilIdle());
        if (s.shift)
            m_session.keyUp("Shift");
        ASSERT_TRUE(m_session.runUntilIdle());
        EXPECT_EQ(m_view->m_topOffset, s.top);
        EXPECT_EQ(GetScrollPos(View(), SB_VERT), int(s.top * kThumbRange / 688));
        EXPECT_TRUE(RowShows(0, LineText(s.top)));
        EXPECT_TRUE(RowShows(19, LineText(s.top + 19 * 16)));
        EXPECT_EQ(m_view->m_caretOffset, 37);
        EXPECT_EQ(m_view->m_anchorOffset, 21);
    }
}

}  // namespace
}  // namespace view_test
