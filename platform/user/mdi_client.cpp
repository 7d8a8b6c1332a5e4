// The MDI client window: its records, creating and destroying document windows, activation,
// and the WM_MDI messages.

#include "platform/user/detail/mdi_client.h"

// platform
#include "platform/user/detail/nonclient_metrics.h"
#include "platform/user/internal/window.h"

// std
#include <algorithm>
#include <unordered_map>

namespace platform::user {

namespace {

// Runs the MDI client window: clientProc makes a record on WM_CREATE, finds it again for later
// messages and drops it on WM_NCDESTROY. The record lists the document windows in creation order,
// and indexOf gives a handle's place in that list, so adding or removing one must be followed by
// reindex. Stacking order is not kept here but read from the window tree, which is where
// mdiNextChild looks for the next window. Activation runs through mdiActivate, which sends
// messages to both windows; their handlers may destroy windows or activate others, so handles and
// client.active are tested again afterwards.
std::unordered_map<WORD, MdiClientPtr>& clients() {
    static std::unordered_map<WORD, MdiClientPtr> table;
    return table;
}

// Every document window has these, whatever the creator asked for.
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION |
                              WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

bool frameIsActive(const MdiClient& client) {
    return client.frame && GetActiveWindow() == client.frame;
}

// The windows from `from` on have new places in the list.
void reindex(MdiClient& client, size_t from) {
    // Must run before the next findMdiChild, which trusts the stored index. After erasing place 2
    // of 0 to 4, places 2 and 3 are rewritten while 0 and 1 stay as they are.
    for (size_t i = from; i < client.children.size(); ++i)
        client.indexOf[WORD(client.children[i].hwnd)] = i;
}

// Each window keeps an identifier that is its window menu entry's command.
void renumber(MdiClient& client, size_t from) {
    // With idFirstChild 100 the third window gets 102; when one goes, those after it move down by
    // one and the commands stay without gaps.
    for (size_t i = from; i < client.children.size(); ++i)
        SetWindowWord(client.children[i].hwnd, GWW_ID, WORD(client.idFirstChild + i));
}

// Staggered places for windows created with CW_USEDEFAULT, starting over when the next one
// would leave the client.
RECT defaultChildRect(MdiClient& client, const MDICREATESTRUCT& mcs) {
    RECT area;
    GetClientRect(client.hwnd, &area);
    int cx = mcs.cx == CW_USEDEFAULT ? std::max(area.right * 3 / 4, GetSystemMetrics(SM_CXMINTRACK))
                                     : mcs.cx;
    int cy = mcs.cx == CW_USEDEFAULT
                 ? std::max(area.bottom * 3 / 4, GetSystemMetrics(SM_CYMINTRACK))
                 : mcs.cy;
    int x = mcs.x;
    int y = mcs.y;
    if (mcs.x == CW_USEDEFAULT) {
        const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        int n = client.nextDefault++;
        x = y = n * step;
        // Place 0 is taken even when the window is too big for the client. A later place that does
        // not fit turns into place 0, and the counter goes to 1 because 0 is now used.
        if (n > 0 && (x + cx > area.right || y + cy > area.bottom)) {
            client.nextDefault = 1;
            x = y = 0;
        }
    }
    return RECT{x, y, x + cx, y + cy};
}

HWND createChild(const MdiClientPtr& client, const MDICREATESTRUCT* mcs) {
    if (!mcs || !mcs->szClass)
        return HWND();
    const DWORD requested = DWORD(mcs->style);
    const bool wantMin = (requested & WS_MINIMIZE) != 0;
    const bool wantMax = !wantMin && (requested & WS_MAXIMIZE) != 0;
    // Created hidden and in normal size: showing, minimising and maximising wait until the window
    // is listed. WS_POPUP goes because it contradicts WS_CHILD.
    const DWORD style =
        (requested & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_POPUP)) | kChildStyle;
    const RECT rc = defaultChildRect(*client, *mcs);
    const WORD id = WORD(client->idFirstChild + client->children.size());
    HWND h = CreateWindow(mcs->szClass, mcs->szTitle, style, rc.left, rc.top, rc.right - rc.left,
                          rc.bottom - rc.top, client->hwnd, HMENU(id), mcs->hOwner,
                          const_cast<MDICREATESTRUCT*>(mcs));
    // A window that refused creation, or a client that went meanwhile, leaves nothing listed.
    if (!h || !IsWindow(h))
        return HWND();
    if (!IsWindow(client->hwnd)) {
        DestroyWindow(h);
        return HWND();
    }
    // Listed before it is activated, since mdiActivate ignores a window that findMdiChild does not
    // know.
    client->children.push_back(MdiChild{h});
    reindex(*client, client->children.size() - 1);
    // The id passed to CreateWindow was worked out before the window's own handlers ran; if they
    // created a sibling, this sets the right one.
    renumber(*client, client->children.size() - 1);
    ShowWindow(h, SW_SHOW);
    mdiActivate(*client, h);
    // Minimising wins when both were asked for. Maximising is skipped when mdiActivate has already
    // carried it over from the previous window.
    if (IsWindow(h) && wantMin)
        ShowWindow(h, SW_SHOWMINNOACTIVE);
    else if (IsWindow(h) && wantMax && !IsZoomed(h))
        ShowWindow(h, SW_SHOWMAXIMIZED);
    mdiRefreshWindowMenu(*client);
    return IsWindow(h) ? h : HWND();
}

}  // namespace

