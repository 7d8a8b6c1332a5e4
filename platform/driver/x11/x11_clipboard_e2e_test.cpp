// The CLIPBOARD selection against xclip, both ways, with INCR for large blocks, a peer that
// never answers, and the hand-off to a clipboard manager (one of the tests' own) at exit.

#include "platform/driver/x11/testing/x11_e2e_fixture.h"

// std
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace platform::x11test {
namespace {

// The slash matters further down: the manager's copy of this type is looked up under a file name
// with an underscore in its place.
const std::string kPrivate = "application/x-byteloom-binary-data";
const std::vector<std::string> kTextTypes = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING",
                                             "TEXT"};

// The generator is seeded, so the same n and seed give the same bytes on each run and a failing
// transfer can be repeated. Each byte is the low eight bits of one draw, zeros and newlines
// included.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(random() & 0xFF);
    return s;
}

std::vector<uint8_t> bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The driver and xclip are two clients of the same X server, and the driver answers requests only
// while it is pumped. The helpers therefore pump the driver while they wait for xclip; a plain
// blocking wait on the test thread would leave both sides stuck until the time limit.
class ClipboardTest : public X11DriverTest {
protected:
    // Claims the clipboard with a private block and its text, as the platform clipboard does.
    void claim(const std::string& binary, const std::string& text) {
        std::vector<std::string> types = kTextTypes;
        // The private type goes in front of the four text types, so a claim offers five in all;
        // the type count checked below rests on this.
        types.insert(types.begin(), kPrivate);
        // Data is rendered on request. The callback holds its own copies of both strings, since it
        // runs after claim has returned, and it answers any type other than the private one with
        // the text.
        m_driver->clipboardClaim(types, [binary, text, this](const std::string& mime) {
            ++m_rendered;
            return std::optional<std::vector<uint8_t>>(bytes(mime == kPrivate ? binary : text));
        });
        // ASSERT_TRUE needs a function that returns void, so claim cannot hand back a result.
        ASSERT_TRUE(m_driver->ownsClipboard());
    }
    std::string xclipOut(const std::string& target) {
        XvfbSession::Result r = m_xvfb->run(
            {"xclip", "-o", "-selection", "clipboard", "-t", target}, {}, pumping(), 30000);
        // EXPECT rather than ASSERT, because this function returns a value; on failure the caller
        // still gets whatever xclip wrote.
        EXPECT_EQ(r.status, 0) << "xclip -o -t " << target;
        return r.output;
    }
    // xclip -i owning the clipboard until it is stopped.
    ChildProcess xclipIn(const std::string& target, const std::string& data) {
        // With -quiet xclip stays in the foreground, so the child's PID is the selection owner
        // itself and stopping the child ends the ownership.
        ChildProcess child =
            m_xvfb->spawn({"xclip", "-i", "-quiet", "-selection", "clipboard", "-t", target}, data);
        // spawn returns before xclip has taken the selection, so this polls for up to 10 s. On
        // timeout the child is returned all the same and the caller's own checks fail.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            m_driver->pump();
            std::vector<std::string> types = m_driver->clipboardTypes();
            // Both conditions are needed: after claim the driver's own list can hold the same
            // target, so the target alone would not show that xclip has taken over.
            if (!m_driver->ownsClipboard() &&
                std::find(types.begin(), types.end(), target) != types.end())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The caller has to keep the child in scope as long as it needs the data, since the
        // destructor kills it.
        return child;
    }
    int m_rendered = 0;
};

TEST_F(ClipboardTest, OtherProgramsReadOurTextAndPrivateBlock) {
    REQUIRE_TOOLS("xclip");
    // The length is given because the block holds zero bytes; built from the bare literal the
    // string would end after the first byte.
    const std::string binary("\x04\x00\x00\x00\x00\xFF\x0A\x00", 8);
    claim(binary, "caf\xC3\xA9 au lait");
    EXPECT_EQ(xclipOut("UTF8_STRING"), "caf\xC3\xA9 au lait");
    EXPECT_EQ(xclipOut("STRING"), "caf\xC3\xA9 au lait");
    EXPECT_EQ(xclipOut(kPrivate), binary);
    // Blocks this small fit in a single property, so none of the three reads may have started an
    // INCR transfer.
    EXPECT_EQ(m_driver->clipboardIncrTransfers(), 0u);
    std::string targets = xclipOut("TARGETS");
    for (const std::string& t : kTextTypes)
        EXPECT_NE(targets.find(t), std::string::npos) << targets;
    EXPECT_NE(targets.find(kPrivate), std::string::npos) << targets;
    // Our own reads do not go through the server.
    int before = m_rendered;
    EXPECT_EQ(m_driver->clipboardRead(kPrivate), bytes(binary));
    // One local read calls the callback exactly once, so nothing is rendered twice or answered
    // from an older copy.
    EXPECT_EQ(m_rendered, before + 1);
    EXPECT_EQ(m_driver->clipboardTypes().size(), 5u);
    // The callback would return the text for this type too, so the empty result shows that the
    // driver checks the request against the claimed types first.
    EXPECT_EQ(m_driver->clipboardRead("image/png"), std::nullopt);
}

