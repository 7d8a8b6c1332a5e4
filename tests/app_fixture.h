#pragma once
// For the integration tests: the program started on a headless screen with a settings
// directory of its own, a user who reads every message box and answers it with the next
// planned key, and what the user can observe (the menu bar, document windows, the settings
// file).

// program
#include "res/resource_ids.h"
#include "shell/state/display_state.h"
#include "shell/dump_frame.h"
#include "shell/editor_app.h"
#include "shell/editor_frame.h"
#include "shell/status_line.h"
#include "store/byte_file_test_util.h"

// platform
#include "platform/kernel/profile.h"
#include "platform/testing/session.h"
#include "platform/user/menu.h"

// std
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace app_test {

inline const bool g_bHeadless = ::setenv("BYTELOOM_DRIVER", "headless", 1) == 0;

class AppFixture;
inline AppFixture* g_pFixture = nullptr;
inline void WatchTimer(HWND, UINT, UINT, DWORD);
inline LRESULT FrameSpy(HWND, UINT, WPARAM, LPARAM);

// The keys a user presses to reach a command, one chord after another. Letters follow the
// menu's rules: a marked mnemonic wins over first letters, and a letter shared by several
// items only moves the selection, so those items need Enter (or arrows) as well.
struct KeyRoute {
    UINT nID;
    bool bAccelerator;
    std::vector<std::string> keys;
};
inline const KeyRoute g_keyRoutes[] = {
    {IDM_FILE_OPEN, false, {"Alt+a", "a"}},  // "&abrir..", in both menu bars
    {IDM_FILE_SAVE, false, {"Alt+a", "g"}},  // "Guardar"
    {IDM_EDIT_UNDO, false, {"Alt+e", "d"}},  // "&Deshacer"
    {IDM_EDIT_UNDO, true, {"Ctrl+z"}},
    {IDM_EDIT_UNDO_LAST, false, {"Alt+e", "u"}},   // "Deshacer &ultimo cambio"
    {IDM_EDIT_REDO, false, {"Alt+e", "r"}},        // "&Rehacer"
    {IDM_EDIT_SELECT_ALL, false, {"Alt+e", "s"}},  // "&seleccionar todo"
    {IDM_FILE_CLOSE,
     false,
     {"Alt+a", "c", "Enter"}},  // "Cerrar"; its 'c' stops first there, then at "Configurar"
    {IDM_FILE_RELOAD, false, {"Alt+a", "v"}},           // "Volver a cargar"
    {IDM_FILE_EXIT, false, {"Alt+a", "s"}},             // "Salir", in both menu bars
    {IDM_OPTIONS_SETTINGS, false, {"Alt+o", "c"}},      // "&Configuracion..."
    {IDM_OPTIONS_FONT, false, {"Alt+o", "f"}},          // "&Fuentes"
    {IDM_OPTIONS_SAVE_ON_EXIT, false, {"Alt+o", "g"}},  // "guardar al salir" in "Opciones"
    {IDM_WINDOW_CASCADE, false, {"Alt+v", "c"}},        // "&Cascada"
    {IDM_WINDOW_TILE, false, {"Alt+v", "m"}},           // "&Mosaico"
    // "Cerrar Todo": its first letter loses to the mnemonic of "&Cascada".
    {IDM_WINDOW_CLOSE_ALL, false, {"Alt+v", "Down", "Down", "Down", "Enter"}},
    {IDM_WINDOW_CASCADE, true, {"Shift+F5"}},
    {IDM_WINDOW_TILE, true, {"Shift+F4"}},
};

class AppFixture : public ::testing::Test {
protected:
    AppFixture() {
        m_config = m_dir.Path() + "/config";
        ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        g_pFixture = this;
    }
    ~AppFixture() override {
        Stop();
        g_pFixture = nullptr;
    }

    // Starts the program with the arguments as its command line; TRUE when it runs.
    bool Start(const std::vector<std::string>& args = {},
               const platform::testing::SessionOptions& options = {}) {
        m_session.emplace(options);
        m_hFrame = HWND();
        // A user watching the screen: every few milliseconds, also inside modal loops.
        m_nTimer = SetTimer(HWND(), 0, 5, &WatchTimer);
        std::vector<std::string> argvStore = {"byteloom"};
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : argvStore) argv.push_back(s.data());
        m_app = std::make_unique<CEditorApp>();
        m_app->SetCommandLine(int(argv.size()), argv.data());
        m_app->m_hInstance = GetAppInstance();
        bool bStarted = m_session->startApp(*m_app);
        if (bStarted) {
            m_hFrame = g_pMainFrame->GetSafeHwnd();
            m_pfnFrame = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(m_hFrame, GWL_WNDPROC, reinterpret_cast<LPARAM>(&FrameSpy)));
        }
        return bStarted && Idle();
    }

    bool Idle() { return m_session->runUntilIdle(); }

    // Ends the program without asking anything, as a test that is done with it.
    void Stop() {
        if (!m_app)
            return;
        if (g_pMainFrame) {
            g_pMainFrame->DestroyAllDocuments();
            g_pMainFrame->DestroyWindow();
        }
        m_app->ExitInstance();
        KillTimer(HWND(), m_nTimer);
        // The program-wide fonts belong to this session's handle table.
        g_fontDisplay.DeleteObject();
        g_fontStatus.DeleteObject();
        g_cxChar = g_cyChar = 0;
        g_bDecimal = FALSE;
        m_app.reset();
        m_session.reset();
    }

