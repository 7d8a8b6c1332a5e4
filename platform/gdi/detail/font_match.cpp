// LOGFONT to a fontconfig match. Win16 face names that no Linux host has are mapped through
// one alias table, but only when the host lacks the face itself.

#include "platform/gdi/detail/font.h"

// std
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <vector>

// platform
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace platform::gdi {

namespace {

// Where a Win16 face name leads on this host. `raster` faces come back at their one size.
struct Alias {
    const char* winFace;
    const char* hostFamily;
    bool raster;
};

constexpr Alias kAliases[] = {
    {"Fixedsys", "Terminus", true},         {"System", "sans-serif", false},
    {"MS Sans Serif", "sans-serif", false}, {"MS Shell Dlg", "sans-serif", false},
    {"Helv", "sans-serif", false},          {"Helvetica", "sans-serif", false},
    {"Arial", "sans-serif", false},         {"Small Fonts", "sans-serif", false},
    {"MS Serif", "serif", false},           {"Tms Rmn", "serif", false},
    {"Times New Roman", "serif", false},    {"Courier", "monospace", false},
    {"Courier New", "monospace", false},    {"Terminal", "monospace", false},
};

// The nearest strike to Fixedsys' 8x15 cell, and the cell to use when no bitmap face exists.
constexpr double kRasterStrike = 16;
constexpr int kRasterFallbackCell = 15;

struct PatternOwner {
    FcPattern* p;
    ~PatternOwner() {
        if (p)
            FcPatternDestroy(p);
    }
};

const Alias* findAlias(const char* face) {
    for (const Alias& a : kAliases)
        if (strcasecmp(a.winFace, face) == 0)
            return &a;
    return nullptr;
}

BYTE familyBits(const LOGFONT& lf) {
    return lf.lfPitchAndFamily & 0xF0;
}
bool wantsFixed(const LOGFONT& lf) {
    return (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH;
}

const char* genericFamily(const LOGFONT& lf) {
    switch (familyBits(lf)) {
        case FF_MODERN:
            return "monospace";
        case FF_ROMAN:
            return "serif";
        case FF_SCRIPT:
            return "cursive";
        case FF_DECORATIVE:
            return "fantasy";
        default:
            return wantsFixed(lf) ? "monospace" : "sans-serif";
    }
}

bool hasFamily(FcPattern* match, const char* family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(value), family) == 0)
            return true;
    return false;
}

FcPattern* match(const std::vector<const char*>& families, const LOGFONT& lf, double pixelSize) {
    PatternOwner pat{FcPatternCreate()};
    for (const char* f : families)
        FcPatternAddString(pat.p, FC_FAMILY, reinterpret_cast<const FcChar8*>(f));
    if (lf.lfWeight > 0)
        FcPatternAddDouble(pat.p, FC_WEIGHT, FcWeightFromOpenTypeDouble(lf.lfWeight));
    if (lf.lfItalic)
        FcPatternAddInteger(pat.p, FC_SLANT, FC_SLANT_ITALIC);
    if (wantsFixed(lf) || familyBits(lf) == FF_MODERN)
        FcPatternAddInteger(pat.p, FC_SPACING, FC_MONO);
    FcPatternAddDouble(pat.p, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, pat.p, FcMatchPattern);
    FcDefaultSubstitute(pat.p);
    FcResult result;
    return FcFontMatch(nullptr, pat.p, &result);
}

// The matched font's own values of `object`, from the font list: a match carries over what
// the request asked for wherever the font says nothing, spacing included.
FcFontSet* listOwn(FcPattern* m, const char* object) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(m, FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    PatternOwner pat{FcPatternBuild(nullptr, FC_FILE, FcTypeString, file, FC_INDEX, FcTypeInteger,
                                    index, static_cast<char*>(nullptr))};
    FcObjectSet* objects = FcObjectSetBuild(object, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, pat.p, objects);
    FcObjectSetDestroy(objects);
    return set;
}

bool isMonospace(FcPattern* m) {
    FcFontSet* set = listOwn(m, FC_SPACING);
    if (!set)
        return false;
    int spacing = FC_PROPORTIONAL;
    if (set->nfont > 0)
        FcPatternGetInteger(set->fonts[0], FC_SPACING, 0, &spacing);
    FcFontSetDestroy(set);
    return spacing == FC_MONO || spacing == FC_CHARCELL || spacing == FC_DUAL;
}

std::map<std::string, std::shared_ptr<const FontFace>>& faceCache() {
    static std::map<std::string, std::shared_ptr<const FontFace>> cache;
    return cache;
}

std::shared_ptr<const FontFace> faceFor(FcPattern* m) {
    FcChar8* file = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    FcPatternGetString(m, FC_FILE, 0, &file);
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    FcPatternGetBool(m, FC_EMBOLDEN, 0, &embolden);
    std::string key = file ? reinterpret_cast<const char*>(file) : "";
    key += '|';
    key += std::to_string(index);
    if (embolden)
        key += "|bold";
    FcBool scalable = FcTrue;
    FcPatternGetBool(m, FC_SCALABLE, 0, &scalable);
    double strike = 0;
    if (!scalable)
        FcPatternGetDouble(m, FC_PIXEL_SIZE, 0, &strike);
    // Bitmap faces come in one file per style with many strikes: the strike is part of the key.
    if (!scalable) {
        key += '|';
        key += std::to_string(strike);
    }

    auto& cache = faceCache();
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    auto face = std::make_shared<FontFace>();
    face->key = key;
    FcChar8* family = nullptr;
    if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch)
        face->family = reinterpret_cast<const char*>(family);
    face->monospace = isMonospace(m);
    face->scalable = scalable;
    face->strikePixelSize = strike;
    double weight = FC_WEIGHT_REGULAR;
    FcPatternGetDouble(m, FC_WEIGHT, 0, &weight);
    face->weight = embolden ? FW_BOLD : int(std::lround(FcWeightToOpenTypeDouble(weight)));
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    face->italic = slant != FC_SLANT_ROMAN;

    // Grey antialiasing only: colour fringes would make cell pixels depend on the host's
    // subpixel configuration.
    FcPattern* render = FcPatternDuplicate(m);
    FcPatternDel(render, FC_RGBA);
    FcPatternAddInteger(render, FC_RGBA, FC_RGBA_NONE);
    face->face = cairo_ft_font_face_create_for_pattern(render);
    FcPatternDestroy(render);
    if (cairo_font_face_status(face->face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face->face);
        face->face = nullptr;
        return nullptr;
    }
    cache.emplace(key, face);
    return face;
}

