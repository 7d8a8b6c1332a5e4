// The command line's two questions, --help and --version: answered on standard output with
// status 0, with or without a display, while a file that really has such a name still opens.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>

namespace byteloom::e2e {
namespace {

struct InfoCase {
    const char* name;
    const char* option;
    const char* firstLine;
    bool display;
};

class CommandLineInfo : public E2eTest, public testing::WithParamInterface<InfoCase> {};

TEST_P(CommandLineInfo, IsPrintedWithStatusZero) {
    ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty());
    const InfoCase& c = GetParam();
    std::vector<std::string> argv{"env", "-u", "BYTELOOM_DRIVER"};
    if (!c.display)
        argv.insert(argv.end(), {"-u", "DISPLAY"});
    argv.insert(argv.end(), {"XDG_CONFIG_HOME=" + m_configDir, BYTELOOM_E2E_PROGRAM, c.option});
    XvfbSession::Result r = tool(argv, {}, 10000);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.substr(0, r.output.find('\n') + 1), c.firstLine) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineInfo,
    testing::Values(
        InfoCase{"help_with_display", "--help", "Usage: byteloom [FILE]\n", true},
        InfoCase{"help_without_display", "--help", "Usage: byteloom [FILE]\n", false},
        InfoCase{"version_with_display", "--version", "byteloom " BYTELOOM_VERSION "\n", true},
        InfoCase{"version_without_display", "--version", "byteloom " BYTELOOM_VERSION "\n", false}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// The whole command line is a file name first: a file called --help opens in a window.
TEST_F(E2eTest, AFileNamedLikeTheOptionOpens) {
    REQUIRE_TOOLS("xdotool");
    ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty());
    std::string dir = m_xvfb->tempDir() + "/files";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/--help") << "not a question";
    m_child = ChildProcess::start({"env", "-C", dir, "XDG_CONFIG_HOME=" + m_configDir,
                                   "BYTELOOM_DRIVER=x11", BYTELOOM_E2E_PROGRAM, "--help"},
                                  m_xvfb->display());
    EXPECT_NE(visibleWindow("Byteloom - \\[--help\\]"), 0u) << "the file named --help did not open";
}

}  // namespace
}  // namespace byteloom::e2e
