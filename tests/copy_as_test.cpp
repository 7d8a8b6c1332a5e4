// Bytes out as text and back, checksums, fills and saving a selection, as a user does them:
// the Editar and Archivo menus by their keys, the dialogs answered with keys, and the clipboard
// as other programs read and fill it.

#include "tests/app_fixture.h"

// program
#include "res/resource_ids.h"
#include "view/byte_text.h"

// std
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

namespace app_test {
namespace {

using Bytes = std::vector<uint8_t>;
// Offered by an ordinary copy next to the text types or alone, and absent after any of the Copy As
// forms.
const std::string kPrivateMime = "application/x-byteloom-binary-data";
// The box raised before a paste or fill of more than 256 bytes, which goes straight to the file,
// and again before such a fill is undone.
const std::string kQuestion = "The changes will be immediately written to disk.";
// Compared as a whole with the clipboard's list, so the order counts as well as the names.
const std::vector<std::string> kTextTypes = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING",
                                             "TEXT"};

Bytes BytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
// comparison.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tests press the menu keys, answer the dialogs through handlers set up beforehand, and then
// look at the pending changes, the file on disk and the clipboard as another program sees it. A
// handler or answer has to be in place before Keys is called, because the dialog opens and closes
// inside that call. Small edits stay pending in the view's file object, while those over 256 bytes
// ask first and are written through; Changes checks the first kind and ReadFile the second.
class CopyAsTest : public AppFixture {
protected:
    // The reference points into the open document, so it must not be used once that window is
    // closed.
    CDumpView& Open(const std::string& path, BOOL bReadOnly = FALSE) {
        g_pMainFrame->OpenDocument(path.c_str(), bReadOnly);
        EXPECT_TRUE(Idle());
        return Doc(ActiveDocument())->m_view;
    }
    CDumpView& OpenPattern(long lLength) { return Open(m_dir.MakePatternFile("f.bin", lLength)); }
    // Waits once, after the last key. A failed ASSERT here leaves only this helper; the test
    // itself goes on.
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) m_session->press(k);
        ASSERT_TRUE(Idle());
    }
    // Caret on lFirst, then Shift+Right to lLast: the bytes between selected.
    void Select(CDumpView& view, long lFirst, long lLast) {
        // m_extending plays the part of the held Shift key. It is off for the first move, which
        // sets the anchor, and switched off again afterwards so that later moves do not extend the
        // selection. Both ends are included: 100 to 116 is 17 bytes.
        view.MoveCaret(lFirst, 0, TRUE);
        view.m_extending = TRUE;
        view.MoveCaret(lLast, 0, TRUE);
        view.m_extending = FALSE;
        ASSERT_TRUE(Idle());
    }
    // Gives nullopt when the clipboard does not offer the type.
    std::optional<Bytes> OtherProgramReads(const std::string& mime) {
        return m_session->host().clipboardRead(mime);
    }
    void OtherProgramCopiesText(const std::string& text) {
        // Offers text only, without the program's private format, as foreign programs do.
        m_session->host().hostClipboard({{"UTF8_STRING", BytesOf(text)}});
    }
    // Collects the pending bytes of the whole file by offset, so comparing the map also proves
    // that nothing outside the expected range was touched.
    static std::map<long, BYTE> Changes(CDumpView& view) {
        std::map<long, BYTE> changes;
        view.m_file.ForEachChange(0, view.m_file.m_lLength,
                                  [&](long lOffset, BYTE b) { changes[lOffset] = b; });
        return changes;
    }
    bool Grayed(UINT nID) {
        HMENU hMenu = GetMenu(m_hFrame);
        // Menu states are set when a menu is about to open, so the message has to go out before
        // the state is read.
        SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
        return (GetMenuState(hMenu, nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    // Takes a first offset and a count, unlike Select, which takes the first and last offsets.
    static Bytes Pattern(long lFirst, long lCount) {
        Bytes bytes;
        for (long o = lFirst; o < lFirst + lCount; ++o) bytes.push_back(PatternByte(o));
        return bytes;
    }
};

// The submenu's keys for each form, and what other programs then read.
TEST_F(CopyAsTest, EachFormPutsOnlyItsTextOnTheClipboard) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(4096);
    const struct {
        const char* key;
        ByteTextForm form;
    } forms[] = {
        {"h", ByteTextForm::kHex},     {"s", ByteTextForm::kHexCompact},
        {"c", ByteTextForm::kCArray},  {"b", ByteTextForm::kBase64},
        {"e", ByteTextForm::kEscaped}, {"a", ByteTextForm::kCharacters},
    };
    Select(view, 100, 116);  // 17 bytes, across a line end of the hex form
    const Bytes bytes = Pattern(100, 17);
    for (const auto& f : forms) {
        SCOPED_TRACE(f.key);
        Keys({"Alt+e", "o", f.key});
        // The expected text comes from FormatByteText too, so this pins down which form each key
        // picks, not how that form is laid out.
        const Bytes text = BytesOf(FormatByteText(f.form, bytes.data(), bytes.size()));
        EXPECT_EQ(m_session->host().clipboardTypes(), kTextTypes);
        EXPECT_EQ(OtherProgramReads("UTF8_STRING"), text);
        EXPECT_EQ(OtherProgramReads(kPrivateMime), std::nullopt);
        long lFirst, lLast;
        EXPECT_TRUE(view.GetSelection(&lFirst, &lLast));  // the selection stays
        EXPECT_EQ(lFirst, 100);
        EXPECT_EQ(lLast, 116);
    }
    EXPECT_TRUE(m_boxes.empty());
    // Pending changes are what is copied.
    view.m_file.SetByte(100, 0xAB);
    Keys({"Alt+e", "o", "s"});
    // The compact form starts with the two digits of the first byte, so changing byte 100 to 0xAB
    // alters just the first two characters.
    Bytes compact = BytesOf(FormatByteText(ByteTextForm::kHexCompact, bytes.data(), 17));
    compact[0] = 'A';
    compact[1] = 'B';
    EXPECT_EQ(OtherProgramReads("UTF8_STRING"), compact);
}

// Up to 256 MiB a copy is offered as text too; beyond, in the private format only.
TEST_F(CopyAsTest, ACopyOver256MiBOffersNoText) {
    ASSERT_TRUE(Start());
    const std::string path = m_dir.Path() + "/big.bin";
    // 268435457 bytes, one more than the limit.
    const long lLength = (256L << 20) + 1;
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // Sets the length without writing data, so the large file costs almost no disk space or
        // time.
        ASSERT_EQ(::ftruncate(fd, lLength), 0);
        ::close(fd);
    }
    CDumpView& view = Open(path);
    Select(view, 0, lLength - 1);
    Keys({"Ctrl+c"});
    EXPECT_EQ(m_session->host().clipboardTypes(), std::vector<std::string>{kPrivateMime});
    // Leaving out byte 0 makes the selection exactly 268435456 bytes, the largest that is still
    // offered as text.
    Select(view, 1, lLength - 1);
    Keys({"Ctrl+c"});
    std::vector<std::string> types = kTextTypes;
    // The private format comes first in the list, before the text types.
    types.insert(types.begin(), kPrivateMime);
    EXPECT_EQ(m_session->host().clipboardTypes(), types);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(CopyAsTest, MenuStatesFollowSelectionAndClipboardText) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(4096);
    for (UINT id : {IDM_EDIT_COPY_AS_HEX, IDM_EDIT_COPY_AS_CHARACTERS, IDM_EDIT_FILL,
                    IDM_FILE_SAVE_SELECTION})
        EXPECT_TRUE(Grayed(id)) << id;
    // Needs no selection, since a checksum can cover the whole file.
    EXPECT_FALSE(Grayed(IDM_EDIT_CHECKSUM));
    // Nothing has put text on the clipboard yet; the last check repeats this once "41" is there.
    EXPECT_TRUE(Grayed(IDM_EDIT_PASTE_HEX));
    Select(view, 0, 3);
    for (UINT id : {IDM_EDIT_COPY_AS_HEX, IDM_EDIT_COPY_AS_CHARACTERS, IDM_EDIT_FILL,
                    IDM_FILE_SAVE_SELECTION})
        EXPECT_FALSE(Grayed(id)) << id;
    OtherProgramCopiesText("41");
    EXPECT_FALSE(Grayed(IDM_EDIT_PASTE_HEX));
}