public:
    // Called from the timer: a message box seen for the first time is read and answered.
    void Watch() {
        if (!m_session)
            return;
        // Menu mode holds the capture; with every planned key taken it would wait for ever.
        // Escape backs out one level a tick (F10 would not do: its release opens the bar).
        if (m_hFrame && GetCapture() == m_hFrame && !m_session->host().hostInputPending()) {
            m_bMenuLeftOpen = true;
            m_session->press("Escape");
            return;
        }
        HWND hActive = GetActiveWindow();
        if (!hActive || hActive == m_hFrame || hActive == m_hLastSeen)
            return;
        char szCaption[256] = "";
        GetWindowText(hActive, szCaption, sizeof szCaption);
        m_hLastSeen = hActive;
        if (std::string(szCaption) == "Byteloom") {
            std::string text;
            for (HWND h = GetWindow(hActive, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                char szClass[32] = "";
                GetClassName(h, szClass, sizeof szClass);
                if (std::string(szClass) == "STATIC") {
                    char szText[512] = "";
                    GetWindowText(h, szText, sizeof szText);
                    text += szText;
                }
            }
            m_boxes.push_back(text);
            std::string key = "Enter";
            if (!m_answers.empty()) {
                key = m_answers.front();
                m_answers.pop_front();
            }
            m_session->press(key);
            return;
        }
        if (!m_dialogActions.empty() && m_dialogActions.front().first == szCaption) {
            auto act = m_dialogActions.front().second;
            m_dialogActions.pop_front();
            act(hActive);
            return;
        }
        m_unexpected.push_back(szCaption);
        m_session->press("Escape");
    }

protected:
    // The answer the next message box gets ("y", "n", "Escape", "Enter").
    void Answer(const std::string& key) { m_answers.push_back(key); }
    // What the user does when a window of that caption becomes active.
    void OnDialog(const std::string& caption, std::function<void(HWND)> act) {
        m_dialogActions.emplace_back(caption, std::move(act));
    }

    // The menu bar's popup titles, as shown.
    std::vector<std::string> MenuBar() const {
        std::vector<std::string> titles;
        HMENU hMenu = GetMenu(m_hFrame);
        for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
            char sz[64] = "";
            GetMenuString(hMenu, UINT(i), sz, sizeof sz, MF_BYPOSITION);
            titles.push_back(sz);
        }
        return titles;
    }
    bool ShowsInitMenu() const {
        return MenuBar() == std::vector<std::string>{"&Archivo", "Ayuda"};
    }
    bool ShowsMainMenu() const {
        std::vector<std::string> bar = MenuBar();
        return bar.size() >= 6 && bar[0] == "&Archivo" && bar[1] == "&Editar" &&
               bar[4] == "&Ventanas";
    }

    HWND Client() const { return g_pMainFrame ? g_pMainFrame->m_hWndMDIClient : HWND(); }
    // The document windows, in the client's order (the icon titles left out).
    std::vector<HWND> Documents() const {
        std::vector<HWND> docs;
        for (HWND h = GetWindow(Client(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (!GetWindow(h, GW_OWNER))
                docs.push_back(h);
        return docs;
    }
    static std::string Title(HWND hWnd) {
        char sz[256] = "";
        GetWindowText(hWnd, sz, sizeof sz);
        return sz;
    }
    static CDumpFrame* Doc(HWND hWnd) {
        return dynamic_cast<CDumpFrame*>(CWnd::FromHandlePermanent(hWnd));
    }
    HWND ActiveDocument() const {
        return HWND(LOWORD(SendMessage(Client(), WM_MDIGETACTIVE, 0, 0)));
    }

    // A key of the settings file, or nullopt when it is not there.
    static std::optional<std::string> Setting(const char* szKey) {
        char sz[256];
        GetPrivateProfileString("Byteloom", szKey, "\x01", sz, sizeof sz, "BYTELOOM.INI");
        if (std::string(sz) == "\x01")
            return std::nullopt;
        return std::string(sz);
    }
    static void PutSetting(const char* szKey, const char* szValue) {
        WritePrivateProfileString("Byteloom", szKey, szValue, "BYTELOOM.INI");
    }

    // Chooses a command with the keys, through the menus or by its accelerator, and runs
    // until idle. Succeeds when that command is the first to reach the frame.
    ::testing::AssertionResult Choose(UINT nID, bool bAccelerator = false) {
        const KeyRoute* pRoute = nullptr;
        for (const KeyRoute& r : g_keyRoutes)
            if (r.nID == nID && r.bAccelerator == bAccelerator)
                pRoute = &r;
        if (!pRoute)
            return ::testing::AssertionFailure() << "no key route to command " << nID;
        m_commands.clear();
        m_bMenuLeftOpen = false;
        for (const std::string& key : pRoute->keys) m_session->press(key);
        if (!Idle())
            return ::testing::AssertionFailure() << "command " << nID << " left the program busy";
        if (m_bMenuLeftOpen)
            return ::testing::AssertionFailure()
                   << "the menu stayed open instead of choosing " << nID;
        if (m_commands.empty() || m_commands.front() != nID)
            return ::testing::AssertionFailure() << "the keys for " << nID << " sent "
                                                 << (m_commands.empty() ? 0 : m_commands.front());
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ChooseByAccelerator(UINT nID) { return Choose(nID, true); }

public:
    // Called from the frame's window procedure, ahead of the program.
    LRESULT FrameMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // A menu or accelerator command has no control in LOWORD(lParam).
        if (message == WM_COMMAND && LOWORD(lParam) == 0)
            m_commands.push_back(UINT(wParam));
        if (m_onFrameMessage)
            m_onFrameMessage(message);
        return CallWindowProc(m_pfnFrame, hWnd, message, wParam, lParam);
    }

protected:
    TempDir m_dir;
    std::string m_config;
    std::optional<platform::testing::Session> m_session;
    std::unique_ptr<CEditorApp> m_app;
    HWND m_hFrame;
    WNDPROC m_pfnFrame = nullptr;
    std::vector<UINT> m_commands;                // commands the frame got since the last Choose
    std::function<void(UINT)> m_onFrameMessage;  // sees each message before the frame does
    bool m_bMenuLeftOpen = false;                // a menu waited for a key nobody planned
    UINT m_nTimer = 0;
    HWND m_hLastSeen;
    std::deque<std::string> m_answers;
    std::deque<std::pair<std::string, std::function<void(HWND)>>> m_dialogActions;
    std::vector<std::string> m_boxes;       // texts of the message boxes, in order
    std::vector<std::string> m_unexpected;  // captions of windows nobody planned for
};

inline void WatchTimer(HWND, UINT, UINT, DWORD) {
    if (g_pFixture)
        g_pFixture->Watch();
}

inline LRESULT FrameSpy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_pFixture->FrameMessage(hWnd, message, wParam, lParam);
}

}  // namespace app_test
