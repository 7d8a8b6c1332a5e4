// The program's own script, as embedded, against the texts, command numbers, keys and dialog
// layouts that the program's code relies on.

// platform
#include "platform/user/internal/resource_registry.h"
#include "platform/user/user.h"
#include "res/program_resources.h"
// std
#include <set>
#include <string>
#include <vector>
// gtest
#include <gtest/gtest.h>

namespace {

using platform::ResourceKey;

// Gives the registered resources, registering the program's script on the first call only. Any
// test may run first or alone, so each goes through here instead of relying on another. A failed
// registration is remembered and fails later callers too, through the check on registered.
const platform::ResourceSet& programResources() {
    static const bool registered = [] {
        // Filled beforehand, so that the comparison with "" proves that a successful call clears
        // the buffer.
        char error[256] = "unset";
        BOOL ok = RegisterProgramResources(error, sizeof error);
        EXPECT_TRUE(ok) << error;
        EXPECT_STREQ(error, "");
        return ok != FALSE;
    }();
    EXPECT_TRUE(registered);
    return platform::registeredResources();
}

// A popup and its items; an item with id 0 and no text is a separator, one with id 0 and
// items of its own a submenu.
struct Item {
    WORD id;
    const char* text;
    std::vector<Item> submenu = {};
};
struct Popup {
    const char* text;
    std::vector<Item> items;
};

// Walks the menu and the wanted popups side by side, in order. Each ASSERT on a size guards the
// indexing after it and leaves only this function, so the calling test goes on. Texts are compared
// exactly, with their & marks, tabs and trailing spaces.
void expectMenu(const char* name, const std::vector<Popup>& popups) {
    const platform::MenuResource* menu = programResources().findMenu(ResourceKey::name(name));
    ASSERT_NE(menu, nullptr) << name;
    ASSERT_EQ(menu->items.size(), popups.size()) << name;
    for (size_t p = 0; p < popups.size(); ++p) {
        const platform::MenuItem& popup = menu->items[p];
        SCOPED_TRACE(std::string(name) + " popup " + std::to_string(p));
        EXPECT_EQ(popup.text, popups[p].text);
        EXPECT_EQ(popup.flags, UINT(MF_POPUP));  // nothing checked or greyed
        ASSERT_EQ(popup.children.size(), popups[p].items.size());
        for (size_t i = 0; i < popup.children.size(); ++i) {
            const platform::MenuItem& item = popup.children[i];
            const Item& want = popups[p].items[i];
            SCOPED_TRACE("item " + std::to_string(i));
            // Submenus are picked out before the id is looked at: their wanted id is 0 as well, so
            // the separator test below would take them. The item "Copiar c&omo" goes this way, and
            // its own id is not compared.
            if (!want.submenu.empty()) {
                EXPECT_EQ(item.text, want.text);
                EXPECT_EQ(item.flags, UINT(MF_POPUP));
                ASSERT_EQ(item.children.size(), want.submenu.size());
                for (size_t k = 0; k < want.submenu.size(); ++k) {
                    EXPECT_EQ(item.children[k].id, want.submenu[k].id);
                    EXPECT_EQ(item.children[k].text, want.submenu[k].text);
                    EXPECT_EQ(item.children[k].flags, UINT(MF_STRING));
                }
                continue;
            }
            if (want.id == 0) {
                EXPECT_EQ(item.flags, UINT(MF_SEPARATOR));
                continue;
            }
            EXPECT_EQ(item.id, want.id);
            EXPECT_EQ(item.text, want.text);
            EXPECT_EQ(item.flags, UINT(MF_STRING));
            EXPECT_TRUE(item.children.empty());
        }
    }
}

// A constexpr Item is possible because its submenu vector is empty and so holds no memory.
constexpr Item kSeparator{0, ""};

TEST(ProgramScript, RegistersWithoutError) {
    const platform::ResourceSet& resources = programResources();
    // Exact counts, so a resource added to the script or removed from it fails here until the
    // number is changed. Fewer than the ten dialogs are compared in detail further down.
    EXPECT_EQ(resources.menus.size(), 2u);
    EXPECT_EQ(resources.accelTables.size(), 1u);
    EXPECT_EQ(resources.dialogs.size(), 10u);
    EXPECT_EQ(resources.icons.size(), 2u);
}

// The commands carry the same numbers as in MainMenu, 100, 104, 105 and 900, though the texts of
// 104 and 900 differ between the two.
TEST(ProgramScript, InitMenu) {
    expectMenu(
        "InitMenu",
        {
            {"&Archivo",
             {{100, "&abrir.."}, {104, "Configuracion Impresora"}, kSeparator, {105, "Salir"}}},
            {"Ayuda", {{900, "&el creador es:..."}}},
        });
}

// The part of a text after the tab is only shown to the user; the keys themselves work through the
// accelerator table, where Ctrl+Z for command 200 is character 26. The space before the tab in the
// text of 200 and those that end the text of 402 belong to the script and are compared too.
TEST(ProgramScript, MainMenu) {
    expectMenu("MainMenu", {
                               {"&Archivo",
                                {{100, "&abrir.."},
                                 {101, "Guardar"},
                                 {110, "Guardar seleccion c&omo..."},
                                 {102, "Cerrar"},
                                 {106, "Volver a cargar"},
                                 kSeparator,
                                 {103, "&imprimir"},
                                 {104, "Configurar Impresora"},
                                 kSeparator,
                                 {105, "Salir"}}},
                               {"&Editar",
                                {{200, "&Deshacer \tCtrl+Z"},
                                 {210, "Deshacer &ultimo cambio\tAlt+Backspace"},
                                 {211, "&Rehacer\tCtrl+Y"},
                                 kSeparator,
                                 {201, "Copiar\tCtrl+C"},
                                 {0,
                                  "Copiar c&omo",
                                  {{220, "Texto &hexadecimal"},
                                   {221, "Hexadecimal &sin espacios"},
                                   {222, "Matriz &C"},
                                   {223, "&Base64"},
                                   {224, "Cadena con &escapes"},
                                   {225, "C&aracteres"}}},
                                 {202, "&Pegar\tCtrl+V"},
                                 {230, "Pegar desde texto he&xadecimal"},
                                 kSeparator,
                                 {203, "&seleccionar todo"},
                                 {232, "Re&llenar..."},
                                 {231, "Suma de con&trol..."}}},
                               {"&buscar",
                                {{300, "&texto??"},
                                 {301, "buscar siguiente\tF3"},
                                 kSeparator,
                                 {310, "&Ir a...\tCtrl+G"},
                                 {320, "Buscar t&odo..."},
                                 {321, "&Reemplazar..."}}},
                               {"Opciones",
                                {{400, "&Configuracion..."},
                                 {401, "&Fuentes"},
                                 kSeparator,
                                 {402, "guardar al salir      "}}},
                               {"&Ventanas",
                                {{800, "&Cascada\tShift+F5"},
                                 {801, "&Mosaico\tShift+F4"},
                                 {802, "Alinear &Iconos"},
                                 {803, "Cerrar Todo"},
                                 kSeparator,
                                 {810, "&Valores\tF2"},
                                 kSeparator,
                                 {820, "C&omparar..."},
                                 {821, "&Terminar comparacion"}}},
                               {"&Ayuda", {{900, "El creador de Byteloom"}}},
                           });
}

TEST(ProgramScript, MainAccelTable) {
    const platform::AccelTableResource* table =
        programResources().findAccelTable(ResourceKey::name("MainAccelTable"));
    ASSERT_NE(table, nullptr);
    struct Entry {
        BYTE flags;
        WORD key;
        WORD command;
    };
    // Without FVIRTKEY the key is a character code, and Ctrl with a letter gives the letter's
    // place in the alphabet: 26 is Ctrl+Z, 3 Ctrl+C, 22 Ctrl+V, 25 Ctrl+Y and 7 Ctrl+G. With it,
    // the key is a virtual key code and the modifiers stand in the flags. Some commands have two
    // entries, such as 201 for Ctrl+C and Ctrl+Insert. Commands 340 and 341 are in neither of the
    // menus checked above.
    const std::vector<Entry> expected = {
        {FNOINVERT, 26, 200},
        {FNOINVERT, 3, 201},
        {FNOINVERT, 22, 202},
        {FVIRTKEY | FALT | FNOINVERT, VK_BACK, 210},
        {FNOINVERT, 25, 211},
        {FVIRTKEY | FALT | FSHIFT | FNOINVERT, VK_BACK, 211},
        {FVIRTKEY | FCONTROL | FNOINVERT, VK_INSERT, 201},
        {FVIRTKEY | FSHIFT | FNOINVERT, VK_INSERT, 202},
        {FVIRTKEY | FNOINVERT, VK_F3, 301},
        {FVIRTKEY | FSHIFT, VK_F4, 801},
        {FVIRTKEY | FSHIFT, VK_F5, 800},
        {FNOINVERT, 7, 310},
        {FVIRTKEY | FNOINVERT, VK_F2, 810},
        {FVIRTKEY | FNOINVERT, VK_F6, 340},
        {FVIRTKEY | FSHIFT | FNOINVERT, VK_F6, 341},
    };
    ASSERT_EQ(table->entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        // Flags are compared whole: the entries for VK_F4 and VK_F5 have no FNOINVERT, and adding
        // it to the script would fail here.
        EXPECT_EQ(table->entries[i].flags, expected[i].flags);
        EXPECT_EQ(table->entries[i].key, expected[i].key);
        EXPECT_EQ(table->entries[i].command, expected[i].command);
    }
}

// The kind of a control, from its class and the type bits of its style.
std::string kindOf(const platform::DialogControl& c) {
    // The same number means different things in different classes: 3 is SS_ICON in a STATIC and
    // BS_AUTOCHECKBOX in a BUTTON, so the class is looked at first.
    DWORD type = c.style & 0x0F;
    if (c.className == "STATIC") {
        switch (type) {
            case SS_LEFT:
                return "static left";
            case SS_CENTER:
                return "static centred";
            case SS_RIGHT:
                return "static right";
            case SS_ICON:
                return "icon";
        }
    } else if (c.className == "EDIT") {
        // In edits and list boxes the low bits are options such as ES_UPPERCASE or LBS_NOTIFY, not
        // a type, so the class alone names the kind.
        return "edit";
    } else if (c.className == "LISTBOX") {
        return "list box";
    } else if (c.className == "BUTTON") {
        switch (type) {
            case BS_PUSHBUTTON:
                return "push button";
            case BS_DEFPUSHBUTTON:
                return "default push button";
            case BS_AUTOCHECKBOX:
                return "automatic check box";
            case BS_GROUPBOX:
                return "group box";
            case BS_AUTORADIOBUTTON:
                return "automatic radio button";
        }
    }
    // A type not listed above ends here with its number, for example "STATIC 7", so the failed
    // comparison shows what the script holds.
    return c.className + " " + std::to_string(type);
}

// One control as the script should give it. Position and size are in dialog units, which follow
// the dialog's font, not in pixels; kind is a text as kindOf returns it.
struct Control {
    int id;  // -1: none
    const char* kind;
    const char* text;
    int x, y, cx, cy;
};

// What a dialog should be. An empty controls list means that expectDialog does not compare the
// controls, not that there must be none.
struct Dialog {
    WORD id;
    const char* caption;
    int x, y, cx, cy;
    bool visible;
    std::vector<Control> controls;
};

// Compares a dialog with want and returns its template for further checks, or null when the script
// has no such dialog. It uses EXPECT throughout, because an ASSERT needs a function that returns
// void. Callers therefore test the result for null themselves, and a result that is not null does
// not mean that everything matched.
const platform::DialogTemplate* expectDialog(const Dialog& want) {
    const platform::DialogTemplate* dialog =
        programResources().findDialog(ResourceKey::number(want.id));
    EXPECT_NE(dialog, nullptr) << want.id;
    if (!dialog) {
        return nullptr;
    }
    SCOPED_TRACE("dialog " + std::to_string(want.id));
    EXPECT_EQ(dialog->caption, want.caption);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->faceName, "MS Sans Serif");
    EXPECT_EQ(dialog->x, want.x);
    EXPECT_EQ(dialog->y, want.y);
    EXPECT_EQ(dialog->cx, want.cx);
    EXPECT_EQ(dialog->cy, want.cy);
    // These bits must all be set, and others are allowed. WS_VISIBLE differs between the dialogs,
    // so it is judged on its own below.
    DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    EXPECT_EQ(dialog->style & frame, frame);
    EXPECT_EQ((dialog->style & WS_VISIBLE) != 0, want.visible);
    if (want.controls.empty()) {
        return dialog;
    }
    EXPECT_EQ(dialog->controls.size(), want.controls.size());
    // The count check above does not stop the function, so the loop is bounded by both lists.
    for (size_t i = 0; i < want.controls.size() && i < dialog->controls.size(); ++i) {
        const platform::DialogControl& c = dialog->controls[i];
        const Control& w = want.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " \"" + w.text + "\"");
        // The cast turns a wanted -1 into 65535, the form in which a 16-bit id holds it.
        EXPECT_EQ(c.id, WORD(w.id));
        EXPECT_EQ(kindOf(c), w.kind);
        EXPECT_EQ(c.text, w.text);
        EXPECT_EQ(c.x, w.x);
        EXPECT_EQ(c.y, w.y);
        EXPECT_EQ(c.cx, w.cx);
        EXPECT_EQ(c.cy, w.cy);
        EXPECT_EQ(c.style & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE));
    }
    return dialog;
}