// A rough pixel size for the request, so fontconfig picks a sensible strike of bitmap faces.
double pixelHint(const LOGFONT& lf) {
    if (lf.lfHeight > 0)
        return lf.lfHeight * 0.8;
    if (lf.lfHeight < 0)
        return -double(lf.lfHeight);
    return 12;
}

// The match with another pixel size, for choosing among a bitmap face's strikes.
FcPattern* withPixelSize(FcPattern* m, double pixelSize) {
    FcPattern* p = FcPatternDuplicate(m);
    FcPatternDel(p, FC_PIXEL_SIZE);
    FcPatternAddDouble(p, FC_PIXEL_SIZE, pixelSize);
    return p;
}

// The strikes of the matched bitmap face's file, ascending.
std::vector<double> strikesOf(FcPattern* m) {
    std::vector<double> strikes;
    FcFontSet* set = listOwn(m, FC_PIXEL_SIZE);
    if (!set)
        return strikes;
    for (int i = 0; i < set->nfont; ++i) {
        double size = 0;
        for (int k = 0; FcPatternGetDouble(set->fonts[i], FC_PIXEL_SIZE, k, &size) == FcResultMatch;
             ++k)
            strikes.push_back(size);
    }
    FcFontSetDestroy(set);
    std::sort(strikes.begin(), strikes.end());
    strikes.erase(std::unique(strikes.begin(), strikes.end()), strikes.end());
    return strikes;
}

// A bitmap face asked for a cell height: the strike with the largest cell that is not taller,
// else the smallest. Pixel size and cell differ from face to face, so each strike is measured.
// This is what makes the cell a face reports come back the same when it is asked for again.
std::shared_ptr<const FontFace> strikeForCell(FcPattern* m, int cell) {
    std::shared_ptr<const FontFace> best, smallest;
    int bestCell = 0;
    for (double strike : strikesOf(m)) {
        PatternOwner p{withPixelSize(m, strike)};
        auto face = faceFor(p.p);
        if (!face || face->scalable)
            continue;
        ResolvedFont probe;
        probe.face = face;
        probe.rule = SizeRule::Strike;
        probe.value = strike;
        auto instance = fontInstance(probe, true, 1.0);
        if (!instance)
            continue;
        int height = instance->metrics().tmHeight;
        if (!smallest)
            smallest = face;
        if (height <= cell && height >= bestCell) {
            best = face;
            bestCell = height;
        }
    }
    return best ? best : smallest;
}

}  // namespace

