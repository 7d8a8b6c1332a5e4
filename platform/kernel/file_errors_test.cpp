/*
 * Checks both errno translation tables row by row with parameterized tests. Each row carries a
 * label, an errno and the expected cause as a bare number, so renumbering the constants in the
 * implementation would show up here. The two suites share the row type but not the rows, because
 * the tables disagree on some errors.
 */
#include "platform/kernel/file_errors.h"

// std
#include <cerrno>

// test
#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    const char* name;
    int error;
    int cause;
};

// A fixture of its own for each function keeps the two row sets apart, since rows are bound to a
// fixture.
class FileErrorCauseTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(FileErrorCauseTest, Translates) {
    EXPECT_EQ(FileErrorCause(GetParam().error), GetParam().cause) << GetParam().name;
}

// The row label becomes part of the test name, so it must be unique within the suite and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    OsErrors, FileErrorCauseTest,
    testing::Values(ErrorCase{"no_error_number_is_still_a_failure", 0, 1},
                    ErrorCase{"not_found", ENOENT, 2}, ErrorCase{"not_a_directory", ENOTDIR, 3},
                    ErrorCase{"name_too_long", ENAMETOOLONG, 3},
                    ErrorCase{"symlink_loop", ELOOP, 3},
                    ErrorCase{"process_out_of_files", EMFILE, 4},
                    ErrorCase{"system_out_of_files", ENFILE, 4}, ErrorCase{"access", EACCES, 5},
                    ErrorCase{"permission", EPERM, 5}, ErrorCase{"read_only_fs", EROFS, 5},
                    ErrorCase{"directory", EISDIR, 5}, ErrorCase{"not_a_file", ENXIO, 5},
                    ErrorCase{"bad_handle", EBADF, 6}, ErrorCase{"unseekable", ESPIPE, 9},
                    ErrorCase{"io", EIO, 10}, ErrorCase{"text_busy", ETXTBSY, 11},
                    ErrorCase{"deadlock", EDEADLK, 12}, ErrorCase{"disk_full", ENOSPC, 13},
                    ErrorCase{"quota", EDQUOT, 13}, ErrorCase{"unlisted", EINVAL, 1},
                    ErrorCase{"unlisted_big", 9999, 1}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

class WriteErrorCauseTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(WriteErrorCauseTest, Translates) {
    EXPECT_EQ(WriteErrorCause(GetParam().error), GetParam().cause) << GetParam().name;
}

// ENFILE, EINVAL and EROFS expect 2, 10 and 1 here, against 4, 1 and 5 in the suite above.
INSTANTIATE_TEST_SUITE_P(
    ShortWrites, WriteErrorCauseTest,
    testing::Values(ErrorCase{"perm", EPERM, 5}, ErrorCase{"access", EACCES, 5},
                    ErrorCase{"bad_handle", EBADF, 6}, ErrorCase{"deadlock", EDEADLOCK, 11},
                    ErrorCase{"too_many_files", EMFILE, 4}, ErrorCase{"not_found", ENOENT, 2},
                    ErrorCase{"system_files", ENFILE, 2}, ErrorCase{"disk_full", ENOSPC, 13},
                    ErrorCase{"invalid", EINVAL, 10}, ErrorCase{"io", EIO, 10},
                    ErrorCase{"zero", 0, 1}, ErrorCase{"unlisted", EROFS, 1},
                    ErrorCase{"unlisted_big", 9999, 1}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
