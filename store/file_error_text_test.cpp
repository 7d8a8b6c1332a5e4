/*
 * Checks the cause lookup, the file error report with its shortened paths, and general formatting
 * with its plain cut. The tables pair inputs with exact texts, so a change of wording or size
 * limit must be made here too. Formatting tests write into a GuardedText, whose filler bytes
 * reveal a write past the end.
 */
#include "store/file_error_text.h"

// platform
#include "platform/afx/exception.h"

// std
#include <climits>
#include <cstring>
#include <string>

// gtest
#include <gtest/gtest.h>

namespace {

TEST(FileErrorText, CauseTexts) {
    struct Case {
        int nCause;
        const char* szText;
    };
    // Naming each cause constant ties the order of the text table to the constants' values. The
    // last five rows lie outside 0 to 14: 15 is the first value past the end, and the negative
    // ones test the lower bound.
    const Case kCases[] = {
        {CFileException::none, "No error occurred"},
        {CFileException::generic, "An unspecified error occurred"},
        {CFileException::fileNotFound, "The file not found"},
        {CFileException::badPath, "All or part of the path is invalid"},
        {CFileException::tooManyOpenFiles, "The permitted number of open files was exceeded"},
        {CFileException::accessDenied, "Access to the file denied"},
        {CFileException::invalidFile, "There was an attempt to use an invalid file handle"},
        {CFileException::removeCurrentDir, "Current working directory cannot be removed"},
        {CFileException::directoryFull, "There are no more directory entries"},
        {CFileException::badSeek, "There was an error trying to set the file pointer"},
        {CFileException::hardIO, "There was a hardware error"},
        {CFileException::sharingViolation, "SHARE.EXE was not loaded, or shared region was locked"},
        {CFileException::lockViolation,
         "There was an attempt to lock a region that was already locked"},
        {CFileException::diskFull, "The disk is full"},
        {CFileException::endOfFile, "The end of file was reached"},
        {-1, "An unspecified error occurred"},
        {15, "An unspecified error occurred"},
        {0xFFFF, "An unspecified error occurred"},
        {INT_MIN, "An unspecified error occurred"},
        {INT_MAX, "An unspecified error occurred"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nCause);
        EXPECT_STREQ(FileErrorCauseText(c.nCause), c.szText);
    }
}

// A message buffer with a guard after it, to see that nothing is written past the buffer.
struct GuardedText {
    // The guard must directly follow szText: both are char arrays, so no padding separates them
    // and the first byte past the buffer is guard[0].
    char szText[kMessageSize];
    char guard[32];
    GuardedText() {
        // Neither array is left with a zero byte, so the text ends only where the formatter puts
        // its terminator.
        std::memset(szText, '#', sizeof szText);
        std::memset(guard, 'G', sizeof guard);
    }
    bool GuardIntact() const {
        for (char c : guard)
            if (c != 'G')
                return false;
        return true;
    }
};

std::string repeat(const std::string& piece, int nTimes) {
    std::string out;
    for (int i = 0; i < nTimes; ++i) out += piece;
    return out;
}

TEST(FileErrorText, ReportText) {
    const std::string kHead = "File error:\n";
    const std::string kEllipsis = "\xE2\x80\xA6";
    struct Case {
        const char* szName;
        std::string path;
        int nCause;
        std::string expected;
    };
    // A path that makes the text 255 characters long: the longest text shown whole.
    const std::string pathFits(255 - kHead.size() - std::strlen("\nThe disk is full"), 'p');
    // "The disk is full" leaves 255 - 12 - 17 = 226 bytes for the path, so the 227-byte path keeps
    // 111 and 112 bytes around the ellipsis. "Access to the file denied" leaves 217, and 107 stay
    // on each side. In the two-byte case the head's cut at 111 falls inside a character and moves
    // back to 110, which is 55 characters; the tail's 112 bytes already start on a boundary.
    const Case kCases[] = {
        {"short", "/home/u/disk.img", CFileException::diskFull,
         kHead + "/home/u/disk.img\nThe disk is full"},
        {"unknown-cause", "a", 99, kHead + "a\nAn unspecified error occurred"},
        {"exactly-255", pathFits, CFileException::diskFull,
         kHead + pathFits + "\nThe disk is full"},
        // Longer paths lose their middle to an ellipsis (three bytes), so the cause still shows.
        {"one-too-many-shortens-the-path", std::string(100, 'a') + std::string(126, 'b') + "q",
         CFileException::diskFull,
         kHead + std::string(100, 'a') + std::string(11, 'b') + kEllipsis + std::string(111, 'b') +
             "q\nThe disk is full"},
        {"a-very-long-path-keeps-its-ends", "/start/" + std::string(5000, 'x') + "/name.bin",
         CFileException::accessDenied,
         kHead + "/start/" + std::string(100, 'x') + kEllipsis + std::string(98, 'x') +
             "/name.bin\nAccess to the file denied"},
        // A cut never splits a character: these are two bytes each.
        {"cuts-between-characters", repeat("\xC3\xA9", 200), CFileException::diskFull,
         kHead + repeat("\xC3\xA9", 55) + kEllipsis + repeat("\xC3\xA9", 56) +
             "\nThe disk is full"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        GuardedText text;
        int n = FormatFileErrorText(text.szText, c.path.c_str(), c.nCause);
        EXPECT_EQ(std::string(text.szText), c.expected);
        // The count is in bytes, without the terminator: the two-byte case returns 254, because
        // its head gave up a byte.
        EXPECT_EQ(n, int(c.expected.size()));
        EXPECT_LE(c.expected.size(), 255u);
        EXPECT_TRUE(text.GuardIntact());
    }
}

TEST(FileErrorText, MessageFormatting) {
    GuardedText text;
    // The long operand makes the quotient a long, as %ld needs; 5368709120 itself does not fit in
    // 32 bits.
    FormatMessageText(text.szText, "Selected data (%ldK) is too big to fit into the clipboard",
                      5368709120L / 1024);
    EXPECT_STREQ(text.szText, "Selected data (5242880K) is too big to fit into the clipboard");

    GuardedText cut;
    std::string name(600, 'n');
    // Unlike a file error's path, this text is cut at its end: "File " takes 5 bytes, 250 of the
    // name follow, and the question is lost.
    int n = FormatMessageText(cut.szText, "File %s has been changed.\nSave changes to disk?",
                              name.c_str());
    EXPECT_EQ(n, 255);
    EXPECT_EQ(std::string(cut.szText), "File " + std::string(250, 'n'));
    EXPECT_TRUE(cut.GuardIntact());
}

}  // namespace
