/*
 * Builds the face and size lists of a font picker by asking fontconfig what exists and the screen
 * what each request really yields. listFaces merges font files into families, and faceSizes turns
 * one family into entries by creating and measuring a font for each candidate size. Each entry
 * carries the height to ask for later, which fontRequest puts into a LOGFONT. nearestFace,
 * typedSize and nearestSize map a caller's wishes back onto those lists. The searches rely on the
 * ascending order the builders leave.
 */
#include "platform/commdlg/detail/choose_font_faces.h"

// platform
#include "platform/user/user.h"

// std
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// host
#include <fontconfig/fontconfig.h>

namespace platform::commdlg {

namespace {

// The platform's one raster face, which no host has under that name.
constexpr const char* kFixedsys = "Fixedsys";

// The sizes a scalable face is offered at, as Windows 3.1 lists them for TrueType faces.
constexpr int kScalablePoints[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

bool sameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Both stay 0 when no font or screen context could be had; faceSizes and typedSize take a cell of
// 0 as no size.
struct Measured {
    int cell = 0;
    int charHeight = 0;  // the cell less its internal leading
};

// What the screen gives for a request: the font is made, measured and let go.
Measured measure(const LOGFONT& lf) {
    Measured m;
    HFONT font = CreateFontIndirect(&lf);
    if (!font)
        return m;
    HDC dc = GetDC(HWND());
    if (dc) {
        HGDIOBJ old = SelectObject(dc, ToGdiObj(font));
        TEXTMETRIC tm{};
        if (GetTextMetrics(dc, &tm)) {
            m.cell = tm.tmHeight;
            m.charHeight = tm.tmHeight - tm.tmInternalLeading;
        }
        // The font must be out of the context before DeleteObject, since a selected object cannot
        // be deleted properly.
        SelectObject(dc, old);
        ReleaseDC(HWND(), dc);
    }
    DeleteObject(font);
    return m;
}

// Sizes are measured on the regular upright style only. A positive lfHeight asks for a cell, a
// negative one for a character height.
LOGFONT requestFor(const FaceEntry& face, int lfHeight) {
    LOGFONT base{};
    base.lfCharSet = DEFAULT_CHARSET;
    return fontRequest(base, face, false, false, lfHeight);
}

// Asks for the cell again to see whether it comes back. With cell 16 and charHeight 13, height is
// 16 if the screen gives 16 again, else -13; a charHeight of 0 falls back to height 0, the default
// size.
SizeEntry entryFor(const FaceEntry& face, int points, int charHeight, int cell) {
    SizeEntry e{points, cell, cell};
    if (measure(requestFor(face, cell)).cell != cell)
        e.height = charHeight > 0 ? -charHeight : 0;
    return e;
}

}  // namespace

// Rounds to nearest, halves away from zero, with the product in 64 bits so it cannot overflow. 11
// * 96 / 72 is 14.67 and gives 15. A zero divisor gives -1.
int mulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    long long n = static_cast<long long>(a) * b;
    long long q = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
    return int((n < 0) != (c < 0) ? -q : q);
}

std::vector<FaceEntry> listFaces(bool fixedOnly) {
    std::vector<FaceEntry> faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_SCALABLE, FC_PIXEL_SIZE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        // The defaults stand when the font does not state the property: proportional here,
        // scalable below.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        const bool fixed = spacing == FC_MONO || spacing == FC_CHARCELL || spacing == FC_DUAL;
        if (fixedOnly && !fixed)
            continue;
        FcBool scalable = FcTrue;
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        const std::string name = reinterpret_cast<const char*>(family);
        // A name of LF_FACESIZE bytes or more would not fit lfFaceName with its terminator. A host
        // font called Fixedsys is skipped because the platform's own is added below.
        if (name.empty() || name.size() >= LF_FACESIZE || sameName(name, kFixedsys))
            continue;
        auto it = std::find_if(faces.begin(), faces.end(),
                               [&](const FaceEntry& f) { return sameName(f.name, name.c_str()); });
        // The first accepted file of a family decides its spelling and its fixed flag; later ones
        // add only scalability and strikes.
        if (it == faces.end()) {
            faces.push_back(FaceEntry{name, scalable != FcFalse, fixed, {}});
            it = faces.end() - 1;
        }
        // A family that is scalable in one file is offered at every size.
        it->scalable = it->scalable || scalable;
        double size = 0;
        // A pattern can hold several pixel sizes, so k runs until none is left. Fractions are cut,
        // and sizes that become equal are kept once.
        for (int k = 0; FcPatternGetDouble(font, FC_PIXEL_SIZE, k, &size) == FcResultMatch; ++k)
            if (size >= 1 &&
                std::find(it->strikes.begin(), it->strikes.end(), int(size)) == it->strikes.end())
                it->strikes.push_back(int(size));
    }
    // The family strings belong to the set, which can go now because each name was copied.
    if (set)
        FcFontSetDestroy(set);
    faces.push_back(FaceEntry{kFixedsys, false, true, {}});
    // faceSizes drops a size that is not larger than the one before, so strikes have to ascend.
    for (FaceEntry& f : faces) std::sort(f.strikes.begin(), f.strikes.end());
    std::sort(faces.begin(), faces.end(), [](const FaceEntry& a, const FaceEntry& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    return faces;
}

int nearestFace(const std::vector<FaceEntry>& faces, const LOGFONT& request) {
    if (faces.empty())
        return -1;
    // The extra zero byte ends the name even when lfFaceName fills its whole array.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, request.lfFaceName, LF_FACESIZE);
    auto find = [&](const char* n) {
        for (size_t i = 0; i < faces.size(); ++i)
            if (sameName(faces[i].name, n))
                return int(i);
        return -1;
    };
    if (name[0])
        if (int i = find(name); i >= 0)
            return i;
    // The face the font mapper puts in its place, as the screen would show it.
    LOGFONT lf = request;
    // The pitch bit steers the substitute towards a fixed-pitch face; a name found in the list has
    // already returned above.
    lf.lfPitchAndFamily = BYTE(lf.lfPitchAndFamily | FIXED_PITCH);
    if (HFONT font = CreateFontIndirect(&lf)) {
        LOGFONT used{};
        GetObject(font, sizeof used, &used);
        DeleteObject(font);
        used.lfFaceName[LF_FACESIZE - 1] = 0;
        if (int i = find(used.lfFaceName); i >= 0)
            return i;
    }
    return 0;
}

// Fields not set here, such as the character set, come through from base. Width 0 lets the mapper
// choose the width that suits the height.
LOGFONT fontRequest(const LOGFONT& base, const FaceEntry& face, bool bold, bool italic,
                    int height) {
    LOGFONT lf = base;
    lf.lfPitchAndFamily = face.fixed ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_DONTCARE;
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? 1 : 0;
    std::memset(lf.lfFaceName, 0, LF_FACESIZE);
    std::strncpy(lf.lfFaceName, face.name.c_str(), LF_FACESIZE - 1);
    return lf;
}

std::vector<SizeEntry> faceSizes(const FaceEntry& face, int dpi, int minPoints, int maxPoints) {
    std::vector<SizeEntry> sizes;
    auto add = [&](int points, int charHeight, int cell) {
        if (points < minPoints || points > maxPoints || cell <= 0)
            return;
        // Both cell and points must grow strictly. If 8 and 9 points both measure a cell of 13,
        // only 8 is listed.
        if (!sizes.empty() && (sizes.back().cell >= cell || sizes.back().points >= points))
            return;
        sizes.push_back(entryFor(face, points, charHeight, cell));
    };
    if (face.scalable) {
        for (int points : kScalablePoints) {
            const int charHeight = mulDiv(points, dpi, 72);
            add(points, charHeight, measure(requestFor(face, -charHeight)).cell);
        }
        return sizes;
    }
    // A raster face has its strikes; the platform's Fixedsys has one whatever is asked.
    std::vector<int> strikes = face.strikes;
    // A strike of 0 asks for the default height, so a face without known strikes still gets one
    // measured size.
    if (strikes.empty())
        strikes.push_back(0);
    for (int strike : strikes) {
        Measured m = measure(requestFor(face, -strike));
        // The point size comes from the measured font, not from the strike asked for: a character
        // height of 13 at 96 dpi lists as 10 points.
        add(std::max(1, mulDiv(m.charHeight, 72, dpi)), strike, m.cell);
    }
    return sizes;
}

std::optional<SizeEntry> typedSize(const FaceEntry& face, const std::vector<SizeEntry>& sizes,
                                   int points, int dpi) {
    if (points <= 0)
        return std::nullopt;
    if (face.scalable) {
        // A listed size is reused as it is; others are measured on the spot, and the faceSizes
        // point limits do not apply to them.
        for (const SizeEntry& s : sizes)
            if (s.points == points)
                return s;
        const int charHeight = std::max(1, mulDiv(points, dpi, 72));
        Measured m = measure(requestFor(face, -charHeight));
        if (m.cell <= 0)
            return std::nullopt;
        return entryFor(face, points, charHeight, m.cell);
    }
    if (sizes.empty())
        return std::nullopt;
    const SizeEntry* best = &sizes.front();
    // The strict comparison keeps the earlier entry on a tie: 11 typed between 10 and 12 gives 10.
    for (const SizeEntry& s : sizes)
        if (std::abs(s.points - points) < std::abs(best->points - points))
            best = &s;
    return *best;
}

int nearestSize(const std::vector<SizeEntry>& sizes, int lfHeight, int dpi) {
    if (sizes.empty())
        return -1;
    // A height of -16 at 96 dpi is compared as 12 points. Zero takes the same branch as 0 points
    // and so leads to the smallest size.
    auto distance = [&](const SizeEntry& s) {
        return lfHeight > 0 ? std::abs(s.cell - lfHeight)
                            : std::abs(s.points - mulDiv(-lfHeight, 72, dpi));
    };
    int best = 0;
    for (int i = 1; i < int(sizes.size()); ++i)
        if (distance(sizes[size_t(i)]) < distance(sizes[size_t(best)]))
            best = i;
    return best;
}

}  // namespace platform::commdlg
