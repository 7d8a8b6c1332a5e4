// Message-map lookup, unpacking and signature checks, without a window system: the maps are
// searched and their thunks called directly.
#include "platform/afx/msg_map.h"

// platform
#include "platform/afx/msg_map_wm.h"

// std
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Private messages for the three lookup outcomes: the first is mapped in both classes, the second
// in the base alone, and the third in neither.
constexpr UINT kMsgShared = WM_USER + 1;
constexpr UINT kMsgBaseOnly = WM_USER + 2;
constexpr UINT kMsgUnmapped = WM_USER + 3;

// Records which handler ran, with what.
struct Log {
    // Kept in call order. The tests compare the whole list, so an extra, missing or wrongly
    // ordered handler call fails as surely as a wrong argument.
    std::vector<std::string> calls;
    void add(std::string s) { calls.push_back(std::move(s)); }
};

// The base half of the lookup fixture. Message handlers return values that differ from the derived
// ones, so both the result and the log tell which class answered.
class CBase : public CCmdTarget {
public:
    Log log;

    LRESULT OnShared(WPARAM w, LPARAM) {
        log.add("base shared " + std::to_string(w));
        return 10;
    }
    LRESULT OnBaseOnly(WPARAM, LPARAM) {
        log.add("base only");
        return 20;
    }
    void OnOpen() { log.add("base open"); }
    void OnSave() { log.add("base save"); }
    void OnEditChange() { log.add("base edit change"); }
    // Deliberately absent from this class's own map: only the derived map has an entry for it.
    // That makes it a check both that a derived map can name an inherited handler and that a plain
    // base object ignores WM_SIZE.
    void OnSize(UINT nType, int cx, int cy) {
        log.add("base size " + std::to_string(nType) + " " + std::to_string(cx) + "x" +
                std::to_string(cy));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBase, CCmdTarget)
ON_MESSAGE(kMsgShared, OnShared)
ON_MESSAGE(kMsgBaseOnly, OnBaseOnly)
ON_COMMAND(100, OnOpen)
ON_COMMAND(101, OnSave)
ON_EN_CHANGE(7, OnEditChange)
END_MESSAGE_MAP()

class CDerived : public CBase {
public:
    // Not virtual: it merely hides the base's handler. When it runs through a base pointer, that
    // is the work of the map lookup and not of C++ dispatch.
    LRESULT OnShared(WPARAM w, LPARAM) {
        log.add("derived shared " + std::to_string(w));
        return 30;
    }
    void OnSave() { log.add("derived save"); }
    void OnButton() { log.add("derived button"); }
    // Returns -1 so that the test can see a nonzero, negative result travel through the thunk
    // unchanged.
    int OnCreate(CREATESTRUCT* pcs) {
        log.add(std::string("derived create ") + pcs->lpszName);
        return -1;
    }
    void OnMove(int x, int y) {
        log.add("derived move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
        log.add("derived key " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " +
                std::to_string(nFlags));
    }
    void OnLButtonDown(UINT nFlags, CPoint point) {
        log.add("derived lbutton " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," +
                std::to_string(point.y));
    }
    // Writes into the caller's structure, which shows that the thunk hands over the original
    // pointer and not a copy.
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* p) {
        log.add("derived nccalcsize " + std::to_string(bCalcValidRects));
        p->rgrc[0].left += 16;
    }
    BOOL OnQueryEndSession() {
        log.add("derived query end");
        return FALSE;
    }

