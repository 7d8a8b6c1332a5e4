// The message queue: sending, posting, retrieving (posted, then input, then painting, then
// timers) and dispatching.

#include "platform/user/internal/queue.h"

// platform
#include "platform/user/internal/caret.h"
#include "platform/user/internal/input.h"
#include "platform/user/internal/paint.h"

// std
#include <algorithm>
#include <deque>
#include <utility>

namespace platform::user {

namespace {

// The due field is a tick count that wraps at 32 bits, so compare it only by signed difference, as
// dueBefore does.
struct Timer {
    HWND hwnd;
    UINT id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    uint32_t due = 0;
};

// Posted messages and input sit in separate queues so that peekInternal can search one before the
// other. The key table is the one stored with the last input message removed, not the state at
// this moment.
struct Queue {
    std::deque<QueuedMessage> posted;
    std::deque<QueuedMessage> input;
    MSG current{};
    KeyStateTable keys{};
    // The texts of the key-downs retrieved last, by the number their MSG carries. A message
    // kept longer than this many key presses before TranslateMessage types nothing.
    static constexpr size_t kKeyTexts = 64;
    std::deque<std::pair<DWORD, std::string>> keyTexts;
    // Zero is reserved: in a MSG it means that no text was kept.
    DWORD nextKeyText = 1;
    std::vector<Timer> timers;
    UINT nextTimerId = 0x100;
};

Queue& queue() {
    static Queue q;
    return q;
}

// Two zero limits mean no filter. Otherwise both ends are included, so passing WM_TIMER twice
// selects just that message.
bool inRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

bool matches(const MSG& m, HWND filter, UINT filterMin, UINT filterMax) {
    if (!inRange(m.message, filterMin, filterMax))
        return false;
    if (!filter)
        return true;
    return m.hwnd == filter || IsChild(filter, m.hwnd);
}

// The signed difference keeps the answer right when the tick count wraps: with due 0xFFFFFFFB and
// now 5, now - due is 10, so the timer is ten milliseconds late. This holds while the two are less
// than 2^31 ms apart.
bool dueBefore(uint32_t due, uint32_t now) {
    return int32_t(now - due) >= 0;
}

// Zero counts as unset for both time and position, so values the message already carries are kept.
void stamp(MSG& m) {
    if (!m.time)
        m.time = tickNow();
    if (hasDriver() && m.pt.x == 0 && m.pt.y == 0)
        m.pt = driver().pointerPosition();
}

// Copies the first match into out. Without remove, the match stays queued and the current message
// and key table stay as they were, but driver events are still taken in and input that cannot be
// resolved is still dropped.
bool peekInternal(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    Queue& q = queue();
    takeDriverEvents(true);

    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        // WM_QUIT belongs to no window, so a call that filters by window leaves it queued.
        if (it->msg.message == WM_QUIT ? filter == HWND() && inRange(WM_QUIT, filterMin, filterMax)
                                       : matches(it->msg, filter, filterMin, filterMax)) {
            *out = it->msg;
            if (remove) {
                q.posted.erase(it);
                setCurrentMessage(*out);
            }
            return true;
        }
    }

    // The index advances only past messages that stay; after an erase the next message has moved
    // into the same slot.
    for (size_t i = 0; i < q.input.size();) {
        QueuedMessage& m = q.input[i];
        const bool key = m.msg.message >= WM_KEYFIRST && m.msg.message <= WM_KEYLAST;
        // Input without a window gets its target here, at retrieval, not on arrival. If none is
        // found, the message is discarded, whatever the filter.
        if (!m.msg.hwnd && !(key ? resolveKeyMessage(m) : resolveMouseMessage(m))) {
            q.input.erase(q.input.begin() + long(i));
            continue;
        }
        if (matches(m.msg, filter, filterMin, filterMax)) {
            *out = m.msg;
            if (remove) {
                q.keys = m.keys;
                if ((m.msg.message == WM_KEYDOWN || m.msg.message == WM_SYSKEYDOWN) &&
                    !m.text.empty()) {
                    // Skips zero when the counter wraps, since retrievedKeyText takes zero as no
                    // text.
                    if (q.nextKeyText == 0)
                        q.nextKeyText = 1;
                    out->dwKeyText = q.nextKeyText++;
                    q.keyTexts.emplace_back(out->dwKeyText, std::move(m.text));
                    if (q.keyTexts.size() > Queue::kKeyTexts)
                        q.keyTexts.pop_front();
                }
                q.input.erase(q.input.begin() + long(i));
                setCurrentMessage(*out);
            }
            return true;
        }
        ++i;
    }

