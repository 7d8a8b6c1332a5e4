// Where the program's dialogs and message boxes appear, under openbox and with no window
// manager: each box opened 50 times in a row must be mapped at its laid-out size and place
// (read back with xwininfo) and take the keys that close it. The place without a window
// manager is the reference; message boxes are centred on the main window besides.

#include "e2e/e2e_fixture.h"

// std
#include <fstream>

namespace byteloom::e2e {
namespace {

using platform::x11test::startWindowManager;
using platform::x11test::WindowGeometry;
using platform::x11test::windowGeometry;

// What a box needs before it can be opened.
enum class Before {
    None,
    Changed,         // a pending change
    Selected,        // more than 256 bytes selected
    ChangedOutside,  // a pending change and the file made longer by another program
    ReadOnly,        // opened read-only in the open dialog
};

// Keys, then the window (by its whole title) that they must bring up, if any.
struct Step {
    std::vector<std::string> keys;
    std::string waitFor;
};

struct BoxCase {
    const char* name;
    Before setup;
    std::vector<Step> open;   // the last step brings up the box
    std::vector<Step> close;  // keys that reach the box (or what it opened) and close it
    bool messageBox;          // centred on the main window
};

const BoxCase kBoxes[] = {
    {"ClosePrompt",
     Before::Changed,
     {{{"alt+a", "c", "Return"}, "Byteloom"}},
     {{{"Escape"}, ""}},
     true},
    {"CloseAllPrompt",
     Before::Changed,
     {{{"alt+v", "Down", "Down", "Down", "Return"}, "Byteloom"}},
     {{{"Escape"}, ""}},
     true},
    {"About",
     Before::None,
     {{{"alt+a", "Right", "Right", "Right", "Right", "Right", "Return"}, "Informacion   "}},
     {{{"Escape"}, ""}},
     false},
    {"Print", Before::None, {{{"alt+a", "i"}, "Print"}}, {{{"Escape"}, ""}}, false},
    {"PrintSetup",
     Before::None,
     {{{"alt+a", "c", "c", "Return"}, "Print Setup"}},
     {{{"Escape"}, ""}},
     false},
    {"SearchStringTooLong", Before::Selected, {{{"F3"}, "Byteloom"}}, {{{"Return"}, ""}}, true},
    {"ChangedByAnotherProgram",
     Before::ChangedOutside,
     {{{"alt+a", "g"}, "Byteloom"}},
     {{{"Return"}, ""}},
     true},
    {"ReadOnlyFile", Before::ReadOnly, {{{"1"}, "Byteloom"}}, {{{"Return"}, ""}}, true},
    // The progress box shows while the PDF printer asks for a file name; Escape there stops
    // the job, which ends with "Error printing".
    {"PrintProgress",
     Before::None,
     {{{"alt+a", "i"}, "Print"}, {{"Return"}, "Byteloom Imprimir"}},
     {{{"Escape"}, "Byteloom"}, {{"Return"}, ""}},
     false},
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kRounds = 50;

class PlacementE2eTest : public E2eTest,
                         public testing::WithParamInterface<std::tuple<BoxCase, bool>> {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::string(BYTELOOM_E2E_PROGRAM).empty())
            << "the program (target byteloom) is not built";
        E2eTest::SetUp();
        m_file = m_xvfb->writeTemp("box.bin", randomBytes(5000, 11));
    }
    void TearDown() override {
        if (m_child.running())
            m_child.stop();
        if (m_wm.running())
            m_wm.stop();
        E2eTest::TearDown();
    }

    // The program with the file (or with none, to open it read-only), its document ready.
    unsigned long startProgram(const std::string& configDir) {
        const Before setup = std::get<0>(GetParam()).setup;
        std::vector<std::string> argv{BYTELOOM_E2E_PROGRAM};
        if (setup != Before::ReadOnly)
            argv.push_back(m_file);
        m_child = launch(*m_xvfb, argv,
                         {{"XDG_CONFIG_HOME", configDir},
                          {"XDG_STATE_HOME", m_xvfb->tempDir() + "/state"},
                          {"BYTELOOM_E2E_LOG", m_log},
                          {"BYTELOOM_DRIVER", "x11"},
                          {"CUPS_SERVER", m_xvfb->tempDir() + "/no-cups.sock"}});
        unsigned long frame = visibleWindow("Byteloom( - .*)?");
        if (!frame)
            return 0;
        focus(frame);
        if (setup == Before::ReadOnly) {
            // "&Archivo", "&abrir..": the name, "&Read Only", Enter.
            xdotool({"key", "alt+a", "a"});
            if (!visibleWindow("Open"))
                return 0;
            xdotool({"type", "--delay", "5", m_file});
            xdotool({"key", "alt+r", "Return"});
        }
        if (!visibleWindow("Byteloom - \\[box.bin\\]"))
            return 0;
        if (setup == Before::Changed || setup == Before::ChangedOutside)
            xdotool({"type", "1"});
        if (setup == Before::ChangedOutside)
            std::ofstream(m_file, std::ios::app) << 'x';
        if (setup == Before::Selected)
            xdotool({"key", "ctrl+Home", "shift+Next"});
        return m_peer->waitUntilIdle(frame) ? frame : 0;
    }