    DECLARE_MESSAGE_MAP()
};

// The base's OnSize is mapped here through the derived class.
BEGIN_MESSAGE_MAP(CDerived, CBase)
ON_MESSAGE(kMsgShared, OnShared)
ON_COMMAND(101, OnSave)
ON_BN_CLICKED(8, OnButton)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_NCCALCSIZE()
ON_WM_QUERYENDSESSION()
END_MESSAGE_MAP()

TEST(MessageMapLookup, SearchesTheClassThenItsBasesThenGivesUp) {
    CDerived derived;
    const AFX_MSGMAP* pMap = derived.GetMessageMap();
    // The map obtained through the object must be the very table of its own class, since the
    // search starts there before moving to the base.
    EXPECT_EQ(pMap, CDerived::GetThisMessageMap());

    LRESULT lResult = 0;
    ASSERT_TRUE(derived.OnWndMsg(kMsgShared, 5, 0, &lResult));
    EXPECT_EQ(lResult, 30);
    ASSERT_TRUE(derived.OnWndMsg(kMsgBaseOnly, 0, 0, &lResult));
    EXPECT_EQ(lResult, 20);
    // A marker value no handler returns. An unmapped message must report FALSE and leave the
    // result as it was, so 99 has to survive the call.
    lResult = 99;
    EXPECT_FALSE(derived.OnWndMsg(kMsgUnmapped, 0, 0, &lResult));
    EXPECT_EQ(lResult, 99);
    // Two entries for three messages: the unmapped one ran nothing. This has to be checked before
    // the base-pointer call below adds another entry.
    EXPECT_EQ(derived.log.calls, (std::vector<std::string>{"derived shared 5", "base only"}));

    // Through a base-class pointer the object's own (most derived) map still answers first.
    CBase* pBase = &derived;
    ASSERT_TRUE(pBase->OnWndMsg(kMsgShared, 6, 0, &lResult));
    EXPECT_EQ(lResult, 30);

    // A base object knows nothing of the derived entries.
    CBase base;
    ASSERT_TRUE(base.OnWndMsg(kMsgShared, 7, 0, &lResult));
    EXPECT_EQ(lResult, 10);
    // CBase does have OnSize, but its map has no WM_SIZE entry. Having a handler is not enough to
    // be called; some map on the object's chain must list it.
    EXPECT_FALSE(base.OnWndMsg(WM_SIZE, 0, 0, &lResult));

    // CCmdTarget's map ends the chain, so a search begun there finds nothing and yields null.
    EXPECT_EQ(AfxFindMessageEntry(CCmdTarget::GetThisMessageMap(), kMsgShared, 0, 0), nullptr);
}

// Each row packs a command as Win16 does: the identifier in wParam, the control handle in the low
// word of lParam and the notification code in the high word. A zero low word means a menu or
// accelerator command, whatever the high word holds; that is why 0x0300 with no control still
// reaches OnOpen, while with a control it must match the entry's code.
TEST(MessageMapLookup, CommandsMatchIdentifierAndNotificationCode) {
    struct Row {
        const char* name;
        WPARAM wParam;
        LPARAM lParam;
        BOOL bHandled;
        const char* call;
    };
    // Any nonzero handle will do, as no window is looked up here; only its low word goes into
    // lParam, to mark the row as a control notification.
    const HWND hCtl = HWND(WORD(0x1234));
    const Row rows[] = {
        {"menu command from the base", 100, 0, TRUE, "base open"},
        {"accelerator command (high word 1)", 100, MAKELPARAM(0, 1), TRUE, "base open"},
        {"derived entry hides the base's", 101, 0, TRUE, "derived save"},
        {"control notification", 7, MAKELPARAM(WORD(hCtl), 0x0300), TRUE, "base edit change"},
        {"same control, other code", 7, MAKELPARAM(WORD(hCtl), 0x0400), FALSE, nullptr},
        {"button click is code 0", 8, MAKELPARAM(WORD(hCtl), 0), TRUE, "derived button"},
        {"unmapped identifier", 555, 0, FALSE, nullptr},
        {"notification code without a control is a command", 100, MAKELPARAM(0, 0x0300), TRUE,
         "base open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh object for each row keeps the log down to that row's call.
        CDerived derived;
        EXPECT_EQ(derived.RouteCommand(row.wParam, row.lParam), row.bHandled);
        if (row.call)
            EXPECT_EQ(derived.log.calls, std::vector<std::string>{row.call});
        else
            EXPECT_TRUE(derived.log.calls.empty());
    }
}

TEST(MessageMapLookup, WindowMessagesAreUnpackedAsWin16PacksThem) {
    struct Row {
        const char* name;
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
        const char* call;
    };
    // Sizes are unsigned words and positions signed ones. Width 40000 is 0x9C40, which would read
    // as -25536 if sign-extended; WORD(-5) is 65531 and must come back as -5. In the key row
    // VK_LEFT is 37 and 0x4000 is 16384, and in the mouse row MK_LBUTTON | MK_SHIFT is 1 | 4 = 5.
    const Row rows[] = {
        {"size kind and client size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480),
         "base size 2 640x480"},
        {"size up to 65535 is not negative", WM_SIZE, SIZE_RESTORED, MAKELPARAM(40000, 1),
         "base size 0 40000x1"},
        {"move with negative origin", WM_MOVE, 0, MAKELPARAM(WORD(-5), WORD(-7)),
         "derived move -5,-7"},
        {"key with repeat count and flags", WM_KEYDOWN, VK_LEFT, MAKELPARAM(3, 0x4000),
         "derived key 37 3 16384"},
        {"mouse point is signed", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(WORD(-3), 200),
         "derived lbutton 5 -3,200"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDerived derived;
        // Starts at a nonzero value so that the later check proves a zero was written: these
        // handlers return void, and their thunks supply the 0.
        LRESULT lResult = -5;
        ASSERT_TRUE(derived.OnWndMsg(row.nMessage, row.wParam, row.lParam, &lResult));
        EXPECT_EQ(lResult, 0);
        EXPECT_EQ(derived.log.calls, std::vector<std::string>{row.call});
    }
}

TEST(MessageMapLookup, HandlerResultsAndPointersPassThrough) {
    CDerived derived;
    LRESULT lResult = 0;

    // The structure's address travels in lParam, so the handler reads the name straight from this
    // local.
    CREATESTRUCT cs{};
    cs.lpszName = "doc";
    ASSERT_TRUE(derived.OnWndMsg(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), &lResult));
    EXPECT_EQ(lResult, -1);  // a refused creation

    // The handler adds 16 to the left edge, taking it from 0 to 16 in this same structure.
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = RECT{0, 0, 100, 20};
    ASSERT_TRUE(derived.OnWndMsg(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params), &lResult));
    EXPECT_EQ(params.rgrc[0].left, 16);

    // Set to 1 first, because a FALSE left over from earlier would hide a result that was never
    // stored.
    lResult = 1;
    ASSERT_TRUE(derived.OnWndMsg(WM_QUERYENDSESSION, 0, 0, &lResult));
    EXPECT_EQ(lResult, FALSE);

    EXPECT_EQ(derived.log.calls,
              (std::vector<std::string>{"derived create doc", "derived nccalcsize 1",
                                        "derived query end"}));
}

// Signature checks: each entry's thunk accepts only the conventional handler signature, so a
// map naming a handler of another shape does not compile.
struct CSignatures : CCmdTarget {
    void OnSize(UINT, int, int) {}
    void SizeWithWrongTypes(int, int, int) {}
    int SizeWithResult(UINT, int, int) { return 0; }
    void OnCommand() {}
    int CommandWithResult() { return 0; }
    void CommandWithArgument(UINT) {}
    LRESULT OnRaw(WPARAM, LPARAM) { return 0; }
    void RawWithoutResult(WPARAM, LPARAM) {}
    int OnCreate(CREATESTRUCT*) { return 0; }
    void CreateWithoutResult(CREATESTRUCT*) {}
    BOOL OnEraseBkgnd(CDC*) { return 0; }
    BOOL EraseWithHandle(HDC) { return 0; }
    void OnVScroll(UINT, UINT, CWnd*) {}
    void VScrollWithIntPosition(UINT, int, CWnd*) {}
    void OnLButtonDown(UINT, CPoint) {}
    void MouseWithTwoInts(UINT, int, int) {}
    void OnSetFocus(CWnd*) {}
    void FocusWithHandle(HWND) {}
    void OnMDIActivate(BOOL, CWnd*, CWnd*) {}
    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}
    void NcCalcSizeWithRect(BOOL, RECT*) {}
};

