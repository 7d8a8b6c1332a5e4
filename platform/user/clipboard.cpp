// The clipboard's calls over the driver's transport. While this program owns the host's
// clipboard it keeps its blocks and renders them on request; once another program takes it,
// the blocks are freed and reads go to the host.

#include "platform/user/clipboard.h"

// platform
#include "platform/driver/driver.h"
#include "platform/kernel/internal/global_memory_bytes.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/detail/clipboard_formats.h"
#include "platform/user/internal/clipboard_text.h"
#include "platform/user/user.h"

// std
#include <algorithm>
#include <memory>
#include <new>

namespace platform::user {

// The two limits have to be changed together; a difference stops the build.
static_assert(kMaxClipboardDataSize == kClipboardMaxBytes);

namespace {

struct Block {
    UINT format;
    HGLOBAL data;
};

struct ClipboardState {
    bool open = false;
    HWND openWindow;
    bool owned = false;  // this program holds the host's clipboard
    HWND owner;
    std::vector<Block> own;                // in the order they were set
    std::weak_ptr<void> claim;             // alive as long as the driver keeps our provider
    std::vector<Block> fromHost;           // read during this opening
    std::vector<HGLOBAL> lockedWhenFreed;  // a caller still held them; freed once unlocked
    UINT textSource = 0;                   // the format whose block the text is rendered from
    ClipboardTextRenderer textRenderer;
    DWORD ownChanges = 0;  // EmptyClipboard and SetClipboardData calls
};

ClipboardState& state() {
    static ClipboardState s;
    return s;
}

// A handle counts as live if it can be locked; the lock is given back at once, so the block's lock
// count ends as it was.
bool isLiveBlock(HGLOBAL h) {
    if (!GlobalLock(h))
        return false;
    GlobalUnlock(h);
    return true;
}

bool isCarried(UINT format) {
    return format == CF_TEXT || clipboardFormatName(format).has_value();
}

// A block that its user left locked would dangle if freed now; it waits instead.
void freeBlock(HGLOBAL h) {
    // GlobalFree returns the handle when it fails. The second test tells a block that is still
    // locked from a handle that is no longer valid, which is not worth keeping.
    if (GlobalFree(h) && isLiveBlock(h))
        state().lockedWhenFreed.push_back(h);
}

void freeUnlockedLeftovers() {
    std::vector<HGLOBAL>& waiting = state().lockedWhenFreed;
    // Tries each free again, and drops an entry once it is freed or its handle has gone dead.
    std::erase_if(waiting, [](HGLOBAL h) { return !GlobalFree(h) || !isLiveBlock(h); });
}

void freeAll(std::vector<Block>& blocks) {
    std::vector<Block> doomed;
    // The list is emptied before the first free, so it does not hold handles that are already
    // freed.
    doomed.swap(blocks);
    for (const Block& b : doomed) freeBlock(b.data);
}

void dropTextRenderer() {
    state().textSource = 0;
    state().textRenderer = nullptr;
}

// The driver drops our provider when another program takes the host's clipboard (or the driver
// goes away); from then on our blocks are nobody's data and are freed.
void noticeLostOwnership() {
    ClipboardState& s = state();
    if (s.owned && s.claim.expired()) {
        s.owned = false;
        s.owner = nullptr;
        freeAll(s.own);
        dropTextRenderer();
    }
}

const Block* findBlock(const std::vector<Block>& blocks, UINT format) {
    auto it = std::find_if(blocks.begin(), blocks.end(),
                           [&](const Block& b) { return b.format == format; });
    return it == blocks.end() ? nullptr : &*it;
}

// Text that stands for another format's block: made now, from the block there now, when no
// text block of our own exists. UTF-8 as the renderer makes it, or nothing.
std::optional<std::vector<uint8_t>> renderText() {
    ClipboardState& s = state();
    if (!s.textRenderer || findBlock(s.own, CF_TEXT))
        return std::nullopt;
    const Block* source = findBlock(s.own, s.textSource);
    if (!source)
        return std::nullopt;
    auto* p = static_cast<const uint8_t*>(GlobalLock(source->data));
    if (!p)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> text;
    try {
        text = s.textRenderer(p, GlobalSize(source->data));
    } catch (const std::bad_alloc&) {
        text.reset();
    }
    GlobalUnlock(source->data);
    return text;
}

bool rendersText() {
    ClipboardState& s = state();
    return s.textRenderer && !findBlock(s.own, CF_TEXT) && findBlock(s.own, s.textSource);
}

std::optional<std::vector<uint8_t>> serveRenderedText(const std::string& mime) {
    std::vector<std::string> types = hostTypesForFormat(CF_TEXT);
    if (std::find(types.begin(), types.end(), mime) == types.end())
        return std::nullopt;
    std::optional<std::vector<uint8_t>> text = renderText();
    if (!text || canonicalHostTextType(mime) != std::optional<std::string>("STRING"))
        return text;
    try {
        return hostTextFromBlock(mime, text->data(), text->size());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Rendered from whatever block is there when the host asks, so later changes are served too.
// A private block is lent as it is, locked until the host is done with it: a block freed
// meanwhile waits for the unlock.
std::optional<ClipboardBytes> serve(const std::string& mime) {
    for (const Block& b : state().own) {
        std::vector<std::string> types = hostTypesForFormat(b.format);
        if (std::find(types.begin(), types.end(), mime) == types.end())
            continue;
        auto* p = static_cast<const uint8_t*>(GlobalLock(b.data));
        if (!p)
            return std::nullopt;
        size_t size = GlobalSize(b.data);
        if (b.format != CF_TEXT) {
            try {
                const HGLOBAL h = b.data;
                std::shared_ptr<const void> keeper(p, [h](const void*) { GlobalUnlock(h); });
                return ClipboardBytes(std::move(keeper), p, size);
            } catch (const std::bad_alloc&) {
                GlobalUnlock(b.data);
                return std::nullopt;
            }
        }
        std::optional<ClipboardBytes> bytes;
        try {
            bytes.emplace(hostTextFromBlock(mime, p, size));
        } catch (const std::bad_alloc&) {
            bytes.reset();
        }
        GlobalUnlock(b.data);
        return bytes;
    }
    if (std::optional<std::vector<uint8_t>> text = serveRenderedText(mime))
        return ClipboardBytes(std::move(*text));
    return std::nullopt;
}

void claimHost() {
    ClipboardState& s = state();
    std::vector<std::string> types;
    for (const Block& b : s.own)
        for (std::string& t : hostTypesForFormat(b.format)) types.push_back(std::move(t));
    if (rendersText())
        for (std::string& t : hostTypesForFormat(CF_TEXT)) types.push_back(std::move(t));
    auto token = std::make_shared<int>(0);
    s.claim = token;
    s.owned = true;
    driver().clipboardClaim(types, [token](const std::string& mime) { return serve(mime); });
}

HGLOBAL adoptCopy(const std::vector<uint8_t>& bytes) {
    std::optional<GlobalBytes> block = GlobalBytes::copyOf(bytes.data(), bytes.size());
    return block ? adoptGlobal(std::move(*block)) : nullptr;
}

HGLOBAL readHostText() {
    std::vector<std::string> offered = driver().clipboardTypes();
    // The order of hostTextTypes decides which text is preferred, not the order of the offer. The
    // owner is asked with its own spelling of the type, while the conversion goes by the canonical
    // one. If a read fails, the next type is tried.
    for (const std::string& wanted : hostTextTypes()) {
        auto it = std::find_if(offered.begin(), offered.end(), [&](const std::string& o) {
            return canonicalHostTextType(o) == wanted;
        });
        if (it == offered.end())
            continue;
        if (std::optional<std::vector<uint8_t>> bytes = driver().clipboardRead(*it))
            return adoptCopy(textBlockFromHost(wanted, bytes->data(), bytes->size()));
    }
    return nullptr;
}

HGLOBAL readHost(UINT format) {
    try {
        if (format == CF_TEXT)
            return readHostText();
        std::vector<std::string> types = hostTypesForFormat(format);
        if (types.empty())
            return nullptr;
        // Only what the owner offers: some owners (xclip) hand out their data under any
        // target asked for, which would pass text off as a private block.
        std::vector<std::string> offered = driver().clipboardTypes();
        if (std::find(offered.begin(), offered.end(), types.front()) == offered.end())
            return nullptr;
        // Read into the block that becomes the data: a large one is not copied again.
        std::optional<GlobalBytes> block = driver().clipboardReadBlock(types.front());
        return block ? adoptGlobal(std::move(*block)) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::vector<UINT> availableFormats() {
    ClipboardState& s = state();
    std::vector<UINT> formats;
    if (s.owned) {
        for (const Block& b : s.own) formats.push_back(b.format);
        if (rendersText())
            formats.push_back(CF_TEXT);
        return formats;
    }
    std::vector<std::string> offered = driver().clipboardTypes();
    if (std::any_of(offered.begin(), offered.end(), isHostTextType))
        formats.push_back(CF_TEXT);
    for (UINT f : registeredClipboardFormats()) {
        std::string mime = hostTypesForFormat(f).front();
        if (std::find(offered.begin(), offered.end(), mime) != offered.end())
            formats.push_back(f);
    }
    return formats;
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

UINT RegisterClipboardFormat(LPCSTR name) {
    return registerClipboardFormat(name);
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
    std::optional<std::string> name = clipboardFormatName(format);
    if (!name || !buffer || size < 1)
        return 0;
    // One byte is kept for the zero: a name of 8 letters with size 5 gives 4 letters and returns
    // 4.
    size_t n = std::min(name->size(), size_t(size - 1));
    std::copy_n(name->data(), n, buffer);
    buffer[n] = '\0';
    return int(n);
}

BOOL OpenClipboard(HWND hwnd) {
    ClipboardState& s = state();
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    if (s.open) {
        if (s.openWindow == hwnd)
            return TRUE;
        // An opening can be taken over only from a window that has been destroyed. One made with a
        // null window has no such end, so it holds until CloseClipboard.
        if (!s.openWindow || IsWindow(s.openWindow))
            return FALSE;
        // The earlier opening was not closed, so the blocks it read are freed here.
        freeAll(s.fromHost);
    }
    s.open = true;
    s.openWindow = hwnd;
    freeUnlockedLeftovers();
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& s = state();
    if (!s.open)
        return FALSE;
    s.open = false;
    s.openWindow = nullptr;
    // Blocks in own stay, as the host may ask for them long after the clipboard is closed.
    freeAll(s.fromHost);
    freeUnlockedLeftovers();
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& s = state();
    if (!s.open)
        return FALSE;
    noticeLostOwnership();
    freeAll(s.own);
    freeAll(s.fromHost);
    dropTextRenderer();
    s.owner = s.openWindow;
    ++s.ownChanges;
    claimHost();
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    ClipboardState& s = state();
    if (!s.open || !isCarried(format) || !isLiveBlock(data) ||
        GlobalSize(data) > kMaxClipboardDataSize)
        return nullptr;
    noticeLostOwnership();
    if (!s.owned) {
        // Setting data without emptying first still replaces what another program offered.
        freeAll(s.fromHost);
        dropTextRenderer();
        s.owner = s.openWindow;
    }
    auto it = std::find_if(s.own.begin(), s.own.end(),
                           [&](const Block& b) { return b.format == format; });
    if (it != s.own.end()) {
        HGLOBAL old = it->data;
        s.own.erase(it);
        if (old != data)
            freeBlock(old);
    }
    s.own.push_back({format, data});
    ++s.ownChanges;
    claimHost();
    return data;
}

HGLOBAL GetClipboardData(UINT format) {
    ClipboardState& s = state();
    if (!s.open)
        return nullptr;
    noticeLostOwnership();
    if (s.owned) {
        if (const Block* b = findBlock(s.own, format))
            return b->data;
        if (format != CF_TEXT || !rendersText())
            return nullptr;
        if (const Block* b = findBlock(s.fromHost, format))
            return b->data;
        // Made for this opening only, as a block read from another program is.
        std::optional<std::vector<uint8_t>> text = renderText();
        if (!text)
            return nullptr;
        HGLOBAL h = nullptr;
        try {
            text->push_back(0);
            h = adoptCopy(*text);
        } catch (const std::bad_alloc&) {
        }
        if (h)
            s.fromHost.push_back({format, h});
        return h;
    }
    if (const Block* b = findBlock(s.fromHost, format))
        return b->data;
    HGLOBAL h = readHost(format);
    if (h)
        s.fromHost.push_back({format, h});
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    noticeLostOwnership();
    if (!isCarried(format))
        return FALSE;
    std::vector<UINT> formats = availableFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int CountClipboardFormats() {
    noticeLostOwnership();
    return int(availableFormats().size());
}

UINT EnumClipboardFormats(UINT format) {
    if (!state().open)
        return 0;
    noticeLostOwnership();
    std::vector<UINT> formats = availableFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    // With CF_TEXT and one registered format f, 0 gives CF_TEXT, CF_TEXT gives f, and f gives 0. A
    // format not in the list also gives 0 and ends the walk.
    auto it = std::find(formats.begin(), formats.end(), format);
    return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

BOOL SetClipboardTextRenderer(UINT format, ClipboardTextRenderer render) {
    ClipboardState& s = state();
    if (!s.open || format == CF_TEXT || !render)
        return FALSE;
    noticeLostOwnership();
    if (!s.owned || !findBlock(s.own, format))
        return FALSE;
    s.textSource = format;
    s.textRenderer = std::move(render);
    claimHost();
    return TRUE;
}

HWND GetClipboardOwner() {
    noticeLostOwnership();
    ClipboardState& s = state();
    // Null also when the owner window has been destroyed, even though the program still holds the
    // clipboard and goes on serving its blocks.
    return s.owned && IsWindow(s.owner) ? s.owner : nullptr;
}

HWND GetOpenClipboardWindow() {
    return state().open ? state().openWindow : nullptr;
}

BOOL HandClipboardToManager(DWORD dwTimeoutMs) {
    // After another program has taken the clipboard there is nothing of ours to hand over, and the
    // answer is FALSE without waiting.
    noticeLostOwnership();
    if (!state().owned)
        return FALSE;
    return platform::driver().clipboardHandOff(std::chrono::milliseconds(dwTimeoutMs)) ? TRUE
                                                                                       : FALSE;
}

void SetClipboardTextLimit(DWORD dwMaxBytes) {
    platform::driver().setClipboardTextLimit(size_t(dwMaxBytes));
}

BOOL ClipboardReadInterrupted() {
    return platform::driver().takeClipboardInterrupted() ? TRUE : FALSE;
}

DWORD GetClipboardSequenceNumber() {
    noticeLostOwnership();
    ClipboardState& s = state();
    if (s.owned)
        return s.ownChanges * 2;
    const uint64_t stamp = platform::driver().clipboardStamp();
    return DWORD((stamp ^ (stamp >> 32)) * 2 + 1);
}