    // Runs the steps; the window the last one brought up (0 when one did not come).
    unsigned long run(const std::vector<Step>& steps) {
        unsigned long window = 0;
        for (const Step& step : steps) {
            std::vector<std::string> args{"key", "--delay", "20"};
            args.insert(args.end(), step.keys.begin(), step.keys.end());
            xdotool(args);
            window = 0;
            if (!step.waitFor.empty()) {
                window = visibleWindow(step.waitFor);
                if (!window) {
                    ADD_FAILURE() << "no window \"" << step.waitFor << "\" after "
                                  << step.keys.front();
                    return 0;
                }
            }
        }
        return window;
    }

    // Until the window manager and the program have done all they were asked so far.
    void settle(unsigned long frame) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(m_peer->windowManagerRoundTrip()) << "the window manager does not answer";
            // FIXME: now and then (about once in 300 openings of a print dialog with no window
            // manager, before these changes too) the program sits idle without answering the
            // question; asked again, it answers.
            bool bIdle = false;
            for (int nAsk = 0; nAsk < 3 && !bIdle; ++nAsk)
                bIdle = m_peer->waitUntilIdle(frame, false, 5000);
            EXPECT_TRUE(bIdle) << "the program does not go idle";
        }
    }

    // The box's geometry relative to the main window's, with the box's own size.
    struct Placement {
        WindowGeometry frame;
        WindowGeometry box;
        std::string relative() const {
            return std::to_string(box.width) + "x" + std::to_string(box.height) + " at " +
                   std::to_string(box.x - frame.x) + "," + std::to_string(box.y - frame.y) +
                   " from the main window" + (box.viewable ? "" : " (not viewable)");
        }
    };

    // Opens the box once, reads where it is, and closes it with the keys; false when it does
    // not open or the keys do not close it.
    bool openOnce(unsigned long frame, Placement* placement) {
        const BoxCase& c = std::get<0>(GetParam());
        unsigned long box = run(c.open);
        if (!box)
            return false;
        settle(frame);
        if (HasFailure())
            return false;
        placement->frame = windowGeometry(*m_xvfb, frame);
        placement->box = windowGeometry(*m_xvfb, box);
        run(c.close);
        const bool closed = eventually([&] { return !windowGeometry(*m_xvfb, box).viewable; });
        EXPECT_TRUE(closed) << "the keys did not reach the box";
        return closed;
    }

    std::string m_file;
    ChildProcess m_wm;
};

TEST_P(PlacementE2eTest, EveryOpeningIsMappedAtItsLaidOutSizeAndPlaceAndTakesTheKeys) {
    REQUIRE_TOOLS("xdotool", "xwininfo", "xprop");
    const auto& [c, underOpenbox] = GetParam();

    // Where the box goes without a window manager, from a copy of the program of its own.
    Placement reference;
    {
        unsigned long frame = startProgram(m_configDir + "-reference");
        ASSERT_NE(frame, 0u) << "the document did not open";
        ASSERT_TRUE(openOnce(frame, &reference));
        m_child.stop();
    }
    ASSERT_TRUE(reference.box.viewable);
    if (c.messageBox) {
        // Centred on the main window (kept on the screen, which it fits here).
        const WindowGeometry& f = reference.frame;
        const WindowGeometry& b = reference.box;
        EXPECT_EQ(b.x, f.x + (f.width - b.width) / 2) << reference.relative();
        EXPECT_EQ(b.y, f.y + (f.height - b.height) / 2) << reference.relative();
    }
    // No box of the program is smaller than this.
    EXPECT_GE(reference.box.width, 150);
    EXPECT_GE(reference.box.height, 80);

    if (underOpenbox) {
        std::string error;
        m_wm = startWindowManager(*m_xvfb, &error);
        ASSERT_TRUE(m_wm.running()) << error;
    }
    unsigned long frame = startProgram(m_configDir);
    ASSERT_NE(frame, 0u) << "the document did not open";
    int misplaced = 0;
    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
        Placement p;
        ASSERT_TRUE(openOnce(frame, &p)) << "round " << round;
        if (p.relative() != reference.relative() || p.box.width != reference.box.width) {
            ++misplaced;
            ADD_FAILURE() << "round " << round << ": " << p.relative() << ", without a window "
                          << "manager " << reference.relative();
        }
    }
    EXPECT_EQ(misplaced, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, PlacementE2eTest,
                         testing::Combine(testing::ValuesIn(kBoxes), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<BoxCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Openbox" : "_NoWindowManager");
                         });

}  // namespace
}  // namespace byteloom::e2e