// Has the right OnSize signature but does not derive from CCmdTarget, so it isolates the check on
// the handler's class.
struct NotATarget {
    void OnSize(UINT, int, int) {}
};

// Defines a constant such as kSizeThunkAccepts<pfn>, true when the thunk can be instantiated for
// that handler. The requires expression must depend on a template parameter: an unmet constraint
// then gives false, whereas outside a template it would be a compile error.
#define AFX_TEST_ACCEPTS(thunk)                   \
    template <auto pfn>                           \
    constexpr bool k##thunk##Accepts = requires { \
        &afx::thunk<pfn>;                         \
    };

AFX_TEST_ACCEPTS(SizeThunk)
AFX_TEST_ACCEPTS(VoidThunk)
AFX_TEST_ACCEPTS(RawThunk)
AFX_TEST_ACCEPTS(CreateThunk)
AFX_TEST_ACCEPTS(EraseBkgndThunk)
AFX_TEST_ACCEPTS(ScrollThunk)
AFX_TEST_ACCEPTS(MouseThunk)
AFX_TEST_ACCEPTS(FocusThunk)
AFX_TEST_ACCEPTS(MDIActivateThunk)
AFX_TEST_ACCEPTS(NcCalcSizeThunk)

static_assert(kSizeThunkAccepts<&CSignatures::OnSize>);
// UINT and int convert freely in a call, yet the match must be exact, so an int in the first place
// is refused.
static_assert(!kSizeThunkAccepts<&CSignatures::SizeWithWrongTypes>);
static_assert(!kSizeThunkAccepts<&CSignatures::SizeWithResult>);
// Refused for its class alone, as the signature is the one accepted above.
static_assert(!kSizeThunkAccepts<&NotATarget::OnSize>);
static_assert(kVoidThunkAccepts<&CSignatures::OnCommand>);
static_assert(!kVoidThunkAccepts<&CSignatures::CommandWithResult>);
static_assert(!kVoidThunkAccepts<&CSignatures::CommandWithArgument>);
static_assert(kRawThunkAccepts<&CSignatures::OnRaw>);
static_assert(!kRawThunkAccepts<&CSignatures::RawWithoutResult>);
static_assert(kCreateThunkAccepts<&CSignatures::OnCreate>);
static_assert(!kCreateThunkAccepts<&CSignatures::CreateWithoutResult>);
static_assert(kEraseBkgndThunkAccepts<&CSignatures::OnEraseBkgnd>);
static_assert(!kEraseBkgndThunkAccepts<&CSignatures::EraseWithHandle>);
static_assert(kScrollThunkAccepts<&CSignatures::OnVScroll>);
// The thumb position is passed as UINT, and a handler taking it as int is refused.
static_assert(!kScrollThunkAccepts<&CSignatures::VScrollWithIntPosition>);
static_assert(kMouseThunkAccepts<&CSignatures::OnLButtonDown>);
// The point comes as one CPoint, not as separate coordinates.
static_assert(!kMouseThunkAccepts<&CSignatures::MouseWithTwoInts>);
static_assert(kFocusThunkAccepts<&CSignatures::OnSetFocus>);
static_assert(!kFocusThunkAccepts<&CSignatures::FocusWithHandle>);
static_assert(kMDIActivateThunkAccepts<&CSignatures::OnMDIActivate>);
// OnSetFocus, valid for the focus thunk, serves here as the wrong shape: it takes one window and
// lacks the BOOL and the second window.
static_assert(!kMDIActivateThunkAccepts<&CSignatures::OnSetFocus>);
static_assert(kNcCalcSizeThunkAccepts<&CSignatures::OnNcCalcSize>);
static_assert(!kNcCalcSizeThunkAccepts<&CSignatures::NcCalcSizeWithRect>);

}  // namespace