void mdiForgetChild(MdiClient& client, HWND h) {
    // The successor is chosen while h is still listed, because mdiNextChild starts from its place.
    // Getting h back means it was the only document, so none is active afterwards.
    if (client.active == h && !client.closing) {
        HWND next = mdiNextChild(client, h, false);
        mdiActivate(client, next == h ? HWND() : next, true);
    }
    // Looked up only now: handlers run by the activation may have changed the list or removed h
    // already.
    auto found = client.indexOf.find(WORD(h));
    if (found == client.indexOf.end())
        return;
    const size_t at = found->second;
    client.indexOf.erase(found);
    MdiChild gone = client.children[at];
    client.children.erase(client.children.begin() + long(at));
    reindex(client, at);
    mdiDestroyIconTitle(gone);
    if (client.closing)
        return;
    renumber(client, at);
    mdiRefreshWindowMenu(client);
    mdiRefreshMerge(client);
}

namespace {

void destroyChild(const MdiClientPtr& client, HWND h) {
    // The icon title stands for its window (a walk over the client's children may meet it).
    if (!findMdiChild(*client, h))
        if (HWND owner = mdiIconTitleOwner(h); owner && findMdiChild(*client, owner))
            h = owner;
    if (!findMdiChild(*client, h))
        return;
    // Forgotten first, so the successor takes over and h gets its deactivation messages while it
    // still exists.
    mdiForgetChild(*client, h);
    DestroyWindow(h);
}

HMENU setMenu(const MdiClientPtr& client, WPARAM refreshOnly, LPARAM lParam) {
    if (refreshOnly) {
        mdiRefreshWindowMenu(*client);
        return HMENU();
    }
    const HMENU frameMenu(LOWORD(lParam));
    const HMENU windowMenu(HIWORD(lParam));
    // The old popup loses its entries while windowMenu still points to it; afterwards they could
    // not be reached from here.
    if (windowMenu && windowMenu != client->windowMenu) {
        mdiRemoveWindowMenuEntries(*client);
        client->windowMenu = windowMenu;
    }
    HMENU replaced;
    // Setting the menu already shown counts as no replacement: returning it would make the caller
    // destroy a menu in use.
    if (frameMenu && client->frame && frameMenu != GetMenu(client->frame)) {
        replaced = GetMenu(client->frame);
        SetMenu(client->frame, frameMenu);
    }
    mdiRefreshWindowMenu(*client);
    mdiRefreshMerge(*client);
    return replaced;
}

void resizeClient(MdiClient& client, int oldHeight) {
    RECT area;
    GetClientRect(client.hwnd, &area);
    // Walks a copy, since moving a window runs its handlers and they may change the list.
    for (const MdiChild& c : std::vector<MdiChild>(client.children)) {
        if (!IsWindow(c.hwnd))
            continue;
        if (IsZoomed(c.hwnd)) {
            RECT rc = mdiMaximizedRect(client, c.hwnd);
            SetWindowPos(c.hwnd, HWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (IsIconic(c.hwnd) && oldHeight != area.bottom) {
            // Icons keep their distance from the bottom edge.
            RECT rc;
            GetWindowRect(c.hwnd, &rc);
            POINT pt{rc.left, rc.top};
            ScreenToClient(client.hwnd, &pt);
            SetWindowPos(c.hwnd, HWND(), pt.x, pt.y + area.bottom - oldHeight, 0, 0,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        }
    }
}

LRESULT onCreate(HWND hwnd, const CREATESTRUCT* cs) {
    auto client = std::make_shared<MdiClient>();
    client->hwnd = hwnd;
    client->frame = GetParent(hwnd);
    if (cs && cs->lpCreateParams) {
        const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        client->windowMenu = ccs->hWindowMenu;
        client->idFirstChild = ccs->idFirstChild;
    }
    char title[256] = {};
    GetWindowText(client->frame, title, int(sizeof title));
    client->frameTitle = title;
    RECT area;
    GetClientRect(hwnd, &area);
    client->height = area.bottom;
    clients()[WORD(hwnd)] = client;
    ensureIconTitleClass();
    return 0;
}

LRESULT onGetActive(const MdiClient& client) {
    HWND a = IsWindow(client.active) ? client.active : HWND();
    return MAKELRESULT(WORD(a), a && IsZoomed(a) ? 1 : 0);
}

LRESULT onNext(MdiClient& client, HWND target, bool previous) {
    HWND from = findMdiChild(client, target) ? target : client.active;
    // From A in the order A, B, C, B is raised and A sent to the bottom, giving B, C, A, so the
    // next step reaches C. Left at B, A, C it would go back to A. With a single document next
    // equals from and nothing happens.
    if (HWND next = mdiNextChild(client, from, previous); next && next != from) {
        mdiActivate(client, next);
        // Going forward sends the window left to the back, so repeating goes round all.
        if (!previous && IsWindow(from) && client.active == next)
            SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return 0;
}

LRESULT onMaximize(MdiClient& client, HWND target) {
    if (findMdiChild(client, target)) {
        mdiActivate(client, target);
        ShowWindow(target, SW_SHOWMAXIMIZED);
    }
    return 0;
}

LRESULT onSize(MdiClient& client, int height) {
    const int old = client.height;
    // Stored before the windows move, so a WM_SIZE nested in the moves measures from the new
    // height.
    client.height = height;
    resizeClient(client, old);
    return 0;
}

// The keyboard belongs to the active document window, unless it is an icon.
LRESULT onSetFocus(const MdiClient& client) {
    if (IsWindow(client.active) && !IsIconic(client.active) && !IsChild(client.active, GetFocus()))
        SetFocus(client.active);
    return 0;
}

LRESULT clientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        return onCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    if (message == WM_DESTROY) {
        // Tells mdiForgetChild not to choose successors or rebuild menus while the whole client
        // comes down.
        if (MdiClientPtr client = mdiClientOf(hwnd))
            client->closing = true;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // Handlers still at work hold their own pointer, so the record outlives this erase until
        // they return.
        clients().erase(WORD(hwnd));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Held for the whole message: a window procedure called from here may destroy the client.
    MdiClientPtr client = mdiClientOf(hwnd);
    if (!client)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const HWND target{WORD(wParam)};
    switch (message) {
        case WM_MDICREATE:
            return LRESULT(
                WORD(createChild(client, reinterpret_cast<const MDICREATESTRUCT*>(lParam))));
        case WM_MDIDESTROY:
            destroyChild(client, target);
            return 0;
        case WM_MDIACTIVATE:
            // mdiActivate takes null to mean that no window is active, so a wParam of 0 must be
            // stopped here.
            if (findMdiChild(*client, target))
                mdiActivate(*client, target);
            return 0;
        case WM_MDIGETACTIVE:
            return onGetActive(*client);
        case WM_MDINEXT:
            return onNext(*client, target, lParam != 0);
        case WM_MDIMAXIMIZE:
            return onMaximize(*client, target);
        case WM_MDIRESTORE:
            if (findMdiChild(*client, target))
                ShowWindow(target, SW_RESTORE);
            return 0;
        case WM_MDICASCADE:
            mdiCascade(*client, UINT(wParam));
            return TRUE;
        case WM_MDITILE:
            mdiTile(*client, UINT(wParam));
            return TRUE;
        case WM_MDIICONARRANGE:
            mdiArrangeIcons(*client);
            return 0;
        case WM_MDISETMENU:
            return LRESULT(WORD(setMenu(client, wParam, lParam)));
        case WM_SIZE:
            return onSize(*client, HIWORD(lParam));
        case WM_SETFOCUS:
            return onSetFocus(*client);
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void ensureMdiClientClass() {
    WNDCLASS wc{};
    if (GetClassInfo(HINSTANCE(), kMdiClientClass, &wc))
        return;
    wc.lpfnWndProc = clientProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(WORD(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = kMdiClientClass;
    RegisterClass(&wc);
}

MdiClientPtr mdiClientOf(HWND client) {
    auto it = clients().find(WORD(client));
    // An entry counts only while its window exists and carries the same handle. The shared pointer
    // keeps the record alive for as long as the caller holds it.
    if (it == clients().end() || !IsWindow(client) || it->second->hwnd != client)
        return nullptr;
    return it->second;
}

MdiClientPtr mdiClientOfChild(HWND hwnd) {
    if (!IsWindow(hwnd))
        return nullptr;
    // Icon titles are also children of the client, but they are not listed as documents, so they
    // give null.
    MdiClientPtr client = mdiClientOf(GetParent(hwnd));
    return client && findMdiChild(*client, hwnd) ? client : nullptr;
}

// The pointer goes into the vector: adding or removing a document can make it stale, so it must
// not be held across a call that sends messages.
MdiChild* findMdiChild(MdiClient& client, HWND hwnd) {
    auto it = client.indexOf.find(WORD(hwnd));
    return it == client.indexOf.end() ? nullptr : &client.children[it->second];
}

MdiClientPtr mdiClientOfFrame(HWND frame) {
    for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (MdiClientPtr client = mdiClientOf(c))
            return client;
    return nullptr;
}

namespace {

bool isDocument(const MdiClient& client, HWND h) {
    return client.indexOf.count(WORD(h)) != 0;
}

// The client's windows, icon titles among them, topmost first.
const std::vector<HWND>* zOrderOf(const MdiClient& client) {
    const Window* w = liveWindow(client.hwnd);
    return w ? &w->children : nullptr;
}

}  // namespace

// The result is a copy, so the caller can restore, move or raise windows while walking it.
std::vector<HWND> mdiChildrenInZOrder(const MdiClient& client) {
    std::vector<HWND> out;
    if (const std::vector<HWND>* order = zOrderOf(client))
        for (HWND c : *order)
            if (isDocument(client, c))
                out.push_back(c);
    return out;
}

// Looks only as far as the neighbours it needs: the window's own place comes from its
// sibling index, and the document windows lie thick among the icon titles.
HWND mdiNextChild(const MdiClient& client, HWND from, bool previous) {
    const Window* cw = liveWindow(client.hwnd);
    if (!cw)
        return HWND();
    const std::vector<HWND>& order = cw->children;
    auto firstFrom = [&](size_t at) {
        for (; at < order.size(); ++at)
            if (isDocument(client, order[at]))
                return at;
        return kNotASibling;
    };
    auto lastBefore = [&](size_t end) {
        // The test comes before the decrement, so place 0 is looked at too and the index never
        // wraps inside the loop.
        while (end-- > 0)
            if (isDocument(client, order[end]))
                return end;
        return kNotASibling;
    };
    const size_t first = firstFrom(0);
    if (first == kNotASibling)
        return HWND();
    // Previous means the bottommost document whatever from is, unless from is itself the
    // bottommost: in A, B, C, from A gives C and from C gives B.
    if (previous) {
        const size_t last = lastBefore(order.size());
        if (order[last] == from)
            if (const size_t before = lastBefore(last); before != kNotASibling)
                return order[before];
        return order[last];
    }
    // A window that is not a document starts over at the topmost. Past the last document the
    // search wraps round, so in A, B, C, from C gives A.
    const size_t at = isDocument(client, from) ? siblingIndex(*cw, from) : kNotASibling;
    if (at == kNotASibling)
        return order[first];
    const size_t next = firstFrom(at + 1);
    return order[next == kNotASibling ? first : next];
}

void mdiActivate(MdiClient& client, HWND next, bool dying) {
    if (next && (!IsWindow(next) || !findMdiChild(client, next)))
        return;
    HWND prev = IsWindow(client.active) ? client.active : HWND();
    if (next == prev) {
        if (next)
            SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    // The maximised state goes over to the window taking the active one's place.
    const bool carry = prev && next && IsZoomed(prev);
    // Set before the messages, so a handler asking for the active window gets the new one, and a
    // handler that activates another is noticed by the tests against next.
    client.active = next;
    const LPARAM pair = MAKELPARAM(WORD(next), WORD(prev));
    if (prev) {
        SendMessage(prev, WM_NCACTIVATE, FALSE, 0);
        SendMessage(prev, WM_MDIACTIVATE, FALSE, pair);
        if (MdiChild* c = findMdiChild(client, prev); c && c->iconTitle)
            InvalidateRect(c->iconTitle, nullptr, TRUE);
    }
    if (next && IsWindow(next) && client.active == next) {
        SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (carry) {
            ShowWindow(next, SW_SHOWMAXIMIZED);
            if (!dying && IsWindow(prev))
                ShowWindow(prev, SW_RESTORE);
        }
        if (IsWindow(next) && client.active == next) {
            SendMessage(next, WM_NCACTIVATE, frameIsActive(client), 0);
            SendMessage(next, WM_MDIACTIVATE, TRUE, pair);
        }
        if (MdiChild* c = findMdiChild(client, next); c && c->iconTitle)
            InvalidateRect(c->iconTitle, nullptr, TRUE);
    }
    // The handlers may have destroyed the client; its record is still held, but there is no window
    // left to refresh menus for.
    if (!IsWindow(client.hwnd))
        return;
    mdiRefreshWindowMenu(client);
    mdiRefreshMerge(client);
    // Focus moves only inside an active frame, and not when a control of next already has it.
    if (next && client.active == next && IsWindow(next) && frameIsActive(client) &&
        !IsChild(next, GetFocus()))
        SetFocus(next);
}

}  // namespace platform::user