std::shared_ptr<const FontFace> fallbackFace(char32_t codePoint, const FontFace& like,
                                             double pixelSize) {
    PatternOwner pat{FcPatternCreate()};
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, FcChar32(codePoint));
    FcPatternAddCharSet(pat.p, FC_CHARSET, chars);
    FcPatternAddString(
        pat.p, FC_FAMILY,
        reinterpret_cast<const FcChar8*>(like.monospace ? "monospace" : "sans-serif"));
    if (like.monospace)
        FcPatternAddInteger(pat.p, FC_SPACING, FC_MONO);
    FcPatternAddDouble(pat.p, FC_WEIGHT, FcWeightFromOpenTypeDouble(like.weight));
    if (like.italic)
        FcPatternAddInteger(pat.p, FC_SLANT, FC_SLANT_ITALIC);
    FcPatternAddDouble(pat.p, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, pat.p, FcMatchPattern);
    FcDefaultSubstitute(pat.p);
    FcResult result;
    PatternOwner m{FcFontMatch(nullptr, pat.p, &result)};
    FcCharSetDestroy(chars);
    FcCharSet* has = nullptr;
    if (!m.p || FcPatternGetCharSet(m.p, FC_CHARSET, 0, &has) != FcResultMatch ||
        !FcCharSetHasChar(has, FcChar32(codePoint)))
        return nullptr;
    auto face = faceFor(m.p);
    return face && face->key != like.key ? face : nullptr;
}

FontFace::~FontFace() {
    if (face)
        cairo_font_face_destroy(face);
}

ResolvedFont resolveFont(const LOGFONT& request) {
    LOGFONT lf = request;
    lf.lfHeight = std::clamp(lf.lfHeight, -kMaxFontHeight, kMaxFontHeight);
    ResolvedFont out;
    out.family = familyBits(lf);
    if (lf.lfHeight > 0) {
        out.rule = SizeRule::Cell;
        out.value = lf.lfHeight;
    } else if (lf.lfHeight < 0) {
        out.rule = SizeRule::Em;
        out.value = -double(lf.lfHeight);
    }

    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    const char* generic = genericFamily(lf);

    PatternOwner m{nullptr};
    if (face[0]) {
        m.p = match({face, generic}, lf, pixelHint(lf));
        if (m.p && !hasFamily(m.p, face)) {
            if (const Alias* alias = findAlias(face)) {
                PatternOwner aliased{nullptr};
                if (alias->raster) {
                    aliased.p = match({alias->hostFamily, "monospace"}, lf, kRasterStrike);
                    FcBool scalable = FcTrue;
                    if (aliased.p && hasFamily(aliased.p, alias->hostFamily) &&
                        FcPatternGetBool(aliased.p, FC_SCALABLE, 0, &scalable) == FcResultMatch &&
                        !scalable) {
                        out.rule = SizeRule::Strike;
                    } else {
                        FcPatternDestroy(aliased.p);
                        aliased.p = match({"monospace"}, lf, kRasterFallbackCell * 0.8);
                        out.rule = SizeRule::Cell;
                        out.value = kRasterFallbackCell;
                    }
                    out.family = FF_MODERN;
                } else {
                    aliased.p = match({alias->hostFamily, generic}, lf, pixelHint(lf));
                }
                if (aliased.p)
                    std::swap(m.p, aliased.p);
            }
        }
    } else {
        m.p = match({generic}, lf, pixelHint(lf));
    }
    if (!m.p)
        return out;
    out.face = faceFor(m.p);
    // A fixed-pitch request never gets a proportional face, whatever it named: the nearest
    // fixed-pitch face at the same size stands in.
    if (wantsFixed(lf) && out.face && !out.face->monospace) {
        PatternOwner mono{match({"monospace"}, lf, pixelHint(lf))};
        auto face = mono.p ? faceFor(mono.p) : nullptr;
        if (face && face->monospace) {
            std::swap(m.p, mono.p);
            out.face = face;
        }
    }
    if (out.face && !out.face->scalable) {
        if (out.rule == SizeRule::Cell)
            if (auto strike = strikeForCell(m.p, int(out.value)))
                out.face = strike;
        out.rule = SizeRule::Strike;
        out.value = out.face->strikePixelSize;
    }
    if (out.face && out.family == FF_DONTCARE)
        out.family = out.face->monospace ? FF_MODERN : FF_SWISS;
    return out;
}

}  // namespace platform::gdi
