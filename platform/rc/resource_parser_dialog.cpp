// The DIALOG statement and its controls.

// platform
#include "platform/rc/resource_script_parser.h"
#include "platform/user/resource_constants.h"
#include "platform/user/user.h"

namespace platform {

namespace {

// Parses one DIALOG statement and adds the finished template to m_set.dialogs. dialog() reads the
// position and size, then the header statements up to BEGIN, then calls control() once per control
// until END. control() fills one DialogControl and leaves the rectangle to controlRect(), except
// for ICON, whose size may be left out. Each step works on m_token, moves past what it accepts and
// returns false on an error, at which its caller stops too. Every control's style starts from
// kChild.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The short forms and their default styles, which a given style adds to (RC's defaults).
struct ShortForm {
    const char* word;
    const char* className;
    DWORD style;
    // True when a text and a comma come before the id; the other forms begin with the id, so
    // EDITTEXT "a", 1 fails at the text.
    bool hasText;
};

constexpr ShortForm kShortForms[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
};

}  // namespace

// Expects m_token at the dialog's x. The dialog is stored only after its END, so a failure on the
// way leaves no half-read template in m_set.
bool ScriptParser::dialog(const ResourceKey& key, const Token& at) {
    if (!checkUnique(m_set.dialogs, m_dialogLines, key, at, "dialog")) {
        return false;
    }
    DialogTemplate dialog;
    dialog.key = key;
    if (!coordinate(dialog.x, "the dialog's x") || !expectComma("the dialog's x") ||
        !coordinate(dialog.y, "the dialog's y") || !expectComma("the dialog's y")) {
        return false;
    }
    // Kept before coordinate() moves on, so that a negative width or height is reported at the
    // width: column 16 in "1 DIALOG 0, 0, -9, 9".
    Token size = m_token;
    if (!coordinate(dialog.cx, "the dialog's width") || !expectComma("the dialog's width") ||
        !coordinate(dialog.cy, "the dialog's height")) {
        return false;
    }
    if (dialog.cx < 0 || dialog.cy < 0) {
        return failAt(size, "a dialog's width and height cannot be negative");
    }
    // The style of a dialog without STYLE. A STYLE statement starts from 0 instead, so it replaces
    // these bits and does not add to them.
    DWORD dialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
    bool hasStyle = false;
    bool hasCaption = false;
    bool hasFont = false;
    // The header statements may come in any order, each at most once. The end of the script
    // matches none of them and ends in the error below, so the loop cannot run on.
    while (!isBegin()) {
        if (isKeyword("STYLE")) {
            if (hasStyle) {
                return fail("a second STYLE for one dialog");
            }
            hasStyle = true;
            advance();
            if (!style(0, dialogStyle, "the dialog's style")) {
                return false;
            }
        } else if (isKeyword("CAPTION")) {
            if (hasCaption) {
                return fail("a second CAPTION for one dialog");
            }
            hasCaption = true;
            advance();
            if (!expectString(dialog.caption, "the dialog's caption")) {
                return false;
            }
        } else if (isKeyword("FONT")) {
            if (hasFont) {
                return fail("a second FONT for one dialog");
            }
            hasFont = true;
            advance();
            Token points = m_token;
            if (!wordValue(dialog.pointSize, "the font's point size")) {
                return false;
            }
            if (dialog.pointSize == 0 || dialog.pointSize > 0x7FFF) {
                return failAt(points, "a font's point size must be from 1 to 32767");
            }
            if (!expectComma("the font's point size") ||
                !expectString(dialog.faceName, "the font's face name")) {
                return false;
            }
            if (dialog.faceName.empty()) {
                return fail("a font's face name cannot be empty");
            }
        } else {
            return expected("STYLE, CAPTION, FONT or BEGIN");
        }
    }
    advance();
    // Done after the loop so that CAPTION adds WS_CAPTION whether it stands before or after STYLE;
    // inside it, a later STYLE would wipe the bit.
    dialog.style = hasCaption ? dialogStyle | WS_CAPTION : dialogStyle;
    while (!isEnd()) {
        // Checked before the control is read, so with a limit of 255 the error points at the first
        // word of the 256th control.
        if (dialog.controls.size() >= ResourceLimits::kMaxDialogControls) {
            return fail("too many controls in one dialog: at most " +
                        std::to_string(ResourceLimits::kMaxDialogControls));
        }
        DialogControl c;
        if (!countItem() || !control(c)) {
            return false;
        }
        dialog.controls.push_back(std::move(c));
    }
    advance();
    // The two lists must grow together: checkUnique() gets both, to name the line of the earlier
    // dialog.
    m_set.dialogs.push_back(std::move(dialog));
    m_dialogLines.push_back(at.line);
    return true;
}

// Stops after the height and leaves a following comma alone, because a short form may go on with a
// style there while CONTROL ends.
bool ScriptParser::controlRect(DialogControl& c) {
    if (!coordinate(c.x, "the control's x") || !expectComma("the control's x") ||
        !coordinate(c.y, "the control's y") || !expectComma("the control's y")) {
        return false;
    }
    Token at = m_token;
    if (!coordinate(c.cx, "the control's width") || !expectComma("the control's width") ||
        !coordinate(c.cy, "the control's height")) {
        return false;
    }
    if (c.cx < 0 || c.cy < 0) {
        return failAt(at, "a control's width and height cannot be negative");
    }
    return true;
}

bool ScriptParser::control(DialogControl& c) {
    if (isKeyword("CONTROL")) {
        advance();
        if (!expectString(c.text, "the control's text") || !expectComma("the control's text") ||
            !wordValue(c.id, "the control's id") || !expectComma("the control's id")) {
            return false;
        }
        // A bare class name is taken as written, without a look at the defines, so EDIT and "EDIT"
        // mean the same.
        if (m_token.kind != TokenKind::String && m_token.kind != TokenKind::Name) {
            return expected("the control's class, such as \"BUTTON\"");
        }
        if (m_token.text.empty() || m_token.text.size() > ResourceLimits::kMaxNameBytes) {
            return fail("a control's class must have 1 to 255 bytes");
        }
        c.className = m_token.text;
        advance();
        // Here the style is required and comes before the rectangle. NOT WS_VISIBLE can take that
        // bit out of kChild and leave WS_CHILD.
        return expectComma("the control's class") &&
               style(kChild, c.style, "the control's style") &&
               expectComma("the control's style") && controlRect(c);
    }
    if (isKeyword("ICON")) {
        advance();
        c.className = "STATIC";
        if (m_token.kind == TokenKind::String) {
            c.text = m_token.text;
        } else if (m_token.kind == TokenKind::Number && m_token.number <= 0xFFFF) {
            c.text = "#" + std::to_string(m_token.number);
        } else if (m_token.kind == TokenKind::Name) {
            auto it = m_defines.find(m_token.text);
            // A name defined as 0 to 65535 stands for its number: after #define APP 5, ICON APP
            // gives the text "#5". Other names are kept as they are.
            bool numbered = it != m_defines.end() && it->second >= 0 && it->second <= 0xFFFF;
            c.text = numbered ? "#" + std::to_string(it->second) : m_token.text;
        } else {
            return expected("the icon's name or number");
        }
        advance();
        if (!expectComma("the icon's name") || !wordValue(c.id, "the control's id") ||
            !expectComma("the control's id") || !coordinate(c.x, "the control's x") ||
            !expectComma("the control's x") || !coordinate(c.y, "the control's y")) {
            return false;
        }
        // Holds for an icon without a style of its own; one can be given only after a size, and
        // then replaces this value.
        c.style = kChild | SS_ICON;
        if (m_token.kind == TokenKind::Comma) {
            // The size is optional: an icon shows at its own size.
            advance();
            if (!coordinate(c.cx, "the control's width") || !expectComma("the control's width") ||
                !coordinate(c.cy, "the control's height")) {
                return false;
            }
            if (m_token.kind == TokenKind::Comma) {
                advance();
                return style(kChild | SS_ICON, c.style, "the control's style");
            }
        }
        return true;
    }
    for (const ShortForm& form : kShortForms) {
        if (!isKeyword(form.word)) {
            continue;
        }
        advance();
        c.className = form.className;
        if (form.hasText &&
            (!expectString(c.text, "the control's text") || !expectComma("the control's text"))) {
            return false;
        }
        if (!wordValue(c.id, "the control's id") || !expectComma("the control's id") ||
            !controlRect(c)) {
            return false;
        }
        c.style = kChild | form.style;
        if (m_token.kind == TokenKind::Comma) {
            advance();
            // Starting from the form's defaults lets NOT remove them: EDITTEXT with ES_UPPERCASE |
            // NOT WS_BORDER keeps WS_TABSTOP but loses the border.
            return style(kChild | form.style, c.style, "the control's style");
        }
        return true;
    }
    return expected(
        "a control (CONTROL, LTEXT, RTEXT, CTEXT, EDITTEXT, PUSHBUTTON, "
        "DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON, "
        "GROUPBOX, ICON, LISTBOX, COMBOBOX) or END");
}

}  // namespace platform
