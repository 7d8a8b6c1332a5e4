// UTF-8 stepping, mnemonics, and text laid out in lines for controls.

#include "platform/user/internal/control_text.h"

// platform
#include "platform/kernel/strings.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

// The length of the well-formed sequence at pos, or 1 for a malformed byte.
size_t sequenceLength(std::string_view text, size_t pos) {
    // Only the lead byte's high bits and the continuation bytes that follow are checked. 0xC3
    // gives 2 because 0xC3 >> 5 is 6, while a stray continuation byte gives 1. pos must be inside
    // the text.
    const auto c = static_cast<unsigned char>(text[pos]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts as single bytes, so stepping never passes
    // the end.
    if (pos + n > text.size())
        return 1;
    for (size_t i = 1; i < n; ++i)
        if (!Utf8IsContinuation(text[pos + i]))
            return 1;
    return n;
}

}  // namespace

// Moves by at least one byte until the end, even over malformed input, so loops built on it
// terminate.
size_t nextCharStart(std::string_view text, size_t pos) {
    if (pos >= text.size())
        return text.size();
    return pos + sequenceLength(text, pos);
}

// Undoes nextCharStart: in "é" (C3 A9) position 2 skips A9, finds C3 with length 2 and returns 0.
// If the lead's sequence does not end at pos, as in 'a' followed by a stray A9, the last byte is a
// character of its own and the step is one byte.
size_t previousCharStart(std::string_view text, size_t pos) {
    pos = std::min(pos, text.size());
    if (pos == 0)
        return 0;
    // Back over continuation bytes to a lead byte whose sequence ends exactly here.
    for (size_t back = 1; back <= 4 && back <= pos; ++back) {
        size_t start = pos - back;
        if (!Utf8IsContinuation(text[start]))
            return start + sequenceLength(text, start) == pos ? start : pos - 1;
    }
    return pos - 1;
}

// Walks from the beginning, so the boundaries are those nextCharStart gives even in malformed
// text, at a cost linear in pos. In "aé" position 2 falls inside the é and gives 1.
size_t charStartAtOrBefore(std::string_view text, size_t pos) {
    if (pos >= text.size())
        return text.size();
    size_t at = 0;
    while (at < text.size()) {
        size_t next = nextCharStart(text, at);
        if (next > pos)
            return at;
        at = next;
    }
    return text.size();
}

// Returns 0 at or past the end and U+FFFD for a malformed byte.
char32_t decodeCharAt(std::string_view text, size_t pos) {
    if (pos >= text.size())
        return 0;
    size_t n = sequenceLength(text, pos);
    const auto c = static_cast<unsigned char>(text[pos]);
    if (n == 1)
        return c < 0x80 ? c : 0xFFFD;
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. C3 B1 gives 3, then 3 << 6 | 0x31 = 0xF1, which is ñ.
    char32_t cp = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return cp;
}

std::string encodeChar(char32_t cp) {
    std::string out;
    // Surrogates and values above U+10FFFF have no UTF-8 form, so U+FFFD is written in their
    // place.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
    return out;
}

// Covers ASCII and the Latin-1 letters, whose cases lie 0x20 apart; 0xD7 is the multiplication
// sign, not a letter. Other characters come back unchanged.
char32_t foldCase(char32_t cp) {
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
        return cp + 0x20;
    return cp;
}

// The range stops at 0xFE because the capital of ÿ (0xFF) lies outside Latin-1, and 0xF7 is the
// division sign. Converted letters keep their UTF-8 length.
char32_t upperCase(char32_t cp) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
        return cp - 0x20;
    return cp;
}

// "Save &As && Go" becomes "Save As & Go" with underline 5, a byte offset into shown rather than
// into the source text. When several characters are marked, the last one wins; a lone '&' at the
// end is dropped and marks nothing.
PrefixedText parsePrefix(std::string_view text) {
    PrefixedText out;
    out.shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out.shown.push_back('&');
                ++i;
                continue;
            }
            if (i + 1 < text.size())
                out.underline = out.shown.size();
            continue;
        }
        out.shown.push_back(text[i]);
    }
    return out;
}

// The result is case-folded, so a typed character must go through foldCase before it is compared.
// 0 means there is no mnemonic.
char32_t mnemonicOf(std::string_view text) {
    PrefixedText p = parsePrefix(text);
    if (p.underline == std::string::npos || p.underline >= p.shown.size())
        return 0;
    return foldCase(decodeCharAt(p.shown, p.underline));
}

int textWidth(HDC dc, std::string_view text) {
    if (text.empty())
        return 0;
    SIZE size{0, 0};
    GetTextExtentPoint(dc, text.data(), int(text.size()), &size);
    return size.cx;
}

int lineHeight(HDC dc) {
    TEXTMETRIC tm{};
    if (!GetTextMetrics(dc, &tm))
        return 16;
    return tm.tmHeight;
}