TEST_F(ClipboardTest, LargeBlockGoesOutInIncrPieces) {
    REQUIRE_TOOLS("xclip");
    // This makes 5242897 bytes, an odd number, so the last piece cannot be a full one for any even
    // piece size.
    const std::string big = randomBytes(5 * 1024 * 1024 + 17, 9);
    claim(big, "t");
    std::string out = xclipOut(kPrivate);
    ASSERT_EQ(out.size(), big.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data; the
    // size check before it reports a short transfer by its numbers.
    EXPECT_TRUE(out == big);
    EXPECT_EQ(m_driver->clipboardIncrTransfers(), 1u);
}

TEST_F(ClipboardTest, WeReadWhatXclipOwnsAndLoseOurs) {
    REQUIRE_TOOLS("xclip");
    bool lost = false;
    // The handler is set before the claim and runs while xclipIn pumps, so the flag can be checked
    // as soon as that returns.
    m_driver->setClipboardLostHandler([&lost] { lost = true; });
    claim("x", "x");
    ChildProcess text = xclipIn("UTF8_STRING", "hello from xclip \xE2\x82\xAC");
    EXPECT_TRUE(lost);
    EXPECT_FALSE(m_driver->ownsClipboard());
    std::vector<std::string> types = m_driver->clipboardTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), "UTF8_STRING"), types.end());
    // TARGETS is the query for the list, not a data format, so it must not appear among the types.
    EXPECT_EQ(std::find(types.begin(), types.end(), "TARGETS"), types.end());
    EXPECT_EQ(m_driver->clipboardRead("UTF8_STRING"), bytes("hello from xclip \xE2\x82\xAC"));
    text.stop();

    const std::string binary("\x03\x00\x00\x00\x00\x01\x02", 7);
    // The driver lost its ownership to the first xclip, so this time xclipIn's wait hangs on the
    // type list alone.
    ChildProcess priv = xclipIn(kPrivate, binary);
    EXPECT_EQ(m_driver->clipboardRead(kPrivate), bytes(binary));
}

TEST_F(ClipboardTest, WeReadXclipsLargeBlockInIncrPieces) {
    REQUIRE_TOOLS("xclip");
    const std::string big = randomBytes(5 * 1024 * 1024 + 3, 4);
    ChildProcess owner = xclipIn(kPrivate, big);
    std::optional<std::vector<uint8_t>> got = m_driver->clipboardRead(kPrivate);
    // Stops the test here on an empty result, since the lines below dereference it.
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), big.size());
    EXPECT_TRUE(*got == bytes(big));
}

TEST_F(ClipboardTest, OwnerThatNeverAnswersCostsABoundedWait) {
    m_peer->takeClipboardSilently();
    m_driver->setClipboardTimeout(std::chrono::milliseconds(500));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_driver->clipboardRead("UTF8_STRING"), std::nullopt);
    EXPECT_TRUE(m_driver->clipboardTypes().empty());
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(900));  // both waited for their time limit
    // A generous bound, for a machine under load: ten times the two limits.
    EXPECT_LT(took, std::chrono::seconds(10));
    // The driver is still usable afterwards.
    claim("a", "b");
    EXPECT_EQ(m_driver->clipboardRead("UTF8_STRING"), bytes("b"));
}

// An owner that trickles its INCR transfer keeps making progress, so only a deadline on the
// whole read ends it: the menu's question for the types gives up after its short one.
TEST_F(ClipboardTest, TricklingOwnerIsCutOffByTheWholeReadsDeadline) {
    std::atomic<unsigned long> ownerWindow = 0;
    std::atomic<bool> ownerDone = false;
    std::thread owner([&] {
        X11Peer peer(m_xvfb->display());
        ownerWindow = peer.window();
        peer.serveClipboardAs(X11Peer::HostileOwner::SlowIncr, 6000);
        ownerDone = true;
    });
    if (!eventually([&] { return ownerWindow && m_peer->clipboardOwner() == ownerWindow; })) {
        owner.join();
        FAIL() << "the trickling owner never took the clipboard";
    }
    m_driver->setClipboardDeadlines(std::chrono::milliseconds(800),
                                    std::chrono::milliseconds(1500));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_driver->clipboardTypes().empty());
    auto typesTook = std::chrono::steady_clock::now() - start;
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_driver->clipboardRead("UTF8_STRING"), std::nullopt);
    auto readTook = std::chrono::steady_clock::now() - start;
    // The owner goes on for 6 s: both reads gave up while it was still trickling.
    EXPECT_FALSE(ownerDone) << "a read waited for the owner to stop (types " << typesTook.count()
                            << " ns, read " << readTook.count() << " ns)";
    owner.join();
}