    // WM_PAINT is never taken from a queue here: it is made up for as long as findPaintTarget
    // names a window. Removing it only records it as current, so it returns until that window no
    // longer needs painting.
    if (inRange(WM_PAINT, filterMin, filterMax)) {
        if (HWND h = findPaintTarget(filter)) {
            *out = MSG{h, WM_PAINT, 0, 0, tickNow(), {0, 0}};
            stamp(*out);
            if (remove)
                setCurrentMessage(*out);
            return true;
        }
    }

    // Timers come last, so a steady flow of other matching messages holds them back.
    if (takeDueTimer(filter, filterMin, filterMax, out, remove)) {
        stamp(*out);
        if (remove)
            setCurrentMessage(*out);
        return true;
    }
    return false;
}

// A negative value means that source has nothing to wait for. Timer 50 and caret 200 give 50;
// timer -1 and caret 200 give 200; if both are negative, so is the result.
int waitTimeout() {
    int t = msUntilNextTimer();
    int c = caretMsUntilBlink();
    if (t < 0)
        return c;
    if (c < 0)
        return t;
    return std::min(t, c);
}

}  // namespace

uint32_t tickNow() {
    return uint32_t(driver().clockNs() / 1000000);
}

KeyStateTable& currentKeyState() {
    return queue().keys;
}

// Returns the queue's own entry, so a caller can update it in place. Only the newest input
// qualifies, and only while it has no window: a key press queued after the move ends this.
QueuedMessage* lastPendingMouseMove() {
    Queue& q = queue();
    if (q.input.empty())
        return nullptr;
    QueuedMessage& m = q.input.back();
    return !m.msg.hwnd && m.msg.message == WM_MOUSEMOVE ? &m : nullptr;
}

// Goes ahead of everything already posted, so two calls in a row come out in reverse order.
void postNext(const MSG& msg) {
    QueuedMessage m;
    m.msg = msg;
    queue().posted.push_front(std::move(m));
}

// The pointer is into the stored list and lasts only until newer key texts push that entry out.
const std::string* retrievedKeyText(const MSG& msg) {
    if (msg.dwKeyText == 0)
        return nullptr;
    for (const auto& [id, text] : queue().keyTexts)
        if (id == msg.dwKeyText)
            return &text;
    return nullptr;
}

void setCurrentMessage(const MSG& msg) {
    queue().current = msg;
}

void postInput(QueuedMessage message) {
    stamp(message.msg);
    queue().input.push_back(std::move(message));
}

// With drainHost false, only events the driver already holds are handled.
bool takeDriverEvents(bool drainHost) {
    Driver& d = driver();
    if (drainHost)
        d.pump();
    bool any = false;
    Event e;
    while (d.nextEvent(e)) {
        any = true;
        handleDriverEvent(e);
    }
    return any;
}

// Picks the due timer that has waited longest; on a tie the one set first wins.
bool takeDueTimer(HWND filter, UINT filterMin, UINT filterMax, MSG* out, bool remove) {
    if (!inRange(WM_TIMER, filterMin, filterMax))
        return false;
    Queue& q = queue();
    uint32_t now = tickNow();
    Timer* best = nullptr;
    for (Timer& t : q.timers) {
        if (!dueBefore(t.due, now))
            continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd))
            continue;
        if (!best || int32_t(t.due - best->due) < 0)
            best = &t;
    }
    if (!best)
        return false;
    *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, {0, 0}};
    // Counts from now, not from the old due time, so missed periods merge. With a period of 100,
    // due at 1000 and taken at 1350, one message comes and the next is due at 1450.
    if (remove)
        best->due = now + best->elapse;
    return true;
}

// Gives -1 without timers and 0 when one is overdue, so that the wait does not block.
int msUntilNextTimer() {
    Queue& q = queue();
    if (q.timers.empty())
        return -1;
    uint32_t now = tickNow();
    int best = -1;
    for (const Timer& t : q.timers) {
        int left = dueBefore(t.due, now) ? 0 : int(t.due - now);
        if (best < 0 || left < best)
            best = left;
    }
    return best;
}

void killTimersOf(HWND hwnd) {
    auto& t = queue().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }),
            t.end());
}

// Timers are left out on purpose of the test: a running timer does not keep the queue from being
// idle.
bool queueIdle() {
    Queue& q = queue();
    takeDriverEvents(true);
    return q.posted.empty() && q.input.empty() && !findPaintTarget(HWND());
}

