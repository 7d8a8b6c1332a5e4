#pragma once
// Message maps: a table per class of (message, notification code, command id, handler), searched
// in the class, then in its base class's table, and so on up to the root. A class that declares
// DECLARE_MESSAGE_MAP() defines its table with BEGIN_MESSAGE_MAP(theClass, baseClass), entry
// macros and END_MESSAGE_MAP().
//
// Every entry stores a thunk made for the handler's exact member pointer: the thunk unpacks
// wParam and lParam as Win16 packs them and calls the handler. The thunk templates are
// constrained on the handler's signature, so a handler with the wrong signature does not compile.
//
// This file holds the root, the lookup and the entries that need no window classes (commands,
// control notifications, raw messages); the ON_WM_xxx entries are in msg_map_wm.h.

// platform
#include "platform/afx/object.h"
#include "platform/kernel/win_types.h"

// std
#include <type_traits>

class CCmdTarget;

typedef LRESULT (*AFX_MSG_THUNK)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;           // WM_xxx; WM_COMMAND for commands and control notifications
    UINT nCode;              // notification code (0 for menu and accelerator commands)
    UINT nID;                // command or control identifier (0 for other messages)
    AFX_MSG_THUNK pfnThunk;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_MSGMAP_ENTRY* pEntries;
};

// The first entry for the message in the map or its bases, or null. For WM_COMMAND the entry
// must also match nCode and nID; for other messages both are ignored.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode,
                                            UINT nID);

// The root of every class with a message map. Its own table is empty.
class CCmdTarget : public CObject {
public:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Calls the handler mapped for a command (menu, accelerator or control notification) and
    // returns TRUE, or returns FALSE when no class up the chain maps it.
    BOOL OnCmdMsg(UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam);

    // OnCmdMsg for a WM_COMMAND as Win16 packs it: wParam the identifier, lParam the control
    // (low word) and its notification code (high word). Menus and accelerators name no
    // control (the high word is 1 for an accelerator) and count as code 0.
    BOOL RouteCommand(WPARAM wParam, LPARAM lParam);

    // Calls the handler mapped for a non-command message. FALSE (and *pResult untouched) when
    // none is mapped. The handler may destroy the object; nothing touches it afterwards.
    BOOL OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

namespace afx {

template <class M>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};

// True when pfn is a member of a class with a message map and has exactly the signature
// R (Class::*)(A...).
template <auto pfn, class R, class... A>
concept HandlerSig = requires {
    typename MemberOf<decltype(pfn)>::Class;
}
&&std::is_base_of_v<CCmdTarget, typename MemberOf<decltype(pfn)>::Class>&&
    std::is_same_v<decltype(pfn), R (MemberOf<decltype(pfn)>::Class::*)(A...)>;

template <auto pfn>
auto* Target(CCmdTarget* p) {
    return static_cast<typename MemberOf<decltype(pfn)>::Class*>(p);
}

template <auto pfn>
requires HandlerSig<pfn, void> LRESULT VoidThunk(CCmdTarget* p, WPARAM, LPARAM) {
    (Target<pfn>(p)->*pfn)();
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, LRESULT, WPARAM, LPARAM> LRESULT RawThunk(CCmdTarget* p, WPARAM wParam,
                                                                   LPARAM lParam) {
    return (Target<pfn>(p)->*pfn)(wParam, lParam);
}

}  // namespace afx

#define DECLARE_MESSAGE_MAP()                         \
public:                                               \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override; \
                                                      \
private:

// The table is a function-local constant: it is constant-initialised, so it is ready before
// any static constructor runs and needs no ordering between files.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                \
        return GetThisMessageMap();                                                    \
    }                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
        using ThisClass = theClass;                                                    \
        using TheBaseClass = baseClass;                                                \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>,                      \
                      "BEGIN_MESSAGE_MAP: the base class is not a base of the class"); \
        static constexpr AFX_MSGMAP_ENTRY s_entries[] = {
#define END_MESSAGE_MAP()                                                              \
    { 0, 0, 0, nullptr }                                                               \
    }                                                                                  \
    ;                                                                                  \
    static constexpr AFX_MSGMAP s_map = {&TheBaseClass::GetThisMessageMap, s_entries}; \
    return &s_map;                                                                     \
    }

// Commands from menus and accelerators (and control notifications with code 0, such as a
// button's click): void handler().
#define ON_COMMAND(id, memberFxn) \
    {AFX_WM_COMMAND, 0, (UINT)(id), &afx::VoidThunk<&ThisClass::memberFxn>},

// A control's notification: void handler().
#define ON_CONTROL(notifyCode, id, memberFxn) \
    {AFX_WM_COMMAND, (UINT)(notifyCode), (UINT)(id), &afx::VoidThunk<&ThisClass::memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0 /* BN_CLICKED */, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300 /* EN_CHANGE */, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(0x0400 /* EN_UPDATE */, id, memberFxn)

// Any message, handled raw: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, &afx::RawThunk<&ThisClass::memberFxn>},

// WM_COMMAND's number, spelled here so this header needs no window-system header.
#define AFX_WM_COMMAND 0x0111
