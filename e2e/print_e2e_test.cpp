// Printing on a real X server: the print command from the menu, Enter in the print dialog, the
// file name typed into the Print To File box, and the PDF read back with pdftotext.

#include "e2e/e2e_fixture.h"

// std
#include <cstdio>
#include <random>
#include <sstream>

namespace byteloom::e2e {
namespace {

class PrintE2eTest : public E2eTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
    }
    // The program on file, with no CUPS server: the "PDF" printer is the default one.
    unsigned long startProgram(const std::string& file) {
        m_child = launch(*m_xvfb, {BYTELOOM_E2E_PROGRAM, file},
                         {{"XDG_CONFIG_HOME", m_configDir},
                          {"BYTELOOM_E2E_LOG", m_log},
                          {"BYTELOOM_DRIVER", "x11"},
                          {"CUPS_SERVER", m_xvfb->tempDir() + "/no-cups.sock"}});
        return visibleWindow("Byteloom( - .*)?");
    }
};

std::string dumpLine(const std::string& bytes, size_t line) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%08zX  ", line);
    std::string out(76, ' ');
    out.replace(0, 10, sz);
    for (size_t i = 0; i < 16 && line + i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[line + i]);
        std::snprintf(sz, sizeof sz, "%02X", b);
        out.replace(10 + 3 * i + (i >= 8), 2, sz);
        // DEL has no glyph: the PDF holds the missing glyph, which pdftotext reads as U+FFFD.
        out[60 + i] = b >= 0x20 && b < 0x7F ? char(b) : b == 0x7F ? '\x01' : '.';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    for (size_t at = out.find('\x01'); at != std::string::npos; at = out.find('\x01', at))
        out.replace(at, 1, "\xEF\xBF\xBD");
    return out;
}

TEST_F(PrintE2eTest, PrintedPdfHoldsTheDumpLines) {
    REQUIRE_TOOLS("xdotool", "pdftotext", "pdfinfo");
    std::mt19937 random(7);
    std::string bytes(3000, '\0');
    for (char& c : bytes) c = char(random() & 0xFF);
    std::string file = m_xvfb->writeTemp("print.bin", bytes);
    std::string pdf = m_xvfb->tempDir() + "/printed.pdf";
    unsigned long frame = startProgram(file);
    ASSERT_NE(frame, 0u) << "no frame window named Byteloom appeared";
    focus(frame);
    xdotool({"key", "alt+a", "i"});
    unsigned long dialog = visibleWindow("Print");
    ASSERT_NE(dialog, 0u) << "the print command showed no print dialog";
    focus(dialog);
    xdotool({"key", "Return"});
    unsigned long box = visibleWindow("Print To File");
    ASSERT_NE(box, 0u) << "the PDF printer asked for no file name";
    focus(box);
    xdotool({"type", "--delay", "10", pdf});
    xdotool({"key", "Return"});
    for (int i = 0; i < 100 && !std::filesystem::exists(pdf); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "nothing was printed";

    XvfbSession::Result info = tool({"pdfinfo", pdf});
    EXPECT_NE(info.output.find("Byteloom - print.bin"), std::string::npos) << info.output;
    XvfbSession::Result text = tool({"pdftotext", "-fixed", "6", pdf, "-"});
    std::istringstream in(text.output);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
        size_t first = line.find_first_not_of(" \f");
        if (first != std::string::npos)
            lines.push_back(line.substr(first));
    }
    ASSERT_EQ(lines.size(), (bytes.size() + 15) / 16);
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], dumpLine(bytes, i * 16)) << i;
}

}  // namespace
}  // namespace byteloom::e2e