// Copy as any hexadecimal form, paste from hex text elsewhere: the same bytes.
TEST_F(CopyAsTest, HexFormsPasteBackAsTheSameBytes) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(4096);
    int nForm = 0;
    // Base64 and plain characters are left out: the paste reads hexadecimal digits, which those
    // forms do not hold.
    for (const char* key : {"h", "s", "c", "e"}) {
        SCOPED_TRACE(key);
        // Drops the paste of the round before, so Changes reports only this round's bytes.
        view.m_file.DiscardChanges();
        Select(view, 40, 40 + 99);
        Keys({"Alt+e", "o", key});
        view.MoveCaret(1000 + nForm++, 0, TRUE);
        Keys({"Alt+e", "x"});
        std::map<long, BYTE> expected;
        // The expected offsets start at the caret as it stands after the paste, so this also
        // relies on the paste leaving it where it was. At 100 bytes the paste stays pending and
        // asks nothing.
        for (long i = 0; i < 100; ++i) expected[view.m_caretOffset + i] = PatternByte(40 + i);
        EXPECT_EQ(Changes(view), expected);
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(CopyAsTest, PasteFromHexTextRefusalsAndTheLargePaste) {
    ASSERT_TRUE(Start());
    const std::string path = m_dir.MakePatternFile("f.bin", 4096);
    CDumpView& view = Open(path);
    view.MoveCaret(10, 0, TRUE);

    // Positions count from 1 and include the spaces: in "41 42 4G" the G is the eighth character.
    // "41 4" has three digits, and the last text is only white space.
    const struct {
        const char* text;
        const char* box;
    } refusals[] = {
        {"41 42 4G", "'G' at position 8 is not a hexadecimal digit"},
        {"41 4", "The clipboard's text has an odd number of hexadecimal digits"},
        {" \n", "The clipboard's text holds no hexadecimal digits"},
    };
    for (const auto& r : refusals) {
        m_boxes.clear();
        OtherProgramCopiesText(r.text);
        Keys({"Alt+e", "x"});
        EXPECT_EQ(m_boxes, std::vector<std::string>{r.box});
        EXPECT_FALSE(view.m_file.HasChanges());
    }

    // Near the end the bytes past it are left out, as a paste leaves them.
    m_boxes.clear();
    // The file has 4096 bytes, so only two fit from here and the third value is dropped without a
    // message. The braces, commas and 0x prefixes are skipped.
    view.MoveCaret(4094, 0, TRUE);
    OtherProgramCopiesText("{ 0x01, 0x02, 0x03 }");
    Keys({"Alt+e", "x"});
    EXPECT_EQ(Changes(view), (std::map<long, BYTE>{{4094, 1}, {4095, 2}}));
    EXPECT_TRUE(m_boxes.empty());

    // 300 bytes ask, then save the pending changes and write through.
    std::string text;
    for (int i = 0; i < 300; ++i) text += "EE ";
    OtherProgramCopiesText(text);
    view.MoveCaret(0, 0, TRUE);
    Answer("Enter");
    Keys({"Alt+e", "x"});
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    // The two bytes pasted near the end were still pending; they have gone to the disk with the
    // large paste, which is why they appear in the expected contents below.
    EXPECT_FALSE(view.m_file.HasChanges());
    Bytes expected = Pattern(0, 4096);
    std::fill(expected.begin(), expected.begin() + 300, 0xEE);
    expected[4094] = 1;
    expected[4095] = 2;
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(CopyAsTest, ReadOnlyFilesRefusePasteAndFill) {
    ASSERT_TRUE(Start());
    CDumpView& view = Open(m_dir.MakePatternFile("f.bin", 100), TRUE);
    OtherProgramCopiesText("41");
    Keys({"Alt+e", "x"});
    Select(view, 0, 9);
    // No handler is set up for the fill dialog here: the refusal has to come before it would open.
    Keys({"Alt+e", "l"});
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"This is a read-only file", "This is a read-only file"}));
    EXPECT_FALSE(view.m_file.HasChanges());
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(CopyAsTest, FillRepeatsThePatternOverExactlyTheSelection) {
    ASSERT_TRUE(Start());
    const std::string path = m_dir.MakePatternFile("f.bin", 100000);
    CDumpView& view = Open(path);
    Select(view, 10, 19);
    OnDialog("Rellenar", [this](HWND) {
        // An odd last digit is accepted here and becomes a byte of its own, 0x0E, whereas the
        // paste refuses an odd count.
        m_session->type("AB CD E");
        m_session->press("Enter");
    });
    Keys({"Alt+e", "l"});
    std::map<long, BYTE> expected;
    const BYTE pattern[] = {0xAB, 0xCD, 0x0E};
    // The pattern starts at the first selected byte, not at a multiple of its length: offset 10
    // gets AB, 11 CD, 12 0E, and 19, with index 9 % 3 = 0, AB again.
    for (long o = 10; o <= 19; ++o) expected[o] = pattern[(o - 10) % 3];
    EXPECT_EQ(Changes(view), expected);

    // More than 256 bytes: the question, then straight to the disk with what was pending.
    Select(view, 1000, 50999);
    OnDialog("Rellenar", [this](HWND) {
        m_session->type("00");
        m_session->press("Enter");
    });
    Answer("Enter");
    Keys({"Alt+e", "l"});
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_FALSE(view.m_file.HasChanges());
    Bytes want = Pattern(0, 100000);
    // The small fill was still pending and must have been saved by the large one.
    for (long o = 10; o <= 19; ++o) want[size_t(o)] = pattern[(o - 10) % 3];
    std::fill(want.begin() + 1000, want.begin() + 51000, 0);
    EXPECT_EQ(ReadFile(path), want);

    // Cancel in the dialog, or at the question, changes nothing.
    m_boxes.clear();
    // 300 bytes, enough to bring up the question, which Escape then refuses.
    Select(view, 0, 299);
    OnDialog("Rellenar", [this](HWND) {
        m_session->type("FF");
        m_session->press("Enter");
    });
    Answer("Escape");
    Keys({"Alt+e", "l"});
    // Cancelled in the dialog itself, so the question is not reached; the single box counted below
    // belongs to the fill before.
    OnDialog("Rellenar", [this](HWND) { m_session->press("Escape"); });
    Keys({"Alt+e", "l"});
    EXPECT_EQ(m_boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(ReadFile(path), want);
    EXPECT_FALSE(view.m_file.HasChanges());
    EXPECT_TRUE(m_unexpected.empty());
}

// A fill is one step of the undo history, small or written through.
TEST_F(CopyAsTest, EachFillIsOneUndoStep) {
    ASSERT_TRUE(Start());
    const std::string path = m_dir.MakePatternFile("f.bin", 100000);
    CDumpView& view = Open(path);
    // For more than 256 bytes the caller has to queue an answer to the question first.
    auto Fill = [&](long lFirst, long lLast) {
        Select(view, lFirst, lLast);
        OnDialog("Rellenar", [this](HWND) {
            m_session->type("5A");
            m_session->press("Enter");
        });
        Keys({"Alt+e", "l"});
    };
    Fill(10, 19);
    EXPECT_EQ(Changes(view).size(), 10u);
    // One undo takes back all ten bytes, not just the last.
    Keys({"Alt+Backspace"});
    EXPECT_FALSE(view.m_file.HasChanges());

    Answer("Enter");
    Fill(1000, 60999);
    Bytes filled = Pattern(0, 100000);
    std::fill(filled.begin() + 1000, filled.begin() + 61000, 0x5A);
    EXPECT_EQ(ReadFile(path), filled);
    // Undoing a fill that was written through changes the disk again, so it asks again and needs
    // an answer of its own.
    Answer("Enter");
    Keys({"Alt+Backspace"});
    EXPECT_EQ(m_boxes, (std::vector<std::string>{kQuestion, kQuestion}));
    EXPECT_EQ(ReadFile(path), Pattern(0, 100000));
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(CopyAsTest, SaveSelectionAsWritesTheSelectedBytesAndAsksBeforeReplacing) {
    ASSERT_TRUE(Start());
    CDumpView& view = OpenPattern(100000);
    // A pending change on the first selected byte, so the saved copy must hold 0x99 there while
    // the source file on disk does not.
    view.m_file.SetByte(50, 0x99);
    Select(view, 50, 50 + 8191);
    const std::string out = m_dir.Path() + "/out.bin";
    // The answer to the question about an existing file, if one is expected.
    auto SaveAs = [&](const char* szAnswer) {
        // The path is captured by value, so the handler has its own copy.
        OnDialog("Save As", [this, out](HWND) {
            m_session->type(out);
            m_session->press("Enter");
        });
        // The question about replacing has the same title as the file dialog, so a second handler
        // under that title, used after the first, answers it.
        if (szAnswer)
            OnDialog("Save As", [this, szAnswer](HWND) {
                m_session->press(szAnswer);
                // No leaves the file dialog open: it is cancelled.
                if (std::string(szAnswer) == "n")
                    m_session->press("Escape");
            });
        Keys({"Alt+a", "o"});
    };
    SaveAs(nullptr);
    Bytes want = Pattern(50, 8192);
    want[0] = 0x99;
    EXPECT_EQ(ReadFile(out), want);
    EXPECT_TRUE(view.m_file.HasChanges());  // still pending in the file itself

    // Over an existing file: asked; No keeps it, Yes replaces it.
    std::filesystem::resize_file(out, 3);
    // The file was cut to 3 bytes first, so its size alone tells whether it was replaced.
    SaveAs("n");
    EXPECT_EQ(std::filesystem::file_size(out), 3u);
    SaveAs("y");
    EXPECT_EQ(ReadFile(out), want);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_dir.Path()))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f.bin", "out.bin"}));  // no temporary file
    EXPECT_TRUE(m_boxes.empty());

    // A folder that cannot be written: the file error, and nothing left behind.
    const std::string locked = m_dir.Path() + "/locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // An account such as root can write despite the permissions; the refusal cannot be provoked
    // there, and the case is skipped.
    if (::access(locked.c_str(), W_OK) != 0) {
        OnDialog("Save As", [this, locked](HWND) {
            m_session->type(locked + "/x.bin");
            m_session->press("Enter");
        });
        Keys({"Alt+a", "o"});
        ASSERT_EQ(m_boxes.size(), 1u);
        // rfind with start 0 tests for a prefix: the reason the system adds after the path is left
        // open.
        EXPECT_EQ(m_boxes[0].rfind("File error:\n" + locked + "/x.bin\n", 0), 0u) << m_boxes[0];
        EXPECT_TRUE(std::filesystem::is_empty(locked));
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(CopyAsTest, ChecksumOfTheFileWithItsPendingChangesAndOfASelection) {
    ASSERT_TRUE(Start());
    CDumpView& view = Open(m_dir.MakeFile("abc", BytesOf("abdxyz")));
    // The file on disk holds "abdxyz"; with this pending byte it reads "abcxyz", so the first
    // checksum matches only if pending changes are included.
    view.m_file.SetByte(2, 'c');
    // No selection, so the checksum covers the whole file.
    view.MoveCaret(0, 0, TRUE);
    auto Checksum = [&](const char* key) {
        OnDialog("Suma de control", [this, key](HWND) {
            m_session->press(std::string("Alt+") + key);
            m_session->press("Enter");  // Calcular
            m_session->press("Alt+c");  // Copiar
            m_session->press("Escape");
        });
        Keys({"Alt+e", "t"});
        // The result is taken from the clipboard, which tests the copy button as well. If there is
        // no text, the empty string matches none of the expected values.
        std::optional<Bytes> text = OtherProgramReads("UTF8_STRING");
        return text ? std::string(text->begin(), text->end()) : std::string();
    };
    // Known answers for "abcxyz" and "abc".
    EXPECT_EQ(Checksum("1"), "0e3bbd26f46012ccec4776d171f314a00c022d98");
    // Both ends included: the three bytes "abc", used for all the checksums that follow.
    Select(view, 0, 2);
    EXPECT_EQ(Checksum("2"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Checksum("3"), "352441c2");
    EXPECT_EQ(Checksum("m"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Checksum("d"), "024d0127");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_unexpected.empty());
}

// The user watching the progress: Escape once it shows, Escape again once it says it stopped.
HWND g_hChecksumDialog;
// A timer callback is a plain function without a pointer to the test, so what it needs is kept in
// globals, which the test sets before starting the timer.
std::vector<std::string> g_progressSeen;
platform::testing::Session* g_pEscapeSession;

// Runs on each timer tick and reads the progress text out of the dialog. The first text seen leads
// to the Escape that stops the work, and "Interrumpido" to the one that closes the dialog.
void WatchProgress(HWND, UINT, UINT, DWORD) {
    // Ticks also arrive before the dialog exists and may arrive after it has closed; those do
    // nothing.
    if (!IsWindow(g_hChecksumDialog))
        return;
    char sz[128] = "";
    GetDlgItemText(g_hChecksumDialog, IDC_CHECKSUM_PROGRESS, sz, sizeof sz);
    const std::string text = sz;
    // Only a new text counts. Without this, a tick that finds the same text would press Escape a
    // second time.
    if (text.empty() || (!g_progressSeen.empty() && g_progressSeen.back() == text))
        return;
    // Has to be taken before the push_back, after which the list is no longer empty.
    const bool bFirst = g_progressSeen.empty();
    g_progressSeen.push_back(text);
    if (bFirst || text == "Interrumpido")
        g_pEscapeSession->press("Escape");
}

TEST_F(CopyAsTest, EscapeStopsARunningChecksumAndThenClosesTheDialog) {
    ASSERT_TRUE(Start());
    const std::string path = m_dir.Path() + "/huge.bin";
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // 64L << 30 is 64 GiB of length with no data written.
        ASSERT_EQ(::ftruncate(fd, 64L << 30), 0);  // many seconds of reading holes
        ::close(fd);
    }
    Open(path);
    g_progressSeen.clear();
    g_pEscapeSession = &*m_session;
    // The handler only starts the calculation. It does not press Escape itself, because the
    // progress has to show first; the timer sees to that.
    OnDialog("Suma de control", [this](HWND hDlg) {
        g_hChecksumDialog = hDlg;
        // CRC-32, the fastest: on the headless clock the progress first shows some way in.
        m_session->press("Alt+3");
        m_session->press("Enter");
    });
    // With no window the system chooses the timer's id, so the returned value is the one to pass
    // to KillTimer. The ticks come through the message loop, also while the dialog is open.
    const UINT nTimer = SetTimer(HWND(), 0, 5, &WatchProgress);
    Keys({"Alt+e", "t"});
    KillTimer(HWND(), nTimer);
    // At least one progress text and the final one. ASSERT, because front and back below must not
    // be called on an empty vector.
    ASSERT_GE(g_progressSeen.size(), 2u);
    // Only the beginning is compared, since how far the work had come may vary.
    EXPECT_EQ(g_progressSeen.front().rfind("Calculando: ", 0), 0u) << g_progressSeen.front();
    EXPECT_EQ(g_progressSeen.back(), "Interrumpido");
    // The second Escape closed the dialog; the first only stopped the calculation.
    EXPECT_FALSE(IsWindow(g_hChecksumDialog));
    EXPECT_TRUE(m_unexpected.empty());
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
}  // namespace app_test