// A list of made-up atoms is named in one go and remembered: the second look asks the server
// nothing (no further BadAtom errors), and the real type among them is still found.
TEST_F(ClipboardTest, BogusTargetsAreNamedOnceAndRemembered) {
    std::atomic<unsigned long> ownerWindow = 0;
    std::thread owner([&] {
        X11Peer peer(m_xvfb->display());
        ownerWindow = peer.window();
        peer.serveClipboardAs(X11Peer::HostileOwner::BogusTargets, 4000);
    });
    if (!eventually([&] { return ownerWindow && m_peer->clipboardOwner() == ownerWindow; })) {
        owner.join();
        FAIL() << "the owner never took the clipboard";
    }
    EXPECT_EQ(m_driver->clipboardTypes(), std::vector<std::string>{"UTF8_STRING"});
    const unsigned long errors = m_driver->protocolErrors();
    EXPECT_EQ(m_driver->clipboardTypes(), std::vector<std::string>{"UTF8_STRING"});
    EXPECT_EQ(m_driver->protocolErrors(), errors);
    owner.join();
}

TEST_F(ClipboardTest, ReleasedClipboardIsNoLongerOffered) {
    REQUIRE_TOOLS("xclip");
    claim("a", "b");
    m_driver->clipboardRelease();
    EXPECT_FALSE(m_driver->ownsClipboard());
    EXPECT_TRUE(m_driver->clipboardTypes().empty());
    XvfbSession::Result r =
        m_xvfb->run({"xclip", "-o", "-selection", "clipboard"}, {}, pumping(), 10000);
    // With no owner left xclip has nothing to print and exits with an error.
    EXPECT_NE(r.status, 0);
}

// The tests' own clipboard manager, running until the test ends; its files in dir.
struct Manager {
    ChildProcess process;
    std::string dir;
    // A missing file reads as an empty string, so comparing with non-empty data also proves that
    // the file was written.
    std::string saved(const std::string& file) const {
        std::ifstream in(dir + "/" + file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

Manager startManager(const XvfbSession& xvfb, bool silent = false) {
    Manager m;
    m.dir = xvfb.tempDir() + (silent ? "/silent-manager" : "/manager");
    std::filesystem::create_directories(m.dir);
    std::vector<std::string> argv{BYTELOOM_TEST_CLIPBOARD_MANAGER, m.dir};
    if (silent)
        argv.push_back("--silent");
    m.process = ChildProcess::start(argv, xvfb.display());
    // The manager creates the ready file once it is up; 500 looks 10 ms apart wait about 5 s at
    // most.
    for (int i = 0; i < 500 && !std::filesystem::exists(m.dir + "/ready"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(m.dir + "/ready")) << "the clipboard manager did not start";
    return m;
}

TEST_F(ClipboardTest, ManagerTakesEveryTypeAtTheHandOffAndServesThemAfterwards) {
    REQUIRE_TOOLS("xclip");
    Manager manager = startManager(*m_xvfb);
    // Large enough to go both ways in INCR pieces.
    const std::string big = randomBytes(3 * 1024 * 1024 + 5, 11);
    claim(big, "caf\xC3\xA9");
    EXPECT_TRUE(m_driver->clipboardHandOff(std::chrono::seconds(10)));
    EXPECT_TRUE(manager.saved("application_x-byteloom-binary-data.bin") == big);
    EXPECT_EQ(manager.saved("UTF8_STRING.bin"), "caf\xC3\xA9");
    EXPECT_GE(m_driver->clipboardIncrTransfers(), 1u);
    // The manager owns the clipboard now and serves the copy after we have gone.
    m_driver->pump();
    EXPECT_FALSE(m_driver->ownsClipboard());
    // Closing the driver leaves the manager as the only possible source of the data, and there is
    // nothing to pump during the run below.
    m_driver.reset();
    XvfbSession::Result r =
        m_xvfb->run({"xclip", "-o", "-selection", "clipboard", "-t", kPrivate}, {}, {}, 30000);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.output == big);
}

TEST_F(ClipboardTest, NoHandOffWithoutAManagerOrWithoutOurData) {
    claim("a", "b");
    EXPECT_FALSE(m_driver->clipboardHandOff(std::chrono::seconds(10)));
    // A failed hand-off must leave the claim as it was.
    EXPECT_TRUE(m_driver->ownsClipboard());
    Manager manager = startManager(*m_xvfb);
    m_driver->clipboardRelease();
    EXPECT_FALSE(m_driver->clipboardHandOff(std::chrono::seconds(10)));
    // This time a manager is running but there is nothing to hand over, so it must not have saved
    // anything.
    EXPECT_FALSE(std::filesystem::exists(manager.dir + "/saved"));
}

TEST_F(ClipboardTest, ManagerThatNeverAnswersCostsTheLimitAtMost) {
    Manager manager = startManager(*m_xvfb, true);
    claim("a", "b");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_driver->clipboardHandOff(std::chrono::milliseconds(500)));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(450));
    EXPECT_LT(took, std::chrono::seconds(5));  // generous, for a machine under load
    EXPECT_TRUE(m_driver->ownsClipboard());
}

}  // namespace
}  // namespace platform::x11test