// Lines are byte ranges of shown, without the '\n'. There is at least one: empty text gives one
// empty line, and a final '\n' adds another.
std::vector<TextLine> layOutLines(HDC dc, std::string_view shown, int width, unsigned flags) {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (true) {
        size_t end = shown.find('\n', start);
        size_t paragraphEnd = end == std::string_view::npos ? shown.size() : end;
        if (!(flags & kTextWordWrap) || width <= 0) {
            lines.push_back(TextLine{start, paragraphEnd - start});
        } else {
            // Greedy breaking between words; a word wider than the line stays whole.
            size_t lineStart = start;
            while (true) {
                size_t lineEnd = lineStart;
                size_t scan = lineStart;
                while (scan < paragraphEnd) {
                    size_t wordEnd = scan;
                    while (wordEnd < paragraphEnd && shown[wordEnd] == ' ') ++wordEnd;
                    while (wordEnd < paragraphEnd && shown[wordEnd] != ' ') ++wordEnd;
                    // The test is skipped for the first word, so each line takes at least one word
                    // and the loop advances even when that word is too wide. With room for "one
                    // two", "one two three" gives the ranges (0, 7) and (8, 5).
                    if (lineEnd > lineStart &&
                        textWidth(dc, shown.substr(lineStart, wordEnd - lineStart)) > width)
                        break;
                    lineEnd = wordEnd;
                    scan = wordEnd;
                }
                lines.push_back(TextLine{lineStart, lineEnd - lineStart});
                // Blanks at a break belong to neither line, and blanks that end a paragraph do not
                // start a new one.
                size_t next = lineEnd;
                while (next < paragraphEnd && shown[next] == ' ') ++next;
                if (next >= paragraphEnd)
                    break;
                lineStart = next;
            }
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Uses the same layout as drawText, so both agree on the line count. The width can exceed maxWidth
// when a single word does, or when wrapping is off.
SIZE measureText(HDC dc, std::string_view text, int maxWidth, unsigned flags) {
    std::string shown = (flags & kTextNoPrefix) ? std::string(text) : parsePrefix(text).shown;
    std::vector<TextLine> lines = layOutLines(dc, shown, maxWidth, flags);
    SIZE size{0, 0};
    for (const TextLine& l : lines)
        size.cx =
            std::max(size.cx, textWidth(dc, std::string_view(shown).substr(l.start, l.length)));
    size.cy = int(lines.size()) * lineHeight(dc);
    return size;
}

void drawText(HDC dc, const RECT& rect, std::string_view text, unsigned flags) {
    PrefixedText p;
    if (flags & kTextNoPrefix)
        p.shown = std::string(text);
    else
        p = parsePrefix(text);
    const std::string_view shown = p.shown;
    const int width = rect.right - rect.left;
    std::vector<TextLine> lines = layOutLines(dc, shown, width, flags);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int height = tm.tmHeight > 0 ? tm.tmHeight : 16;
    int y = rect.top;
    // The lines are centred as one block; if they are taller than the rectangle, y starts above it
    // and the clip cuts both ends.
    if (flags & kTextVCenter)
        y = rect.top + (rect.bottom - rect.top - int(lines.size()) * height) / 2;

    // Set before SaveDC, so RestoreDC brings back the transparent mode and the caller's own mode
    // has to be restored separately at the end.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    // The underline takes the text colour, so it matches greyed text too.
    HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
    HPEN oldPen = SelectObject(dc, pen);
    for (const TextLine& l : lines) {
        std::string_view line = shown.substr(l.start, l.length);
        int w = textWidth(dc, line);
        int x = rect.left;
        // The low two flag bits are one alignment value, not separate switches; anything but
        // centre or right is drawn from the left.
        if ((flags & 3) == kTextCenter)
            x = rect.left + (width - w) / 2;
        else if ((flags & 3) == kTextRight)
            x = rect.right - w;
        if (!line.empty())
            TextOut(dc, x, y, line.data(), int(line.size()));
        // The underline offset counts from the start of the whole text, so it is made relative to
        // the one line that holds it. nextCharStart makes the bar span a whole character, not one
        // byte.
        if (p.underline != std::string::npos && p.underline >= l.start &&
            p.underline < l.start + l.length) {
            size_t at = p.underline - l.start;
            int ux = x + textWidth(dc, line.substr(0, at));
            int uw = textWidth(dc, line.substr(at, nextCharStart(line, at) - at));
            int uy = y + tm.tmAscent + 1;
            MoveTo(dc, ux, uy);
            LineTo(dc, ux + uw, uy);
        }
        y += height;
    }
    // The pen must leave the DC before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    RestoreDC(dc, saved);
    SetBkMode(dc, oldMode);
}

}  // namespace platform::user
