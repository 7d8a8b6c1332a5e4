// The edit control's text and selection.

#include "platform/user/detail/edit_buffer.h"

// platform
#include "platform/user/internal/control_text.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

// Only blank and tab separate words, so punctuation belongs to the word it touches.
bool isWordChar(char32_t cp) {
    return cp != ' ' && cp != '\t';
}

}  // namespace

std::string EditBuffer::selectedText() const {
    return m_text.substr(selectionStart(), selectionEnd() - selectionStart());
}

// Text already longer than the new limit stays; the limit takes effect at the next insertion.
void EditBuffer::setLimit(size_t bytes) {
    m_limit = bytes == 0 || bytes > kMaxLength ? kMaxLength : bytes;
}

// Brings any offset into the text and back to the start of its character, so that later substr
// calls cannot split one.
size_t EditBuffer::snap(size_t pos) const {
    return charStartAtOrBefore(m_text, std::min(pos, m_text.size()));
}

void EditBuffer::setText(std::string_view text) {
    const size_t cut =
        text.size() > kMaxLength ? charStartAtOrBefore(text, kMaxLength) : text.size();
    std::string t(text.substr(0, cut));
    if (m_uppercase) {
        // Upper and lower case letters take the same number of bytes here.
        std::string up;
        for (size_t i = 0; i < t.size();) {
            size_t next = nextCharStart(t, i);
            char32_t cp = decodeCharAt(t, i);
            // A malformed byte stays as it was.
            if (cp == 0xFFFD && next - i == 1)
                up += t[i];
            else
                up += encodeChar(upperCase(cp));
            i = next;
        }
        t = std::move(up);
    }
    m_text = std::move(t);
    m_anchor = m_caret = 0;
}

std::string EditBuffer::cleaned(std::string_view insert) const {
    std::string out;
    for (size_t i = 0; i < insert.size(); i = nextCharStart(insert, i)) {
        char32_t cp = decodeCharAt(insert, i);
        // Must come before the control character test, which would otherwise drop the line break
        // and go on: "ab\tc\nd" gives "abc".
        if (cp == '\r' || cp == '\n')
            break;
        if (cp < 0x20 || cp == 0x7F)
            continue;
        if (m_uppercase)
            cp = upperCase(cp);
        out += encodeChar(cp);
    }
    return out;
}

// The one place where user edits change the text; both delete methods end here with an empty
// insertion.
EditBuffer::Edit EditBuffer::replaceSelection(std::string_view insert, const Fits& fits) {
    Edit edit;
    std::string add = cleaned(insert);
    const size_t start = selectionStart();
    const size_t end = selectionEnd();
    const size_t kept = m_text.size() - (end - start);
    // setText may have left more than the limit. With 40000 bytes, none selected and a limit of
    // 30000, the room is 0 instead of a wrapped-around huge number.
    const size_t room = m_limit > kept ? m_limit - kept : 0;
    if (add.size() > room) {
        add.resize(charStartAtOrBefore(add, room));
        edit.truncated = true;
    }
    std::string candidate = m_text.substr(0, start) + add + m_text.substr(end);
    if (fits) {
        // Gives up one character at a time from the end. Once nothing is left to insert, fits is
        // no longer asked, so removing a selection goes through even if the remaining text is too
        // wide.
        while (!add.empty() && !fits(candidate)) {
            add.resize(previousCharStart(add, add.size()));
            candidate = m_text.substr(0, start) + add + m_text.substr(end);
            edit.truncated = true;
        }
    }
    // Nothing inserted and nothing selected: text and caret stay, but truncated may be set, which
    // tells a refused insertion from an empty one.
    if (add.empty() && start == end)
        return edit;
    m_text = std::move(candidate);
    m_anchor = m_caret = start + add.size();
    edit.changed = true;
    return edit;
}

EditBuffer::Edit EditBuffer::deleteBackward() {
    if (!hasSelection()) {
        if (m_caret == 0)
            return {};
        // Selects the character before the caret, so that deleting it is the same as deleting a
        // selection.
        m_anchor = previousPosition(m_caret);
    }
    return replaceSelection({});
}

EditBuffer::Edit EditBuffer::deleteForward() {
    if (!hasSelection()) {
        if (m_caret >= m_text.size())
            return {};
        // The anchor now lies after the caret, which is fine because the selection's start and end
        // are taken by min and max.
        m_anchor = nextPosition(m_caret);
    }
    return replaceSelection({});
}

void EditBuffer::select(size_t anchor, size_t caret) {
    m_anchor = snap(anchor);
    m_caret = snap(caret);
}

void EditBuffer::moveCaret(size_t to, bool extend) {
    m_caret = snap(to);
    if (!extend)
        m_anchor = m_caret;
}

size_t EditBuffer::previousPosition(size_t pos) const {
    return previousCharStart(m_text, pos);
}

size_t EditBuffer::nextPosition(size_t pos) const {
    return nextCharStart(m_text, pos);
}

// Skips blanks first, then the word before them: in "ab cd " position 6 goes to 3.
size_t EditBuffer::wordLeft(size_t pos) const {
    while (pos > 0 && !isWordChar(decodeCharAt(m_text, previousPosition(pos))))
        pos = previousPosition(pos);
    while (pos > 0 && isWordChar(decodeCharAt(m_text, previousPosition(pos))))
        pos = previousPosition(pos);
    return pos;
}

// Skips the rest of the word, then the blanks, and so stops at the start of the next word: in "ab
// cd" position 0 goes to 3.
size_t EditBuffer::wordRight(size_t pos) const {
    while (pos < m_text.size() && isWordChar(decodeCharAt(m_text, pos))) pos = nextPosition(pos);
    while (pos < m_text.size() && !isWordChar(decodeCharAt(m_text, pos))) pos = nextPosition(pos);
    return pos;
}

// The caret ends up behind the word. Just after a word the word before is taken, and between two
// blanks the selection is empty.
void EditBuffer::selectWordAt(size_t pos) {
    pos = snap(pos);
    size_t start = pos;
    size_t end = pos;
    while (start > 0 && isWordChar(decodeCharAt(m_text, previousPosition(start))))
        start = previousPosition(start);
    while (end < m_text.size() && isWordChar(decodeCharAt(m_text, end))) end = nextPosition(end);
    m_anchor = start;
    m_caret = end;
}

}  // namespace platform::user
