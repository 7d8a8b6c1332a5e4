// The font dialog as a user works it: the faces it offers, where it opens, choosing by keys,
// refusals, and the request that comes back.

#include "platform/commdlg/choose_font.h"

// platform
#include "platform/afx/font_dialog.h"
#include "platform/commdlg/detail/choose_font_faces.h"
#include "platform/testing/session.h"
#include "platform/user/internal/dialog_state.h"

// std
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

// host
#include <fontconfig/fontconfig.h>

namespace platform::commdlg {
namespace {

// Drives the real dialog with simulated keys and clicks and compares what it shows and returns
// with separate measurements. The fixture's run installs an idle handler and calls ChooseFont,
// which blocks; the handler then performs one numbered step each time a modal loop is idle, so
// every step sees the effects of the one before. Tests prepare m_lf and m_cf first and read the
// results from them afterwards. Fonts are measured through GDI and pitch is asked of fontconfig,
// apart from the dialog's own code. The expected names need DejaVu Sans and DejaVu Sans Mono on
// the host.
std::string textOf(HWND dialog, int id) {
    char buffer[256] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Returns the items in row order, so a position in the result is also a list index.
std::vector<std::string> itemsOf(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::string> out;
    LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char item[256] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
        out.push_back(item);
    }
    return out;
}

// The cell a request gives on the screen, measured apart from the dialog.
int cellOf(const LOGFONT& lf) {
    HFONT font = CreateFontIndirect(&lf);
    HDC dc = GetDC(HWND());
    HGDIOBJ old = SelectObject(dc, ToGdiObj(font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The font has to be out of the DC before it can be deleted.
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    DeleteObject(font);
    return tm.tmHeight;
}

// Whether fontconfig calls the family fixed-pitch.
bool fontconfigSaysFixed(const std::string& family) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(nullptr, p, os);
    // A family fontconfig does not list counts as not fixed.
    bool fixed = set && set->nfont > 0;
    for (int i = 0; set && i < set->nfont; ++i) {
        // Stays in force when a font has no spacing entry, since the failed lookup leaves the
        // variable alone.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
        // Each listed font of the family must pass. FC_DUAL is the lowest value accepted, so
        // monospaced and character-cell fonts pass too.
        fixed = fixed && spacing >= FC_DUAL;
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return fixed;
}

// Holds the request the tests adjust, and the ways to run the dialog on it. The handler is global
// to the process, so the fixture also takes it away on destruction, in case a test ends early.
class ChooseFontTest : public ::testing::Test {
protected:
    // The default request is valid and limited to fixed-pitch faces; tests change single flags
    // from here.
    ChooseFontTest() {
        m_cf.lStructSize = sizeof m_cf;
        m_cf.lpLogFont = &m_lf;
        m_cf.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_INITTOLOGFONTSTRUCT;
    }
    ~ChooseFontTest() override { user::setModalIdleHandler(nullptr); }

    // Positive heights ask for a cell, negative ones for a character height. The structure is
    // zeroed first, so a name cut to LF_FACESIZE - 1 characters is still terminated.
    void initTo(const char* face, int height, int weight = FW_NORMAL) {
        m_lf = LOGFONT{};
        m_lf.lfHeight = height;
        m_lf.lfWeight = weight;
        m_lf.lfPitchAndFamily = FIXED_PITCH;
        std::strncpy(m_lf.lfFaceName, face, LF_FACESIZE - 1);
    }

    // Runs the dialog; act(step, window) is called whenever a loop (the dialog's or a message
    // box's over it) is idle.
    BOOL run(const std::function<void(int, HWND)>& act) {
        int count = 0;
        user::setModalIdleHandler([&](HWND dialog) {
            // Stops a test that would otherwise hang. Only the idle window is ended; if that was a
            // message box, the next idle call ends the dialog beneath it.
            if (++count > 40) {
                ADD_FAILURE() << "the dialog did not end";
                EndDialog(dialog, IDCANCEL);
                return;
            }
            act(count, dialog);
        });
        BOOL r = ChooseFont(&m_cf);
        // The handler refers to count and act, which are gone once this function returns.
        user::setModalIdleHandler(nullptr);
        return r;
    }
    // One chord (or text in quotes) each time a loop is idle; the windows seen, in order.
    BOOL runKeys(std::vector<std::string> keys, std::vector<HWND>* seen = nullptr) {
        return run([&, keys](int step, HWND dialog) {
            if (seen)
                seen->push_back(dialog);
            if (size_t(step) > keys.size()) {
                EndDialog(dialog, -3);
                return;
            }
            const std::string& k = keys[size_t(step) - 1];
            if (k.size() > 1 && k.front() == '"')
                session.type(k.substr(1, k.size() - 2));
            else
                session.press(k);
        });
    }
    // What the dialog shows when it opens: face, style and size fields.
    std::vector<std::string> opensOn() {
        // Stays empty if the dialog never opens, which makes the comparisons in the callers fail.
        std::vector<std::string> shown;
        run([&](int, HWND dialog) {
            shown = {textOf(dialog, cmb1), textOf(dialog, cmb2), textOf(dialog, cmb3)};
            EndDialog(dialog, IDCANCEL);
        });
        return shown;
    }

    testing::Session session;
    CHOOSEFONT m_cf{};
    LOGFONT m_lf{};
};

TEST_F(ChooseFontTest, FixedPitchOnlyOffersEachFixedFamilyOnceWithFixedsys) {
    std::vector<std::string> fixedFaces, allFaces;
    // The step number is not needed, because the first idle call already ends the dialog.
    run([&](int, HWND dialog) {
        fixedFaces = itemsOf(dialog, lst1);
        EndDialog(dialog, IDCANCEL);
    });
    // The second run differs only in this flag, so any difference between the lists comes from it.
    m_cf.Flags &= ~CF_FIXEDPITCHONLY;
    run([&](int, HWND dialog) {
        allFaces = itemsOf(dialog, lst1);
        EndDialog(dialog, IDCANCEL);
    });
    std::set<std::string> unique(fixedFaces.begin(), fixedFaces.end());
    // A name listed twice would make the set smaller than the list.
    EXPECT_EQ(unique.size(), fixedFaces.size());
    EXPECT_TRUE(unique.count("Fixedsys"));
    EXPECT_TRUE(unique.count("DejaVu Sans Mono"));
    for (const std::string& f : fixedFaces) {
        // Fixedsys is the platform's own face and not a fontconfig family, so fontconfig cannot be
        // asked about it.
        if (f != "Fixedsys") {
            EXPECT_TRUE(fontconfigSaysFixed(f)) << f;
        }
    }
    // The proportional families come only without the flag.
    EXPECT_FALSE(unique.count("DejaVu Sans"));
    EXPECT_NE(std::find(allFaces.begin(), allFaces.end(), "DejaVu Sans"), allFaces.end());
    EXPECT_GT(allFaces.size(), fixedFaces.size());
}

TEST_F(ChooseFontTest, OpensOnTheGivenFaceSizeAndStyle) {
    struct Case {
        const char* name;
        const char* face;
        int height;
        int weight;
        std::vector<std::string> shown;
    };
    // The cell of the third listed size, which the first case expects to open as 10 points. It is
    // computed because it depends on the installed font. The -16 in the other cases is 12 points
    // at 96 dpi: 16 * 72 / 96.
    const int cell10 = faceSizes(FaceEntry{"DejaVu Sans Mono", true, true, {}}, 96, 1, 999)[2].cell;
    const Case cases[] = {
        {"cell_height_of_a_listed_size",
         "DejaVu Sans Mono",
         cell10,
         FW_BOLD,
         {"DejaVu Sans Mono", "Bold", "10"}},
        {"character_height_in_points",
         "DejaVu Sans Mono",
         -16,
         FW_NORMAL,
         {"DejaVu Sans Mono", "Regular", "12"}},
        {"face_not_installed_opens_on_what_the_mapper_gives",
         "Courier New",
         -16,
         FW_NORMAL,
         {"DejaVu Sans Mono", "Regular", "12"}},
        {"name_in_another_case",
         "dejavu sans mono",
         -16,
         FW_NORMAL,
         {"DejaVu Sans Mono", "Regular", "12"}},
    };
    for (const Case& c : cases) {
        initTo(c.face, c.height, c.weight);
        EXPECT_EQ(opensOn(), c.shown) << c.name;
    }
    // Fixedsys has one size, whatever height was asked for.
    initTo("Fixedsys", 9);
    std::vector<std::string> shown = opensOn();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Fixedsys");
    std::vector<std::string> sizes;
    // A second run is needed because opensOn has closed its dialog. It was cancelled, so m_lf
    // still holds the same request.
    run([&](int, HWND dialog) {
        sizes = itemsOf(dialog, lst3);
        EndDialog(dialog, IDCANCEL);
    });
    // The only size listed must be the one in the size field.
    EXPECT_EQ(sizes, std::vector<std::string>{shown[2]});
}

// Starts on a different face, so that face, style and size all have to be changed by keys before
// the result is checked.
TEST_F(ChooseFontTest, KeysChooseFaceStyleAndSizeAndTheRequestGivesTheSampleCell) {
    initTo("Fixedsys", 9);
    int sampleCell = 0;
    BOOL ok = run([&](int step, HWND dialog) {
        switch (step) {
            case 1:
                session.press("Alt+F");
                break;
            case 2:
                session.type("dejavu sans mono");  // replaces the selected name
                break;
            case 3:
                session.press("Alt+Y");
                break;
            case 4:
                session.press("Down");  // Regular to Italic
                break;
            case 5:
                session.press("Down");  // to Bold
                break;
            case 6:
                session.press("Alt+S");
                break;
            case 7:
                session.type("13");  // a size the list does not have
                break;
            case 8: {
                LOGFONT lf{};
                HFONT font = HFONT(WORD(SendDlgItemMessage(dialog, stc5, WM_GETFONT, 0, 0)));
                // A failed assertion leaves only the lambda. Enter is then not pressed, and the
                // next idle call reaches the default branch and ends the dialog.
                ASSERT_TRUE(font);
                GetObject(font, sizeof lf, &lf);
                // Has to be measured while the dialog is open, since the sample font is deleted
                // before ChooseFont returns.
                sampleCell = cellOf(lf);
                session.press("Enter");
                break;
            }
            default:
                // Any result other than IDOK makes ChooseFont return FALSE, so a dialog still open
                // after Enter fails the test.
                EndDialog(dialog, -3);
        }
    });
    ASSERT_TRUE(ok);
    // The name was typed in lower case; the request carries the spelling of the list.
    EXPECT_STREQ(m_lf.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(m_lf.lfWeight, FW_BOLD);
    EXPECT_EQ(m_lf.lfItalic, 0);
    // The low two bits hold the pitch, the rest the family.
    EXPECT_EQ(m_lf.lfPitchAndFamily & 0x03, FIXED_PITCH);
    EXPECT_EQ(m_cf.iPointSize, 130);
    EXPECT_EQ(m_cf.nFontType, UINT(SCREEN_FONTTYPE | BOLD_FONTTYPE));
    // A positive height: the cell of the font the sample showed, which it gives again.
    EXPECT_GT(m_lf.lfHeight, 0);
    EXPECT_EQ(cellOf(m_lf), m_lf.lfHeight);
    EXPECT_EQ(sampleCell, m_lf.lfHeight);
    // A third route to the same cell: 13 points asked for as a character height, which is -17 at
    // 96 dpi.
    LOGFONT em{};
    em.lfHeight = -mulDiv(13, 96, 72);
    std::strcpy(em.lfFaceName, "DejaVu Sans Mono");
    em.lfWeight = FW_BOLD;
    EXPECT_EQ(m_lf.lfHeight, cellOf(em));
}

TEST_F(ChooseFontTest, AClickInAListTakesItsItemAndTypingFollowsTheList) {
    initTo("DejaVu Sans Mono", -16);
    std::vector<std::string> after;
    // Stays -1 if step 4 is never reached, and the assertion after the run catches that.
    int prefixSelection = -1;
    BOOL ok = run([&](int step, HWND dialog) {
        HWND faces = GetDlgItem(dialog, lst1);
        switch (step) {
            case 1: {
                std::vector<std::string> items = itemsOf(dialog, lst1);
                auto it = std::find(items.begin(), items.end(), "Fixedsys");
                ASSERT_NE(it, items.end());
                RECT rc;
                // The row's position depends on the host's fonts, so its rectangle is asked for
                // and clicked halfway down, a little in from the left edge.
                SendMessage(faces, LB_GETITEMRECT, WPARAM(it - items.begin()),
                            reinterpret_cast<LPARAM>(&rc));
                session.click(faces, POINT{rc.left + 4, (rc.top + rc.bottom) / 2});
                break;
            }
            case 2:
                after = {textOf(dialog, cmb1), textOf(dialog, cmb3)};
                // The number of sizes now listed, which shows that the click rebuilt the size list
                // as well.
                after.push_back(std::to_string(itemsOf(dialog, lst3).size()));
                session.press("Alt+F");
                break;
            case 3:
                session.type("deja");  // a beginning only: the list follows, the field keeps it
                break;
            case 4:
                prefixSelection = int(SendMessage(faces, LB_GETCURSEL, 0, 0));
                EXPECT_EQ(textOf(dialog, cmb1), "deja");
                session.press("Enter");  // not a face: refused
                break;
            case 5:
                session.press("Enter");  // the message box
                break;
            default:
                // Cancels the dialog that the refusal left open, which is why the run returns
                // FALSE.
                EndDialog(dialog, IDCANCEL);
        }
    });
    EXPECT_FALSE(ok);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], "Fixedsys");
    EXPECT_EQ(after[2], "1");  // one size only
    std::vector<std::string> faces;
    // Runs once more only to turn the recorded row number into a name; the flags are unchanged, so
    // the rows are the same.
    run([&](int, HWND dialog) {
        faces = itemsOf(dialog, lst1);
        EndDialog(dialog, IDCANCEL);
    });
    ASSERT_GE(prefixSelection, 0);
    EXPECT_EQ(faces[size_t(prefixSelection)], "DejaVu Sans Mono");
}

TEST_F(ChooseFontTest, ListedSizesGiveDifferentCellsAndEachRequestKeepsItsCell) {
    // A hand-made entry: the size functions are tested directly here, without a dialog.
    const FaceEntry face{"DejaVu Sans Mono", true, true, {}};
    std::vector<SizeEntry> sizes = faceSizes(face, 96, 1, 999);
    ASSERT_GT(sizes.size(), 10u);
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            // Strictly rising: two listed sizes never give the same cell, which also lets a cell
            // lead back to a single row below.
            EXPECT_GT(sizes[i].cell, sizes[i - 1].cell) << sizes[i].points;
        }
        // For this scalable face the request is the cell itself, as a positive height.
        EXPECT_EQ(sizes[i].height, sizes[i].cell) << sizes[i].points;
        LOGFONT lf = fontRequest(LOGFONT{}, face, false, false, sizes[i].height);
        EXPECT_EQ(cellOf(lf), sizes[i].cell) << sizes[i].points;
        // Opening the dialog on a returned height must find the same size again.
        EXPECT_EQ(nearestSize(sizes, sizes[i].cell, 96), int(i));
    }
    // A bitmap face lists its strikes, and a typed size goes to the nearest one.
    const FaceEntry terminus{"Terminus", false, true, {12, 14, 16}};
    std::vector<SizeEntry> strikes = faceSizes(terminus, 96, 1, 999);
    ASSERT_EQ(strikes.size(), 3u);
    EXPECT_EQ(strikes[2].cell, 16);
    for (const SizeEntry& s : strikes)
        EXPECT_EQ(cellOf(fontRequest(LOGFONT{}, terminus, false, false, s.height)), s.cell)
            << s.points;
    // 13 points are about 17 pixels at 96 dpi, and the nearest of the strikes 12, 14 and 16 is 16.
    EXPECT_EQ(typedSize(terminus, strikes, 13, 96)->cell, 16);
    // The exact value is -10.5; halves round away from zero, so negative heights mirror positive
    // ones.
    EXPECT_EQ(mulDiv(-7, 3, 2), -11);
}

TEST_F(ChooseFontTest, BadFieldsAreRefusedAndTheDialogStays) {
    // Opens on 12 points, inside the limits set below, so only the field a case changes can be at
    // fault.
    initTo("DejaVu Sans Mono", -16);
    m_cf.Flags |= CF_LIMITSIZE;
    m_cf.nSizeMin = 6;
    m_cf.nSizeMax = 30;
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string refusal;
    };
    const Case cases[] = {
        {"unknown_face",
         {"Alt+F", "\"Nonesuch\""},
         "There is no font with that name.\nChoose a font from the list of fonts."},
        {"unknown_style",
         {"Alt+Y", "\"Heavy\""},
         "There is no style of this font by that name.\nChoose a style from the list of "
         "styles."},
        {"size_not_a_number",
         {"Alt+S", "\"ten\""},
         "The size must be a whole number of points from 6 to 30."},
        {"size_past_the_limit",
         {"Alt+S", "\"31\""},
         "The size must be a whole number of points from 6 to 30."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys = c.keys;
        // The first Enter is refused, the second closes the message box, and Escape cancels the
        // dialog, which must still be there.
        keys.insert(keys.end(), {"Enter", "Enter", "Escape"});
        std::vector<HWND> seen;
        std::string shown;
        BOOL ok = run([&](int step, HWND window) {
            seen.push_back(window);
            // The first window seen is the dialog itself, so a different one is the message box
            // over it.
            if (step > 1 && window != seen.front()) {
                // The message box over the dialog: its text, then Enter.
                for (HWND h = GetWindow(window, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                    char cls[16] = "", text[256] = "";
                    GetClassName(h, cls, sizeof cls);
                    GetWindowText(h, text, sizeof text);
                    // Static controls without text are passed over, so only the message is
                    // recorded.
                    if (std::string(cls) == "STATIC" && text[0])
                        shown = text;
                }
            }
            if (size_t(step) > keys.size()) {
                EndDialog(window, -3);
                return;
            }
            const std::string& k = keys[size_t(step) - 1];
            if (k.front() == '"')
                session.type(k.substr(1, k.size() - 2));
            else
                session.press(k);
        });
        EXPECT_FALSE(ok) << c.name;
        // A refusal is not an error of the call: once cancelled, the dialog reports 0.
        EXPECT_EQ(CommDlgExtendedError(), 0u) << c.name;
        EXPECT_EQ(shown, c.refusal) << c.name;
    }
}

// No idle handler is installed here, so each call has to fail before a dialog opens.
TEST_F(ChooseFontTest, StructureErrorsAreNamed) {
    struct Case {
        const char* name;
        std::function<void(CHOOSEFONT&)> spoil;
        DWORD error;
    };
    const Case cases[] = {
        {"size", [](CHOOSEFONT& cf) { cf.lStructSize = 4; }, CDERR_STRUCTSIZE},
        {"no_logfont", [](CHOOSEFONT& cf) { cf.lpLogFont = nullptr; }, CDERR_INITIALIZATION},
        {"no_kind_of_font", [](CHOOSEFONT& cf) { cf.Flags = CF_FIXEDPITCHONLY; }, CFERR_NOFONTS},
        {"limits_reversed",
         [](CHOOSEFONT& cf) {
             cf.Flags |= CF_LIMITSIZE;
             cf.nSizeMin = 20;
             cf.nSizeMax = 10;
         },
         CFERR_MAXLESSTHANMIN},
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy, so one fault cannot hide another.
        CHOOSEFONT cf = m_cf;
        c.spoil(cf);
        EXPECT_FALSE(ChooseFont(&cf)) << c.name;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.name;
    }
}

TEST_F(ChooseFontTest, TheClassLibraryDialogStartsFromItsLogFontAndKeepsTheChoice) {
    initTo("DejaVu Sans Mono", -16, FW_BOLD);
    CFontDialog dialog(&m_lf, CF_SCREENFONTS | CF_FIXEDPITCHONLY);
    // The class adds CF_INITTOLOGFONTSTRUCT itself when it is given a LOGFONT.
    EXPECT_EQ(dialog.m_cf.Flags,
              DWORD(CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_INITTOLOGFONTSTRUCT));
    std::string style;
    user::setModalIdleHandler([&](HWND window) {
        // An empty style marks the first idle call. All keys are sent in that one call, so a
        // second call means the dialog did not close, and it is ended with a result that is not
        // IDOK.
        if (style.empty()) {
            style = textOf(window, cmb2);
            session.press("Alt+S");
            session.type("9");
            session.press("Enter");
        } else {
            EndDialog(window, -3);
        }
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    user::setModalIdleHandler(nullptr);
    EXPECT_EQ(style, "Bold");
    EXPECT_STREQ(dialog.GetFaceName(), "DejaVu Sans Mono");
    // In tenths of a point: the typed 9 comes back as 90.
    EXPECT_EQ(dialog.GetSize(), 90);
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_GT(dialog.m_lf.lfHeight, 0);
    // The caller's LOGFONT is a starting point only.
    EXPECT_EQ(m_lf.lfHeight, -16);
}

}  // namespace
}  // namespace platform::commdlg
