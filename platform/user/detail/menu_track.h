#pragma once
// Menu mode: the modal loop that holds the capture while a menu is in use, with the bar's
// highlighted item and the chain of open popups, fed by the mouse and the keyboard. A chosen
// command is sent once the menus are closed.

#include "platform/user/detail/menu_popup.h"

// std
#include <memory>
#include <optional>
#include <vector>

namespace platform::user {

class MenuTracker {
public:
    // owner's top-level window gets the messages, unless ownerItself (TrackPopupMenu).
    explicit MenuTracker(HWND owner, bool ownerItself = false);
    ~MenuTracker();
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    // A press on the bar, or on the system-menu box (screen coordinates).
    void trackBarPress(POINT screen, bool systemBox);
    // From the keyboard: ch 0 selects the bar, ' ' opens the system menu, others a mnemonic.
    void trackKeyboard(UINT ch);
    // From the keyboard, the system menu of the maximised document window in the bar.
    void trackDocumentSystemMenu();
    // A popup shown at a point (TrackPopupMenu).
    void trackPopup(HMENU menu, POINT at, UINT align);

    // True while some menu is being tracked: menu modes do not nest.
    static bool active();

private:
    static constexpr int kNoSlot = -1;
    static constexpr int kSystemSlot = -2;
    // A maximised document window's system-menu box at the bar's left end.
    static constexpr int kDocSystemSlot = -3;

    struct Level {
        std::unique_ptr<PopupState> state;
        HWND window;
    };
    struct Choice {
        WORD id = 0;
        bool system = false;
        HWND target;  // who gets the command
    };

    bool begin(HMENU initMenu);
    void findDocument();
    void run();
    void finish();

    std::vector<int> slots() const;
    RECT slotRect(int slot) const;
    int slotAt(POINT screen) const;
    void selectSlot(int slot);
    void switchTo(int slot, bool selectFirst);
    void moveSlot(int step);
    bool openSlot(int slot, bool selectFirst);
    // From the keyboard: a bar item without a popup is chosen (when enabled and mayChoose),
    // any other opens with its first item selected.
    void enterSlot(int slot, bool mayChoose);

    bool openPopup(HMENU menu, int posInParent, bool system, const RECT& anchor, bool below,
                   bool selectFirst, UINT align = 0);
    void closeFrom(size_t level);
    void select(size_t level, int item);
    int levelAt(POINT screen) const;
    int itemIn(size_t level, POINT screen) const;
    bool levelsAlive() const;
    void activateItem(size_t level, int item);
    void openSubmenu(size_t level, int item, bool selectFirst);
    void choose(WORD id, bool system);
    void sendMenuSelect(HMENU menu, int item, bool system);

    void onMouse(const MSG& msg);
    void pressAt(POINT screen, DWORD time);
    void releaseAt(POINT screen);
    void moveTo(POINT screen);
    void hover(size_t level, POINT screen);
    bool onKeyDown(WPARAM vk);  // false for keys that are not the menu's
    void onChar(UINT ch);

    HWND m_owner;
    HMENU m_bar;
    HMENU m_system;     // null when the window has no system menu
    HWND m_doc;         // the maximised document window whose boxes are in the bar
    HMENU m_docSystem;  // its system menu, null without one
    int m_barSel = kNoSlot;
    std::vector<Level> m_levels;
    bool m_popupOnly = false;
    bool m_done = false;
    bool m_buttonDown = false;
    bool m_keepOnFirstRelease = false;
    bool m_altAlone = false;
    bool m_byMouse = false;
    DWORD m_pressTime = 0;
    POINT m_lastPoint{0, 0};
    std::optional<Choice> m_choice;
};

}  // namespace platform::user