// Returns the first match in script order, or null. It suits only ids that are unique in the
// dialog, since labels with -1 all share 65535. The pointer goes into the template and is valid no
// longer than that.
const platform::DialogControl* controlById(const platform::DialogTemplate& dialog, WORD id) {
    for (const platform::DialogControl& c : dialog.controls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

// A label stands just before its field, because the dialog keyboard passes a static control's &
// letter on to the next control that can take the focus: Alt+T leads to edit 101 and Alt+H to edit
// 301. The order of the controls is thus part of what is checked.
TEST(ProgramScript, SearchDialog) {
    const platform::DialogTemplate* dialog =
        expectDialog({100,
                      "edit buscar  ",
                      50,
                      82,
                      221,
                      106,
                      true,
                      {
                          {-1, "static left", "&Texto", 5, 6, 23, 8},
                          {101, "edit", "", 32, 4, 184, 12},
                          {-1, "static left", "&Hex:", 5, 28, 23, 8},
                          {301, "edit", "", 32, 26, 184, 12},
                          {102, "automatic check box", "Mayusculas/minusculas", 5, 54, 89, 10},
                          {-1, "group box", "Direccion", 102, 46, 85, 30},
                          {104, "automatic radio button", "&Arriba", 107, 57, 29, 10},
                          {105, "automatic radio button", "&abajo", 142, 57, 38, 10},
                          {1, "default push button", "Aceptar", 62, 86, 40, 14},
                          {2, "push button", "Cancelar", 118, 86, 40, 14},
                      }});
    ASSERT_NE(dialog, nullptr);
    const DWORD field = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const platform::DialogControl* text = controlById(*dialog, 101);
    const platform::DialogControl* hex = controlById(*dialog, 301);
    ASSERT_TRUE(text && hex);
    // ES_UPPERCASE is in the mask but not in the wanted value, so the text field must leave
    // letters as typed; the hex field on the next line must have it.
    EXPECT_EQ(text->style & (field | ES_UPPERCASE), field);
    EXPECT_EQ(hex->style & (field | ES_UPPERCASE), field | ES_UPPERCASE);
    // The two radio buttons are one group, so arrows move between them.
    EXPECT_TRUE(controlById(*dialog, 104)->style & WS_GROUP);
    EXPECT_FALSE(controlById(*dialog, 105)->style & WS_GROUP);
}

// Ids need to be unique only within a dialog: 301 is a radio button here and the hex field in
// dialog 100.
TEST(ProgramScript, OptionsDialog) {
    const platform::DialogTemplate* dialog =
        expectDialog({200,
                      "Byteloom opciones",
                      90,
                      55,
                      108,
                      80,
                      true,
                      {
                          {-1, "group box", "modo de presentacion", 5, 8, 91, 40},
                          {301, "automatic radio button", "Hexadecimal", 11, 20, 74, 10},
                          {302, "automatic radio button", "Decimal", 11, 33, 74, 10},
                          {1, "default push button", "Aceptar", 9, 60, 40, 14},
                          {2, "push button", "Cancelar", 58, 60, 40, 14},
                      }});
    ASSERT_NE(dialog, nullptr);
    // Only the first of the two radio buttons has the tab stop in the script, so Tab does not stop
    // at each of them.
    EXPECT_TRUE(controlById(*dialog, 301)->style & WS_TABSTOP);
    EXPECT_FALSE(controlById(*dialog, 302)->style & WS_TABSTOP);
}

TEST(ProgramScript, AboutBox) {
    // With an empty control list only the caption, font, frame, position and size are compared
    // here. The controls are then checked by their places relative to each other, so small moves
    // in the script need no change to this test.
    const platform::DialogTemplate* dialog =
        expectDialog({500, "Informacion   ", 46, 40, 165, 149, false, {}});
    ASSERT_NE(dialog, nullptr);
    const platform::DialogControl* icon = nullptr;
    const platform::DialogControl* name = nullptr;
    // Taken by reference, as the loop at the end compares addresses with these pointers; a copy
    // would have an address of its own.
    for (const platform::DialogControl& c : dialog->controls) {
        if (kindOf(c) == "icon") {
            icon = &c;
        }
        if (kindOf(c) == "static centred" && c.text == "Byteloom") {
            name = &c;
        }
    }
    ASSERT_TRUE(icon && name);
    EXPECT_EQ(icon->text, "FrameIcon");
    EXPECT_LT(icon->x, name->x);  // to its left, near the top
    EXPECT_LT(icon->y, 30);
    const platform::DialogControl* ok = controlById(*dialog, IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text, "Aceptar");
    EXPECT_EQ(kindOf(*ok), "push button");
    EXPECT_GT(ok->y, name->y);
    EXPECT_LE(ok->y + ok->cy, dialog->cy);
    for (const platform::DialogControl& c : dialog->controls) {
        // What is neither the icon, the name nor the button has to be a centred text below the
        // name, so a control of another kind fails here.
        if (&c != icon && &c != name && &c != ok) {
            EXPECT_EQ(kindOf(c), "static centred") << c.text;  // the credit lines
            EXPECT_GT(c.y, name->y);
        }
    }
}

// Button 2 is IDCANCEL and also the default button, so Enter cancels as Escape does. The style has
// no WS_VISIBLE, so creating the dialog does not yet show it. PAGE, TITLE, DEVICE and PORT are
// only the script's texts; CPrintJob::StartJob sets four such fields in its progress dialog at run
// time.
TEST(ProgramScript, PrintProgressDialog) {
    const platform::DialogTemplate* dialog =
        expectDialog({600,
                      "Byteloom Imprimir",
                      56,
                      61,
                      169,
                      76,
                      false,
                      {
                          {-1, "static right", "Imprimiendo", 2, 6, 55, 8},
                          {605, "static left", "PAGE", 66, 6, 99, 8},
                          {-1, "static right", "de", 2, 16, 55, 8},
                          {601, "static left", "TITLE", 66, 16, 99, 8},
                          {-1, "static right", "en", 2, 26, 55, 8},
                          {602, "static left", "DEVICE", 66, 26, 99, 8},
                          {-1, "static right", "puerto", 2, 36, 55, 8},
                          {603, "static left", "PORT", 66, 36, 99, 8},
                          {2, "default push button", "Cancelar", 61, 56, 46, 14},
                      }});
    ASSERT_NE(dialog, nullptr);
    // The fields show file, printer and port names: an '&' in them is not a mnemonic.
    for (WORD id : {601, 602, 603, 605}) {
        EXPECT_TRUE(controlById(*dialog, id)->style & SS_NOPREFIX) << id;
    }
}

// 16 and 32 pixels, and 64 for screens of twice the pixels.
TEST(ProgramScript, IconsHaveEverySize) {
    for (const char* name : {"FrameIcon", "DocIcon"}) {
        SCOPED_TRACE(name);
        const platform::IconResource* icon = programResources().findIcon(ResourceKey::name(name));
        ASSERT_NE(icon, nullptr);
        std::set<int> sizes;
        for (const platform::IconImage& image : icon->images) {
            EXPECT_EQ(image.width, image.height);
            sizes.insert(image.width);
            // A picture, not a blank: opaque pixels of more than one colour.
            std::set<uint32_t> opaque;
            for (uint32_t pixel : image.pixels) {
                // The top byte is the alpha value: 0xFF102030 counts as opaque, 0x80102030 does
                // not.
                if ((pixel >> 24) == 0xFF) {
                    opaque.insert(pixel);
                }
            }
            EXPECT_GE(opaque.size(), 2u) << image.file;
        }
        EXPECT_EQ(sizes, (std::set<int>{16, 32, 64}));
        // Each size has a picture of its own, so asking for that size must give it and not a
        // neighbour.
        EXPECT_EQ(icon->imageFor(32).width, 32);
        EXPECT_EQ(icon->imageFor(16).width, 16);
        EXPECT_EQ(icon->imageFor(64).width, 64);
    }
}

}  // namespace

namespace {

// The layout fills 250 units with a margin of 5: the first list spans 5 to 122, the second 128 to
// 245, and button 1503 at 180 with width 65 ends at 245 too. Each label comes just before its
// list, so that its & letter leads there.
TEST(ProgramScript, CompareDialog) {
    const platform::DialogTemplate* dialog =
        expectDialog({1500,
                      "Comparar",
                      40,
                      40,
                      250,
                      124,
                      true,
                      {
                          {-1, "static left", "&Primero", 5, 5, 117, 8},
                          {1501, "list box", "", 5, 15, 117, 80},
                          {-1, "static left", "&Segundo", 128, 5, 117, 8},
                          {1502, "list box", "", 128, 15, 117, 80},
                          {IDOK, "default push button", "Aceptar", 5, 102, 50, 14},
                          {IDCANCEL, "push button", "Cancelar", 61, 102, 50, 14},
                          {1503, "push button", "&Otro archivo...", 180, 102, 65, 14},
                      }});
    ASSERT_NE(dialog, nullptr);
    // The lists tell the dialog of a choice, scroll, and are reached with Tab.
    for (WORD id : {1501, 1502}) {
        const platform::DialogControl* list = controlById(*dialog, id);
        ASSERT_NE(list, nullptr);
        // All three bits must be set; other bits of the style are masked out and may be anything.
        EXPECT_EQ(list->style & (LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP),
                  DWORD(LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP));
    }
}

}  // namespace
