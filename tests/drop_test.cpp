// Files dropped on the frame by the hundred: one question, one report, and a close request
// that is not lost while they open.

#include "tests/app_fixture.h"

namespace app_test {
namespace {

class DropTest : public AppFixture {
protected:
    void Drop(const std::vector<std::string>& paths) {
        RECT rc;
        GetWindowRect(m_hFrame, &rc);
        m_session->host().hostDrop(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2},
                                   paths);
    }
};

// Many missing names ask once and are reported in one box: the first names and how many more.
TEST_F(DropTest, ManyFailuresAskOnceAndAreReportedTogether) {
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; ++i) paths.push_back(m_dir.Path() + "/missing-" + std::to_string(i));
    paths.push_back(m_dir.MakePatternFile("present", 64));
    ASSERT_TRUE(Start());
    Answer("y");
    Drop(paths);
    ASSERT_TRUE(Idle());
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], "Open 1001 files?");
    EXPECT_EQ(m_boxes[1],
              "1000 of the 1001 dropped files could not be opened:\nmissing-0\nmissing-1\n"
              "missing-2\nand 997 more.");
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Title(Documents()[0]), "present");
}

// No is no: nothing opens. Up to 32 names open without a question.
TEST_F(DropTest, AnsweringNoOpensNothingAndFewFilesAreNotAsked) {
    std::string path = m_dir.MakePatternFile("same", 64);
    ASSERT_TRUE(Start());
    Answer("n");
    Drop(std::vector<std::string>(33, path));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Open 33 files?"});
    EXPECT_TRUE(Documents().empty());

    m_boxes.clear();
    Drop(std::vector<std::string>(32, path));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Documents().size(), 32u);
}

// A close request that arrives while the files open stops them and then closes the program,
// writing its settings.
TEST_F(DropTest, CloseRequestDuringTheOpeningsIsHonoured) {
    std::string path = m_dir.MakePatternFile("same", 64);
    ASSERT_TRUE(Start());
    size_t nOpenAtClose = 0;
    m_onFrameMessage = [&](UINT message) {
        if (message == WM_DROPFILES)
            m_session->requestClose(m_hFrame);
        if (message == WM_CLOSE && nOpenAtClose == 0)
            nOpenAtClose = Documents().size();
    };
    Drop(std::vector<std::string>(20, path));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(nOpenAtClose, 1u) << "the openings went on after the close request";
    EXPECT_FALSE(IsWindow(m_hFrame));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Setting("Save"), std::optional<std::string>("1"));
}

}  // namespace
}  // namespace app_test
