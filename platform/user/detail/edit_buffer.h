#pragma once
// The text of a single-line edit control with its selection, apart from any window: UTF-8,
// positions as byte offsets that never split a character, a length limit in bytes, and the
// upper-case conversion of ES_UPPERCASE.

// std
#include <functional>
#include <string>
#include <string_view>

namespace platform::user {

class EditBuffer {
public:
    // Positions travel in 16-bit halves of a message result, so the text never grows past this.
    static constexpr size_t kMaxLength = 0xFFFF;
    static constexpr size_t kDefaultLimit = 30000;

    struct Edit {
        bool changed = false;
        bool truncated = false;  // the limit (or the room) cut what was to be inserted
    };
    // Whether a candidate text still fits where it is shown (ES_AUTOHSCROLL absent).
    using Fits = std::function<bool(const std::string&)>;

    const std::string& text() const { return m_text; }
    size_t caret() const { return m_caret; }
    size_t anchor() const { return m_anchor; }
    size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    size_t selectionEnd() const { return std::max(m_anchor, m_caret); }
    bool hasSelection() const { return m_anchor != m_caret; }
    std::string selectedText() const;

    void setLimit(size_t bytes);  // 0: the largest
    size_t limit() const { return m_limit; }
    void setUppercase(bool on) { m_uppercase = on; }

    // The whole text, as a program sets it: not held to the limit, only to kMaxLength; the
    // caret goes to the start.
    void setText(std::string_view text);
    // Replaces the selection with what the user typed or pasted: control characters are dropped
    // (a line break ends the insertion), letters are converted, and what does not fit the limit
    // or fits() is cut off at a character boundary.
    Edit replaceSelection(std::string_view insert, const Fits& fits = nullptr);
    Edit deleteBackward();
    Edit deleteForward();

    // Snapped to character starts inside the text.
    void select(size_t anchor, size_t caret);
    void moveCaret(size_t to, bool extend);
    size_t previousPosition(size_t pos) const;
    size_t nextPosition(size_t pos) const;
    size_t wordLeft(size_t pos) const;
    size_t wordRight(size_t pos) const;
    void selectWordAt(size_t pos);

private:
    size_t snap(size_t pos) const;
    std::string cleaned(std::string_view insert) const;

    std::string m_text;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    size_t m_limit = kDefaultLimit;
    bool m_uppercase = false;
};

}  // namespace platform::user
