/*
 * Checks pathsFromUriList against a table of inputs and the exact paths expected from each. The
 * cases share one comparison, with "workstation" as the local host name, so a new case is just a
 * new row. An empty expected list means that the whole input must be dropped.
 */
#include "platform/driver/x11/detail/uri_list.h"

// std
#include <gtest/gtest.h>

namespace platform::x11 {
namespace {

using namespace std::string_literals;

// text is a std::string and not a C string, so that raw_nul_dropped can carry a NUL inside its
// line; the s suffix on that literal keeps the bytes after it.
struct UriCase {
    const char* name;
    std::string text;
    std::vector<std::string> paths;
};

class UriListTest : public testing::TestWithParam<UriCase> {};

TEST_P(UriListTest, ParsesLocalFiles) {
    EXPECT_EQ(pathsFromUriList(GetParam().text, "workstation"), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UriListTest,
    testing::Values(
        UriCase{"empty_host", "file:///tmp/a.bin\r\n", {"/tmp/a.bin"}},
        UriCase{"localhost", "file://localhost/tmp/a.bin\r\n", {"/tmp/a.bin"}},
        UriCase{"localhost_any_case", "FILE://LocalHost/x\r\n", {"/x"}},
        UriCase{"own_host_name", "file://workstation/home/u/f\r\n", {"/home/u/f"}},
        UriCase{"other_host_ignored", "file://elsewhere/tmp/a\r\n", {}},
        UriCase{"single_slash_form", "file:/tmp/a\r\n", {"/tmp/a"}},
        UriCase{"several_with_comments",
                "# dropped by a file manager\r\nfile:///a\r\nhttp://example.com/b\r\nfile:///c\r\n",
                {"/a", "/c"}},
        UriCase{"last_line_without_crlf", "file:///a\r\nfile:///b", {"/a", "/b"}},
        UriCase{"bare_lf", "file:///a\nfile:///b\n", {"/a", "/b"}},
        UriCase{"blank_lines", "\r\n\r\nfile:///a\r\n\r\n", {"/a"}},
        UriCase{"percent_decoding", "file:///tmp/My%20File%2523.bin\r\n", {"/tmp/My File%23.bin"}},
        UriCase{"utf8_bytes", "file:///tmp/%C3%A9t%C3%A9\r\n", {"/tmp/\xC3\xA9t\xC3\xA9"}},
        UriCase{"lower_case_hex", "file:///a%2fb\r\n", {"/a/b"}},
        UriCase{"truncated_escape_dropped", "file:///a%2\r\nfile:///ok\r\n", {"/ok"}},
        UriCase{"bad_hex_dropped", "file:///a%zz\r\n", {}},
        UriCase{"encoded_nul_dropped", "file:///a%00b\r\n", {}},
        UriCase{"raw_nul_dropped", "file:///dir/victim\0-other\r\nfile:///ok\r\n"s, {"/ok"}},
        UriCase{
            "encoded_controls_dropped",
            "file:///a%0Ab\r\nfile:///a%0db\r\nfile:///a%1Bb\r\nfile:///a%7fb\r\nfile:///a%09b\r\n",
            {}},
        UriCase{
            "raw_controls_dropped", "file:///a\tb\r\nfile:///a\x1b[2Jb\r\nfile:///a\x7f\r\n", {}},
        UriCase{"high_bytes_kept", "file:///a%80%FF\r\n", {"/a\x80\xFF"}},
        UriCase{"fragment_and_query_cut", "file:///a#frag\r\nfile:///b?q=1\r\n", {"/a", "/b"}},
        UriCase{"relative_dropped", "file:tmp/a\r\nfile://\r\nfile:///\r\n", {"/"}},
        UriCase{"not_a_uri", "/tmp/plain/path\r\nfiles:///x\r\n", {}}),
    [](const testing::TestParamInfo<UriCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::x11