// The counters for timer identifiers and key texts carry on instead of starting again.
void resetQueue() {
    Queue& q = queue();
    q.posted.clear();
    q.input.clear();
    q.timers.clear();
    q.keys = {};
    q.current = {};
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle 0xFFFF broadcasts to the top-level windows; their results are dropped.
    if (WORD(hwnd) == 0xFFFF) {
        for (HWND t : topLevels()) callWindowProc(t, message, wParam, lParam);
        return 0;
    }
    if (!liveWindow(hwnd))
        return 0;
    return callWindowProc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (WORD(hwnd) == 0xFFFF) {
        for (HWND t : topLevels()) PostMessage(t, message, wParam, lParam);
        return TRUE;
    }
    if (hwnd && !liveWindow(hwnd))
        return FALSE;
    QueuedMessage m;
    m.msg = MSG{hwnd, message, wParam, lParam, tickNow(), {0, 0}};
    if (hasDriver())
        m.msg.pt = driver().pointerPosition();
    queue().posted.push_back(std::move(m));
    // Ends a wait in GetMessage or WaitMessage so that the new message is seen.
    if (hasDriver())
        driver().wake();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    QueuedMessage m;
    m.msg = MSG{HWND(), WM_QUIT, WPARAM(exitCode), 0, tickNow(), {0, 0}};
    queue().posted.push_back(std::move(m));
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    MSG local{};
    MSG* out = msg ? msg : &local;
    bool found = peekInternal(out, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
    // Finding nothing is the idle moment when finished drawing is brought to the screen.
    if (!found) {
        presentAll();
        caretBlinkIfDue();
    }
    return found ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    MSG local{};
    MSG* out = msg ? msg : &local;
    while (!peekInternal(out, hwnd, filterMin, filterMax, true)) {
        // Presenting must come before the wait, or drawing already done would stay unseen until
        // the next event.
        presentAll();
        caretBlinkIfDue();
        driver().wait(waitTimeout());
    }
    return out->message != WM_QUIT;
}

BOOL WaitMessage() {
    MSG m;
    // Peeks without removing, so the message that ends the wait is still there for the caller to
    // retrieve.
    while (!peekInternal(&m, HWND(), 0, 0, false)) {
        presentAll();
        caretBlinkIfDue();
        driver().wait(waitTimeout());
    }
    return TRUE;
}

namespace {

// Every present weighs each window still waiting for its paint, which thousands of windows
// just opened all are: while some wait, the screen is brought up to date when they have
// painted (the queue going idle presents too), or now and then in a long run of messages.
void presentUnlessPaintsWait() {
    constexpr uint32_t kPresentWhilePaintsWaitMs = 40;
    static uint32_t s_lastPresent = 0;
    const uint32_t now = tickNow();
    // If the last present was at 1000 and paints wait, a call at 1030 skips and one at 1040
    // presents. With no paints waiting, each call presents.
    if (now - s_lastPresent < kPresentWhilePaintsWaitMs && !windowsAwaitingPaint(0).empty())
        return;
    s_lastPresent = now;
    presentAll();
}

}  // namespace

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    LRESULT result = 0;
    // A nonzero lParam in WM_TIMER is called as a TIMERPROC, in place of the window procedure, and
    // so also works for timers without a window.
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        try {
            proc(msg->hwnd, WM_TIMER, UINT(msg->wParam), msg->time);
        } catch (...) {
        }
    } else if (msg->message == WM_PAINT) {
        result = sendPaintMessage(msg->hwnd, msg->wParam, msg->lParam);
    } else if (liveWindow(msg->hwnd)) {
        result = callWindowProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    presentUnlessPaintsWait();
    return result;
}

DWORD GetMessageTime() {
    return queue().current.time;
}

DWORD GetTickCount() {
    return tickNow();
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !liveWindow(hwnd))
        return 0;
    Queue& q = queue();
    // A period of zero becomes 1 ms; otherwise the timer would be due again the moment it was
    // taken.
    elapse = std::max(1u, elapse);
    if (!hwnd) {
        // A timer without a window gets an identifier of its own.
        id = q.nextTimerId++;
    }
    // Setting a timer that the window already has restarts it with the new period and procedure
    // instead of adding a second.
    for (Timer& t : q.timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = tickNow() + elapse;
            return id ? id : 1;
        }
    }
    q.timers.push_back(Timer{hwnd, id, elapse, proc, tickNow() + elapse});
    return id ? id : 1;
}

// Timer messages are made on demand, so a removed timer leaves none behind in the queue.
BOOL KillTimer(HWND hwnd, UINT id) {
    auto& t = queue().timers;
    auto it = std::find_if(t.begin(), t.end(),
                           [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == t.end())
        return FALSE;
    t.erase(it);
    return TRUE;
}
