// Key messages into characters, and the keyboard state as the program reads it.

#include "platform/user/internal/input.h"

// platform
#include "platform/user/internal/paint.h"
#include "platform/gdi/internal/utf8.h"

// std
#include <algorithm>

using namespace platform;
using namespace platform::user;

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const KeyStateTable& keys = currentKeyState();
    const bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
    const bool alt = (keys[VK_MENU] & 0x80) != 0;
    const bool shift = (keys[VK_SHIFT] & 0x80) != 0;
    const int vk = int(msg->wParam & 0xFF);
    std::vector<uint32_t> codes;
    if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
        codes.push_back(uint32_t(vk - 'A' + 1));
    } else if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK) {
        codes.push_back(vk == VK_RETURN ? 13u : uint32_t(vk));
    } else if (vk == VK_DELETE) {
        // The host types DEL for it; Win16's Delete key types nothing.
    } else if (const std::string* text = retrievedKeyText(*msg)) {
        // UTF-8 to code points; typing stops at a broken sequence.
        const auto* bytes = reinterpret_cast<const unsigned char*>(text->data());
        for (size_t i = 0; i < text->size();) {
            char32_t cp = gdi::decodeUtf8(bytes, text->size(), i);
            if (cp == gdi::kReplacement)
                break;
            if (!(ctrl && !alt && cp >= 0x20))
                codes.push_back(uint32_t(cp));
        }
    } else if (!ctrl) {
        // A key message made by the program itself carries no text: letters, digits, space.
        const bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
        if (vk >= 'A' && vk <= 'Z')
            codes.push_back(uint32_t((shift != caps) ? vk : vk - 'A' + 'a'));
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            codes.push_back(uint32_t(vk));
    }
    const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The characters come next, in order, ahead of anything already posted.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        postNext(MSG{msg->hwnd, charMessage, WPARAM(*it), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

int GetKeyState(int virtKey) {
    BYTE k = currentKeyState()[size_t(virtKey & 0xFF)];
    int result = k & 0x01;
    if (k & 0x80)
        result = int(short(0x8000 | result));
    return result;
}

int GetAsyncKeyState(int virtKey) {
    // Reading the host is a system call: at most every 2 ms of the driver's clock, which
    // costs a few nanoseconds to read. Input read here waits for the message loop; only its
    // key state is seen now. What was drawn meanwhile is shown too, so a loop that polls the
    // keyboard while it paints is seen painting.
    static int64_t lastNs = 0;
    Driver& d = driver();
    int64_t nowNs = d.clockNs();
    // A clock behind the last poll belongs to a new driver (tests make one each).
    if (nowNs - lastNs >= 2000000 || nowNs < lastNs) {
        lastNs = nowNs;
        d.pump();
        presentAll();
    }
    int r = d.asyncKeys().query(virtKey & 0xFF);
    return (r & 0x8000) ? int(short(r)) : r;
}
