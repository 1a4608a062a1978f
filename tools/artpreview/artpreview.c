/*
 * artpreview: rasterises the hand-drawn SVG sprites the way the game does (SDL2_image's built-in
 * nanosvg), so the art can be checked without the engine.
 *
 *   artpreview sheet OUT.png [--scale S] [--width PX] [--bg RRGGBB] DIR...
 *       Every .svg of each folder (not recursive, sorted by name) on one contact sheet, each labelled
 *       with its name and pixel size, over a checkerboard (or a flat colour) so transparency shows.
 *   artpreview rig OUT.png RIG.md POSES.txt [--scale S]
 *       Puts the mascot together from the part table in RIG.md and draws each pose of POSES.txt side
 *       by side, so the documented pivots and attachment points are checked by eye.
 *   artpreview grid OUT.png [--cols N] [--scale S] [--crop X,Y,W,H] [--bg RRGGBB] [--no-labels] PNG...
 *       Lays PNG images (screenshots, other sheets) out in rows of N (default 8), each cropped to the
 *       rectangle given (pixels of the input), scaled by S and labelled with its file name (without
 *       ordering prefixes such as "01_" and ".png", underscores shown as spaces). Used to put the
 *       game's own frames on a contact sheet.
 *
 * Every file is also checked for what the game's rasteriser cannot draw (text, filters, masks, clip
 * paths, style sheets, embedded images, <use>) and for a missing viewBox, width or height. Any such
 * problem, an SVG that fails to load or one that draws nothing makes the exit status 1.
 */
#define _POSIX_C_SOURCE 200809L
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <ctype.h>
#include <dirent.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Bounds the files on one sheet, the names taken from one folder and the positional arguments.
   Grid relies on that last limit, because its fixed arrays are indexed by file number without a
   further check. */
#define MAX_FILES 512
/* Counts distinct slots, not files. ReadRig stops at the first slot beyond it, so the arrays in
   Rig that are sized by it cannot be overrun. */
#define MAX_PARTS 64
#define MAX_POSES 32
#define LABEL_PT 15
#define PAD 14

/* Problems are counted instead of ending the run, so one pass reports them all. main turns a
   non-zero count into exit status 1. */
static int g_problems = 0;

/* Callers carry on after this with a placeholder, a default or a skipped item. The first argument
   is usually a path, but the pose and rig code passes a phrase such as "poses: no such slot"
   there. */
static void Problem(const char *file, const char *what)
{
    fprintf(stderr, "artpreview: %s: %s\n", file, what);
    ++g_problems;
}

/* Returns the whole file as one terminated string that the caller frees, or NULL. A short read
   counts as a failure, so a caller does not see half a file. */
static char *ReadText(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *buf = malloc((size_t)n + 1);
    if (buf && fread(buf, 1, (size_t)n, f) != (size_t)n) { free(buf); buf = NULL; }
    if (buf) buf[n] = '\0';
    fclose(f);
    return buf;
}

/* Reads a numeric attribute of the <svg> element; returns 0 when it is missing. */
static int SvgAttr(const char *svg, const char *name, char *out, size_t outSize)
{
    const char *tag = strstr(svg, "<svg");
    if (!tag) return 0;
    const char *end = strchr(tag, '>');
    char key[64];
    /* The leading space keeps "width" from matching inside "stroke-width". The attribute is
       therefore found only after a space and with its value in double quotes. */
    snprintf(key, sizeof key, " %s=\"", name);
    const char *at = strstr(tag, key);
    /* A match beyond the closing '>' belongs to a child element, such as the width of a <rect>,
       and must not pass for the size of the drawing. */
    if (!at || (end && at > end)) return 0;
    at += strlen(key);
    size_t i = 0;
    /* Stops one byte early so the terminator fits; a longer value is cut, not rejected. */
    while (at[i] && at[i] != '"' && i + 1 < outSize) { out[i] = at[i]; ++i; }
    out[i] = '\0';
    return 1;
}

/* Works on the raw text with substring searches, not on parsed XML, so a forbidden word inside an
   SVG comment is reported too. It only reports: the file is still loaded and drawn afterwards. */
static void Lint(const char *path)
{
    char *svg = ReadText(path);
    if (!svg) { Problem(path, "cannot read"); return; }
    static const char *kForbidden[] = {
        "<text", "<tspan", "<filter", "<mask", "<clipPath", "<style", "<image", "<use", "<symbol",
        "<pattern", " style=", " class=", "clip-path=", "mask=", "filter=", "xlink:href=\"data:",
    };
    /* Each construct is reported at most once per file, however often it occurs, while different
       constructs each add a problem. */
    for (size_t i = 0; i < sizeof kForbidden / sizeof kForbidden[0]; ++i) {
        if (strstr(svg, kForbidden[i])) {
            char msg[128];
            snprintf(msg, sizeof msg, "uses %s, which the game's rasteriser does not draw", kForbidden[i]);
            Problem(path, msg);
        }
    }
    char w[64], h[64], vb[128];
    if (!SvgAttr(svg, "width", w, sizeof w) || !SvgAttr(svg, "height", h, sizeof h))
        Problem(path, "needs width and height in pixels");
    else if (!SvgAttr(svg, "viewBox", vb, sizeof vb))
        Problem(path, "needs a viewBox");
    else {
        float x, y, vw, vh;
        /* The four numbers must be separated by white space; a comma between them ends the scan
           early and is reported. */
        if (sscanf(vb, "%f %f %f %f", &x, &y, &vw, &vh) != 4) Problem(path, "viewBox is not four numbers");
        else if (fabsf(vw / vh - strtof(w, NULL) / strtof(h, NULL)) > 0.01f)
            Problem(path, "width/height do not match the viewBox's proportions");
    }
    free(svg);
}

/* Loads an SVG through SDL2_image as the game does and returns it as RGBA32, or NULL. */
static SDL_Surface *LoadSvg(const char *path)
{
    /* Runs before the load, so the reasons for a bad sprite are printed even when the rasteriser
       then refuses it. */
    Lint(path);
    SDL_Surface *raw = IMG_Load(path);
    if (!raw) { Problem(path, IMG_GetError()); return NULL; }
    /* RGBA32 means the byte order R, G, B, A on every platform. The alpha test below, DrawAffine
       and NewCanvas all index bytes 0 to 3 on that assumption. */
    SDL_Surface *s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) { Problem(path, SDL_GetError()); return NULL; }
    int opaque = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && !opaque; ++y) {
        const Uint8 *row = (const Uint8 *)s->pixels + y * s->pitch;
        for (int x = 0; x < s->w; ++x) if (row[x * 4 + 3] > 0) { opaque = 1; break; }
    }
    SDL_UnlockSurface(s);
    /* A fully transparent sprite is reported but still returned, so it keeps its true size on the
       sheet. The caller frees the surface. */
    if (!opaque) Problem(path, "draws nothing");
    return s;
}

/* Source-over of one straight-alpha RGBA pixel onto another. */
static void BlendPixel(Uint8 *dst, float r, float g, float b, float a)
{
    /* Colours come in as 0 to 255 but alpha as 0 to 1, hence the scaling here and in the last
       line. */
    float da = dst[3] / 255.0f;
    float oa = a + da * (1.0f - a);
    if (oa <= 0.0f) return;
    /* Dividing by the resulting alpha gives straight colour again, and 0.5 rounds to nearest.
       Black at alpha 0.5 over opaque white gives (0 + 255 * 0.5) / 1 + 0.5, stored as 128. */
    dst[0] = (Uint8)((r * a + dst[0] * da * (1.0f - a)) / oa + 0.5f);
    dst[1] = (Uint8)((g * a + dst[1] * da * (1.0f - a)) / oa + 0.5f);
    dst[2] = (Uint8)((b * a + dst[2] * da * (1.0f - a)) / oa + 0.5f);
    dst[3] = (Uint8)(oa * 255.0f + 0.5f);
}

/* 2D affine map: x' = a*x + c*y + e, y' = b*x + d*y + f. */
typedef struct { float a, b, c, d, e, f; } Xform;

static Xform XMul(Xform p, Xform q) /* p after q */
{
    /* The order matters: translate by 10 after scale by 2 sends x = 3 to 16, while scale after
       translate sends it to 26. Chains of XMul are read from right to left, the rightmost map
       being applied to the point first. */
    Xform r = {p.a * q.a + p.c * q.b, p.b * q.a + p.d * q.b, p.a * q.c + p.c * q.d,
               p.b * q.c + p.d * q.d, p.a * q.e + p.c * q.f + p.e, p.b * q.e + p.d * q.f + p.f};
    return r;
}
static Xform XTranslate(float x, float y) { Xform r = {1, 0, 0, 1, x, y}; return r; }
static Xform XScale(float x, float y) { Xform r = {x, 0, 0, y, 0, 0}; return r; }
static Xform XRotate(float deg) /* clockwise on screen, y down */
{
    /* With y pointing down, 90 degrees gives c = 0 and s = 1, so the point (1, 0) goes to (0, 1),
       from right to down. */
    float t = deg * 3.14159265f / 180.0f, c = cosf(t), s = sinf(t);
    Xform r = {c, s, -s, c, 0, 0};
    return r;
}

/* Draws src onto dst through the map m (source pixel space to destination pixel space), sampling
 * with premultiplied bilinear filtering so edges stay clean when scaled or rotated. */
static void DrawAffine(SDL_Surface *dst, SDL_Surface *src, Xform m)
{
    float det = m.a * m.d - m.b * m.c;
    /* A map that flattens the image has no inverse and draws nothing, so a pose scale of 0 hides a
       part. */
    if (fabsf(det) < 1e-6f) return;
    /* The loop walks destination pixels and asks where each came from, which leaves no holes when
       enlarging or rotating. That needs the inverse map; its translation follows from the inverted
       2x2 part and is filled in next. */
    Xform inv = {m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    inv.e = -(inv.a * m.e + inv.c * m.f);
    inv.f = -(inv.b * m.e + inv.d * m.f);
    float xs[4] = {0, (float)src->w, 0, (float)src->w}, ys[4] = {0, 0, (float)src->h, (float)src->h};
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    /* After a rotation any corner may be the outermost one, so all four are mapped to find the
       area to visit. */
    for (int i = 0; i < 4; ++i) {
        float x = m.a * xs[i] + m.c * ys[i] + m.e, y = m.b * xs[i] + m.d * ys[i] + m.f;
        minx = fminf(minx, x); maxx = fmaxf(maxx, x); miny = fminf(miny, y); maxy = fmaxf(maxy, y);
    }
    /* Clipping to the canvas keeps the writes in bounds. An image wholly outside gives an empty
       range and the loops do not run. */
    int x0 = (int)fmaxf(0, floorf(minx)), x1 = (int)fminf((float)dst->w, ceilf(maxx));
    int y0 = (int)fmaxf(0, floorf(miny)), y1 = (int)fminf((float)dst->h, ceilf(maxy));
    /* A downscale wider than 2:1 would alias; sample a box of sub-pixels instead. */
    float scale = sqrtf(fabsf(det));
    /* The square root of the determinant is the average scale of both axes. At 0.3 this takes
       ceil(3.33) = 4 steps each way, or 16 samples per pixel; at 0.5 and above a single sample is
       used. */
    int sub = scale < 0.5f ? (int)ceilf(1.0f / scale) : 1;
    SDL_LockSurface(dst);
    SDL_LockSurface(src);
    const Uint8 *sp = src->pixels;
    for (int y = y0; y < y1; ++y) {
        Uint8 *row = (Uint8 *)dst->pixels + y * dst->pitch;
        for (int x = x0; x < x1; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < sub; ++sy) for (int sx = 0; sx < sub; ++sx) {
                /* Samples sit at the centres of the sub-cells, and the 0.5 taken off below turns
                   source positions into pixel indices. With the identity map and one sample, x = 3
                   gives px = 3.5 and u = 3, which reads source pixel 3 unblurred. */
                float px = x + (sx + 0.5f) / sub, py = y + (sy + 0.5f) / sub;
                float u = inv.a * px + inv.c * py + inv.e - 0.5f;
                float v = inv.b * px + inv.d * py + inv.f - 0.5f;
                int iu = (int)floorf(u), iv = (int)floorf(v);
                float fu = u - iu, fv = v - iv;
                for (int k = 0; k < 4; ++k) {
                    int cu = iu + (k & 1), cv = iv + (k >> 1);
                    /* Neighbours outside the source count as transparent instead of repeating the
                       border, so the outline of a rotated image fades out smoothly. */
                    if (cu < 0 || cv < 0 || cu >= src->w || cv >= src->h) continue;
                    float wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                    const Uint8 *s = sp + cv * src->pitch + cu * 4;
                    /* Weighting colour by alpha keeps the hidden colour of transparent pixels from
                       bleeding into the edges. */
                    float al = s[3] / 255.0f * wgt;
                    acc[0] += s[0] * al; acc[1] += s[1] * al; acc[2] += s[2] * al; acc[3] += al;
                }
            }
            float n = (float)(sub * sub);
            /* Coverage is averaged over all samples, but colour is divided by the summed alpha
               alone. If two of four samples are opaque red, acc[3] is 2, alpha becomes 0.5 and red
               stays 510 / 2 = 255. */
            float a = acc[3] / n;
            if (a <= 0.001f) continue;
            BlendPixel(row + x * 4, acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], fminf(a, 1.0f));
        }
    }
    SDL_UnlockSurface(src);
    SDL_UnlockSurface(dst);
}

/* The canvas is opaque throughout, so the saved sheet has no transparency of its own. The colour
   is 0xRRGGBB and the caller frees the surface. */
static SDL_Surface *NewCanvas(int w, int h, Uint32 rgb, int checker)
{
    SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        Uint8 *row = (Uint8 *)s->pixels + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            Uint32 c = rgb;
            /* Squares of 16 pixels alternate by the parity of column plus row: (20, 5) gives 1 + 0
               and takes this tint, (20, 20) gives 1 + 1 and keeps the base colour. */
            if (checker && (((x / 16) + (y / 16)) & 1)) c = 0xE3DCD2;
            row[x * 4 + 0] = (Uint8)(c >> 16); row[x * 4 + 1] = (Uint8)(c >> 8);
            row[x * 4 + 2] = (Uint8)c; row[x * 4 + 3] = 255;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

static void FrameRect(SDL_Surface *s, int x, int y, int w, int h, Uint32 rgb)
{
    Uint32 c = SDL_MapRGBA(s->format, (Uint8)(rgb >> 16), (Uint8)(rgb >> 8), (Uint8)rgb, 255);
    /* The four strips lie one pixel outside the rectangle, so the frame does not cover any of the
       art; PAD leaves room for it. */
    SDL_Rect r[4] = {{x - 1, y - 1, w + 2, 1}, {x - 1, y + h, w + 2, 1}, {x - 1, y, 1, h}, {x + w, y, 1, h}};
    SDL_FillRects(s, r, 4, c);
}

static void Label(SDL_Surface *s, TTF_Font *font, const char *text, int x, int y)
{
    /* A missing font is normal, so callers need not test for one before labelling. */
    if (!font) return;
    SDL_Color ink = {74, 44, 42, 255};
    SDL_Surface *t = TTF_RenderUTF8_Blended(font, text, ink);
    if (!t) return;
    SDL_Rect at = {x, y, t->w, t->h};
    SDL_BlitSurface(t, NULL, s, &at);
    SDL_FreeSurface(t);
}

static int CompareNames(const void *a, const void *b)
{
    /* qsort passes pointers to the array elements, which are themselves pointers, hence the extra
       dereference. The order is by byte value, so "10.svg" comes before "2.svg". */
    return strcmp(*(char *const *)a, *(char *const *)b);
}

static int EndsWith(const char *s, const char *tail)
{
    size_t n = strlen(s), m = strlen(tail);
    /* The length test comes first so that s + n - m cannot point before the start of a shorter
       string. */
    return n >= m && strcmp(s + n - m, tail) == 0;
}

static TTF_Font *OpenFont(void)
{
    const char *path = getenv("ARTPREVIEW_FONT");
    if (!path) path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    TTF_Font *f = TTF_OpenFont(path, LABEL_PT);
    /* Goes straight to stderr and not through Problem, because a machine without the font should
       still get a sheet and a zero exit status. */
    if (!f) fprintf(stderr, "artpreview: no label font (%s); sheet is unlabelled\n", TTF_GetError());
    return f;
}

/* Works in two passes, since the canvas can only be sized once every sprite is loaded and placed.
   Folders keep the order given and names are sorted within each. Returns 1 for no files or a
   failed save; bad sprites only raise the problem count. */
static int Sheet(const char *out, float scale, int maxWidth, int bg, Uint32 bgRgb, char **dirs, int ndirs)
{
    static char *files[MAX_FILES];
    int nfiles = 0;
    for (int d = 0; d < ndirs; ++d) {
        DIR *dir = opendir(dirs[d]);
        if (!dir) { Problem(dirs[d], "cannot open folder"); continue; }
        char *names[MAX_FILES];
        int n = 0;
        struct dirent *e;
        while ((e = readdir(dir)) && n < MAX_FILES)
            if (EndsWith(e->d_name, ".svg")) names[n++] = strdup(e->d_name);
        closedir(dir);
        qsort(names, (size_t)n, sizeof names[0], CompareNames);
        for (int i = 0; i < n && nfiles < MAX_FILES; ++i) {
            /* The two extra bytes are for the slash and the terminator. That slash is also what
               makes the later strrchr(...) + 1 valid for every entry. */
            size_t len = strlen(dirs[d]) + strlen(names[i]) + 2;
            files[nfiles] = malloc(len);
            snprintf(files[nfiles++], len, "%s/%s", dirs[d], names[i]);
            free(names[i]);
        }
    }
    if (nfiles == 0) { fprintf(stderr, "artpreview: no SVG files\n"); return 1; }

    TTF_Font *font = OpenFont();
    int labelH = font ? TTF_FontLineSkip(font) : 0;
    static SDL_Surface *img[MAX_FILES];
    static SDL_Rect cell[MAX_FILES];
    int x = PAD, y = PAD, rowH = 0, sheetW = 0;
    for (int i = 0; i < nfiles; ++i) {
        img[i] = LoadSvg(files[i]);
        /* A sprite that failed to load keeps an empty 64 by 64 frame with its name, so the gap
           shows on the sheet. */
        int w = img[i] ? (int)lroundf(img[i]->w * scale) : 64;
        int h = img[i] ? (int)lroundf(img[i]->h * scale) : 64;
        int cw = w, ch = h + labelH + 4;
        /* A name wider than its sprite widens the space reserved, so neighbouring labels do not
           collide, while the frame keeps the width of the sprite. */
        if (font) { int tw = 0; TTF_SizeUTF8(font, strrchr(files[i], '/') + 1, &tw, NULL); if (tw > cw) cw = tw; }
        /* With a limit of 2400, a 150 pixel cell at x = 2300 would end at 2450 and starts a new
           row. The test for x > PAD keeps the first cell of a row in place, so a sprite wider than
           the limit gets a row to itself instead of wrapping again. */
        if (x > PAD && x + cw > maxWidth) { x = PAD; y += rowH + PAD; rowH = 0; }
        cell[i].x = x; cell[i].y = y; cell[i].w = w; cell[i].h = h;
        x += cw + PAD * 2;
        if (ch > rowH) rowH = ch;
        if (x > sheetW) sheetW = x;
    }
    /* The last row was never added to y by a wrap, so its height is added here. The checkerboard
       is used only when no flat colour was asked for. */
    SDL_Surface *sheet = NewCanvas(sheetW, y + rowH + PAD, bg ? bgRgb : 0xF4EFE7, !bg);
    for (int i = 0; i < nfiles; ++i) {
        FrameRect(sheet, cell[i].x, cell[i].y, cell[i].w, cell[i].h, 0xB9AFA3);
        if (img[i]) {
            /* Scales about the sprite's top left corner first, then moves that corner to the cell. */
            Xform m = XMul(XTranslate((float)cell[i].x, (float)cell[i].y), XScale(scale, scale));
            DrawAffine(sheet, img[i], m);
        }
        char text[256];
        snprintf(text, sizeof text, "%s", strrchr(files[i], '/') + 1);
        Label(sheet, font, text, cell[i].x, cell[i].y + cell[i].h + 3);
        /* Prints the size the rasteriser produced, before --scale is applied. */
        if (img[i]) printf("%-48s %4d x %-4d\n", files[i], img[i]->w, img[i]->h);
        SDL_FreeSurface(img[i]);
        free(files[i]);
    }
    if (IMG_SavePNG(sheet, out) != 0) { fprintf(stderr, "artpreview: %s: %s\n", out, IMG_GetError()); return 1; }
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    return 0;
}

/* ---- rig ---- */

typedef struct {
    char slot[128];
    /* The displays are alternative pictures for one slot; the first is the default. file and surf
       share the same index. */
    char file[8][128];
    int ndisplays;
    /* The pivot is in the part's own image pixels. The attachment point is in the image pixels of
       the parent, or relative to the figure's origin when the parent is "root". */
    float pivotX, pivotY, attachX, attachY;
    char parent[128];
    /* Lower numbers are painted first. This is independent of the parent chain, so a child can lie
       behind its parent. */
    int order;
    /* Loaded by Rig after the table is read; an entry stays NULL when its file fails to load, and
       that display is then not drawn. */
    SDL_Surface *surf[8];
} Part;

typedef struct {
    char name[48];
    /* Kept as raw text and parsed by ApplyPose only when the pose is drawn. */
    char tokens[1024];
} Pose;

static void Trim(char *s)
{
    char *b = s;
    while (*b && isspace((unsigned char)*b)) ++b;
    /* The regions overlap, so this must be memmove. The + 1 carries the terminator along. */
    memmove(s, b, strlen(b) + 1);
    size_t n = strlen(s);
    while (n && isspace((unsigned char)s[n - 1])) s[--n] = '\0';
    /* drop the backticks of inline code */
    if (n >= 2 && s[0] == '`' && s[n - 1] == '`') { memmove(s, s + 1, n - 2); s[n - 2] = '\0'; }
}

/* Reads the rows "| slot | file | W x H | px, py | parent | ax, ay | order |" of RIG.md. */
static int ReadRig(const char *path, Part *parts, int *nparts)
{
    FILE *f = fopen(path, "r");
    if (!f) { Problem(path, "cannot read"); return 0; }
    char line[1024];
    *nparts = 0;
    while (fgets(line, sizeof line, f)) {
        if (line[0] != '|') continue;
        char cellText[8][128];
        int ncells = 0;
        char *p = line + 1;
        while (ncells < 8) {
            /* Text after the last bar is not a cell, and cells beyond the eighth are ignored. */
            char *bar = strchr(p, '|');
            if (!bar) break;
            size_t len = (size_t)(bar - p);
            if (len >= sizeof cellText[0]) len = sizeof cellText[0] - 1;
            memcpy(cellText[ncells], p, len);
            cellText[ncells][len] = '\0';
            Trim(cellText[ncells]);
            ++ncells;
            p = bar + 1;
        }
        /* This also drops the heading row, the dashed separator and rows of other tables, as their
           second cell does not end in ".svg". */
        if (ncells < 7 || !EndsWith(cellText[1], ".svg")) continue;
        Part *part = NULL;
        /* A repeated slot name adds a picture to the existing part; its pivot, parent, attachment
           point and order come from the first row alone. Slot names therefore stay unique in the
           array, as FindPart assumes. */
        for (int i = 0; i < *nparts; ++i) if (strcmp(parts[i].slot, cellText[0]) == 0) part = &parts[i];
        if (part) { /* another display of the slot */
            if (part->ndisplays < 8) snprintf(part->file[part->ndisplays++], 128, "%s", cellText[1]);
            continue;
        }
        if (*nparts >= MAX_PARTS) break;
        part = &parts[(*nparts)++];
        memset(part, 0, sizeof *part);
        snprintf(part->slot, sizeof part->slot, "%s", cellText[0]);
        snprintf(part->file[0], 128, "%s", cellText[1]);
        part->ndisplays = 1;
        /* The spaces in the format match any amount of white space, so "12,30" and "12 , 30" both
           read as two numbers. */
        if (sscanf(cellText[3], "%f , %f", &part->pivotX, &part->pivotY) != 2)
            Problem(path, "a pivot is not \"x, y\"");
        snprintf(part->parent, sizeof part->parent, "%s", cellText[4]);
        if (strcmp(part->parent, "root") != 0 && sscanf(cellText[5], "%f , %f", &part->attachX, &part->attachY) != 2)
            Problem(path, "an attachment point is not \"x, y\"");
        /* A root part may leave its attachment point out: the result is not checked and the zeros
           from memset remain. */
        if (strcmp(part->parent, "root") == 0) sscanf(cellText[5], "%f , %f", &part->attachX, &part->attachY);
        part->order = atoi(cellText[6]);
    }
    fclose(f);
    return *nparts > 0;
}

static int FindPart(Part *parts, int n, const char *slot)
{
    for (int i = 0; i < n; ++i) if (strcmp(parts[i].slot, slot) == 0) return i;
    return -1;
}

typedef struct { float rot, dx, dy, sx, sy; int display; } PartPose;

/* Tokens: slot@deg (rotation, clockwise on screen), slot+dx,dy (offset in the parent's pixels),
 * slot*sx,sy (scale), slot=file (display), root+dx,dy moves the whole figure. */
static void ApplyPose(const char *tokens, Part *parts, int n, PartPose *pp, float *rootDx, float *rootDy)
{
    /* Starts from the rest pose, so a slot the pose does not mention keeps its documented
       position, full scale and first display. */
    for (int i = 0; i < n; ++i) { pp[i].rot = 0; pp[i].dx = pp[i].dy = 0; pp[i].sx = pp[i].sy = 1; pp[i].display = 0; }
    *rootDx = *rootDy = 0;
    char buf[1024];
    /* strtok writes into its input, so it works on a copy and the stored pose stays intact. */
    snprintf(buf, sizeof buf, "%s", tokens);
    for (char *t = strtok(buf, " \t\r\n"); t; t = strtok(NULL, " \t\r\n")) {
        char slot[48];
        /* The first operator character ends the slot name: "arm@-30" splits into "arm", '@' and
           "-30". A token with no name, no operator or a name over 47 characters is reported and
           skipped. */
        size_t k = strcspn(t, "@+*=");
        if (k == 0 || k >= sizeof slot || !t[k]) { Problem("poses", t); continue; }
        memcpy(slot, t, k);
        slot[k] = '\0';
        char op = t[k];
        const char *arg = t + k + 1;
        /* Handled before the lookup because "root" stands for the whole figure and is not looked
           up as a part. */
        if (strcmp(slot, "root") == 0 && op == '+') { sscanf(arg, "%f,%f", rootDx, rootDy); continue; }
        int i = FindPart(parts, n, slot);
        if (i < 0) { Problem("poses: no such slot", slot); continue; }
        if (op == '@') pp[i].rot = strtof(arg, NULL);
        else if (op == '+') sscanf(arg, "%f,%f", &pp[i].dx, &pp[i].dy);
        else if (op == '*') sscanf(arg, "%f,%f", &pp[i].sx, &pp[i].sy);
        else if (op == '=') {
            int found = 0;
            /* The argument needs to match only the start of a file name, so "=eye_shut" finds
               "eye_shut.svg". When several displays match, the last one in table order wins. */
            for (int d = 0; d < parts[i].ndisplays; ++d)
                if (strncmp(parts[i].file[d], arg, strlen(arg)) == 0) { pp[i].display = d; found = 1; }
            if (!found) Problem("poses: no such display", arg);
        }
    }
}

/* Builds the map from a part's image pixels to the sheet by resolving its parents first, so a
   child follows every move, turn and scale of its ancestors. */
static Xform PartXform(Part *parts, int n, PartPose *pp, int i, Xform root, int depth)
{
    Xform parent = root;
    /* Ends the recursion when parents in the table form a loop. */
    if (depth > 16) return root;
    if (strcmp(parts[i].parent, "root") != 0) {
        int p = FindPart(parts, n, parts[i].parent);
        if (p < 0) { Problem("rig: no such parent", parts[i].parent); return root; }
        parent = PartXform(parts, n, pp, p, root, depth + 1);
    }
    /* Read backwards from the return line: the pivot goes to the origin, the part is scaled and
       turned there, then moved to the attachment point. A pivot of (20, 10) attached at (100, 50)
       lands on (100, 50) of the parent whatever the rotation. Reordering these steps would make
       parts swing around the wrong point. */
    Xform m = XMul(parent, XTranslate(parts[i].attachX + pp[i].dx, parts[i].attachY + pp[i].dy));
    m = XMul(m, XRotate(pp[i].rot));
    m = XMul(m, XScale(pp[i].sx, pp[i].sy));
    return XMul(m, XTranslate(-parts[i].pivotX, -parts[i].pivotY));
}

static int Rig(const char *out, const char *rigPath, const char *posesPath, float scale)
{
    static Part parts[MAX_PARTS];
    int n = 0;
    if (!ReadRig(rigPath, parts, &n)) { fprintf(stderr, "artpreview: no parts in %s\n", rigPath); return 1; }
    char dir[512];
    snprintf(dir, sizeof dir, "%s", rigPath);
    /* File names in the table are relative to the folder of RIG.md, not to the working directory;
       a path without a slash means the current folder. */
    char *slash = strrchr(dir, '/');
    if (slash) *slash = '\0'; else snprintf(dir, sizeof dir, ".");
    for (int i = 0; i < n; ++i)
        for (int d = 0; d < parts[i].ndisplays; ++d) {
            char path[640];
            snprintf(path, sizeof path, "%s/%s", dir, parts[i].file[d]);
            /* Every display is loaded, even one no pose uses, so each gets checked. */
            parts[i].surf[d] = LoadSvg(path);
        }

    static Pose poses[MAX_POSES];
    int nposes = 0;
    FILE *f = fopen(posesPath, "r");
    if (!f) { Problem(posesPath, "cannot read"); return 1; }
    char line[1024];
    while (fgets(line, sizeof line, f) && nposes < MAX_POSES) {
        /* Other lines are skipped, which leaves room for notes in the poses file. */
        if (strncmp(line, "pose ", 5) != 0) continue;
        char *rest = line + 5;
        while (*rest == ' ') ++rest;
        size_t k = strcspn(rest, " \t\r\n");
        /* The first word is the name and the remainder of the line holds the tokens. */
        snprintf(poses[nposes].name, sizeof poses[nposes].name, "%.*s", (int)k, rest);
        snprintf(poses[nposes].tokens, sizeof poses[nposes].tokens, "%s", rest + k);
        ++nposes;
    }
    fclose(f);

    const int cellW = (int)(560 * scale), cellH = (int)(720 * scale);
    TTF_Font *font = OpenFont();
    /* The extra 30 pixels below the cells are the strip for the pose names. */
    SDL_Surface *sheet = NewCanvas(cellW * nposes, cellH + 30, 0xFFF4DE, 0);
    int order[MAX_PARTS];
    /* Sorts indices and leaves parts in place, because pp and FindPart use table positions. */
    for (int i = 0; i < n; ++i) order[i] = i;
    for (int i = 1; i < n; ++i) /* stable insertion sort by draw order */
        for (int j = i; j > 0 && parts[order[j - 1]].order > parts[order[j]].order; --j) {
            int t = order[j]; order[j] = order[j - 1]; order[j - 1] = t;
        }
    for (int p = 0; p < nposes; ++p) {
        PartPose pp[MAX_PARTS];
        float rdx, rdy;
        ApplyPose(poses[p].tokens, parts, n, pp, &rdx, &rdy);
        float groundY = cellH - 70 * scale;
        SDL_Rect ground = {p * cellW + (int)(40 * scale), (int)groundY, cellW - (int)(80 * scale), 3};
        SDL_FillRect(sheet, &ground, SDL_MapRGBA(sheet->format, 0x86, 0xCF, 0x5A, 255));
        /* The figure's origin is the middle of the cell on the ground line, so parts above the
           ground have negative y. At scale 1 the second pose has its origin at (840, 650). */
        Xform root = XMul(XTranslate(p * cellW + cellW / 2.0f, groundY), XScale(scale, scale));
        /* Applied inside the scale, so offsets are in art pixels: "root+0,-20" at scale 0.5 lifts
           the figure by 10 sheet pixels. */
        root = XMul(root, XTranslate(rdx, rdy));
        for (int k = 0; k < n; ++k) {
            int i = order[k];
            SDL_Surface *s = parts[i].surf[pp[i].display];
            if (s) DrawAffine(sheet, s, PartXform(parts, n, pp, i, root, 0));
        }
        /* mark each pivot so a wrong number shows as a dot away from its joint */
        if (getenv("ARTPREVIEW_PIVOTS"))
            for (int i = 0; i < n; ++i) {
                Xform m = PartXform(parts, n, pp, i, root, 0);
                /* Sends the pivot through the part's own map, which gives the joint's place on the
                   sheet. The dots come after all parts so that none is covered. */
                float x = m.a * parts[i].pivotX + m.c * parts[i].pivotY + m.e;
                float y = m.b * parts[i].pivotX + m.d * parts[i].pivotY + m.f;
                SDL_Rect dot = {(int)x - 3, (int)y - 3, 6, 6};
                SDL_FillRect(sheet, &dot, SDL_MapRGBA(sheet->format, 255, 0, 255, 255));
            }
        Label(sheet, font, poses[p].name, p * cellW + 12, cellH - 4);
    }
    if (IMG_SavePNG(sheet, out) != 0) { fprintf(stderr, "artpreview: %s: %s\n", out, IMG_GetError()); return 1; }
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    return 0;
}

/* ---- grid ---- */

static SDL_Surface *LoadPng(const char *path)
{
    /* No Lint here, as its checks apply to SVG text only. */
    SDL_Surface *raw = IMG_Load(path);
    if (!raw) { Problem(path, IMG_GetError()); return NULL; }
    SDL_Surface *s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) Problem(path, SDL_GetError());
    return s;
}

/* The label of an input: its file name without folder, ordering prefixes ("01_") and ".png",
 * underscores as spaces. */
static void GridLabel(const char *path, char *out, size_t outSize)
{
    const char *name = strrchr(path, '/');
    name = name ? name + 1 : path;
    for (;;) {
        const char *p = name;
        while (isdigit((unsigned char)*p)) ++p;
        /* Stops unless digits are followed by an underscore. "02_01_title_screen.png" loses both
           prefixes and becomes "title screen", while "2024.png" keeps its number. */
        if (p == name || *p != '_') break;
        name = p + 1;
    }
    snprintf(out, outSize, "%s", name);
    size_t n = strlen(out);
    /* The length test keeps a file named just ".png" from getting an empty label. */
    if (n > 4 && strcmp(out + n - 4, ".png") == 0) out[n - 4] = '\0';
    for (char *c = out; *c; ++c) if (*c == '_') *c = ' ';
}

/* Measures all images first, so each column is as wide as its widest picture and each row as high
   as its tallest with label. Requires nfiles to be at most MAX_FILES, which main ensures. */
static int Grid(const char *out, int cols, float scale, const int *crop, int labels, Uint32 bgRgb,
                char **files, int nfiles)
{
    if (cols < 1) cols = 1;
    /* colW has MAX_FILES entries and is indexed by i % cols, so more columns would run past it. */
    if (cols > MAX_FILES) cols = MAX_FILES;
    TTF_Font *font = labels ? OpenFont() : NULL;
    int labelH = font ? TTF_FontLineSkip(font) + 4 : 0;
    static SDL_Surface *img[MAX_FILES];
    static SDL_Rect src[MAX_FILES];
    int colW[MAX_FILES] = {0}, rowH[MAX_FILES] = {0};
    for (int i = 0; i < nfiles; ++i) {
        img[i] = LoadPng(files[i]);
        SDL_Rect r = {0, 0, img[i] ? img[i]->w : 64, img[i] ? img[i]->h : 64};
        if (crop && img[i]) {
            r.x = crop[0]; r.y = crop[1]; r.w = crop[2]; r.h = crop[3];
            if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > img[i]->w || r.y + r.h > img[i]->h) {
                Problem(files[i], "the crop rectangle lies outside the image");
                /* A bad crop is reported for that image and the whole picture is shown, so the
                   rest of the grid still comes out. */
                r.x = 0; r.y = 0; r.w = img[i]->w; r.h = img[i]->h;
            }
        }
        src[i] = r;
        int w = (int)lroundf(r.w * scale), h = (int)lroundf(r.h * scale) + labelH;
        if (w > colW[i % cols]) colW[i % cols] = w;
        if (h > rowH[i / cols]) rowH[i / cols] = h;
    }
    /* Rounds up so a partly filled last row counts: 10 files in 8 columns give 17 / 8 = 2 rows. */
    int rows = (nfiles + cols - 1) / cols;
    int sheetW = PAD, sheetH = PAD;
    for (int c = 0; c < cols && c < nfiles; ++c) sheetW += colW[c] + PAD;
    for (int r = 0; r < rows; ++r) sheetH += rowH[r] + PAD;
    SDL_Surface *sheet = NewCanvas(sheetW, sheetH, bgRgb, 0);
    int y = PAD;
    for (int r = 0; r < rows; ++r) {
        int x = PAD;
        for (int c = 0; c < cols && r * cols + c < nfiles; ++c) {
            int i = r * cols + c;
            if (img[i]) {
                /* copy the cropped rectangle out, then draw it scaled */
                SDL_Surface *part = SDL_CreateRGBSurfaceWithFormat(0, src[i].w, src[i].h, 32, SDL_PIXELFORMAT_RGBA32);
                /* Copies the pixels with their alpha unchanged. Blending onto the empty surface
                   would darken half-transparent colours. */
                SDL_SetSurfaceBlendMode(img[i], SDL_BLENDMODE_NONE);
                SDL_BlitSurface(img[i], &src[i], part, NULL);
                /* Drawing from a separate copy means the filter cannot pick up pixels just outside
                   the crop. */
                DrawAffine(sheet, part, XMul(XTranslate((float)x, (float)y), XScale(scale, scale)));
                SDL_FreeSurface(part);
                FrameRect(sheet, x, y, (int)lroundf(src[i].w * scale), (int)lroundf(src[i].h * scale), 0xB9AFA3);
            }
            if (font) {
                char text[256];
                GridLabel(files[i], text, sizeof text);
                Label(sheet, font, text, x, y + (int)lroundf(src[i].h * scale) + 3);
            }
            SDL_FreeSurface(img[i]);
            x += colW[c] + PAD;
        }
        y += rowH[r] + PAD;
    }
    int rc = 0;
    /* A failed save sets the result instead of returning, so the surface and font below are still
       released. */
    if (IMG_SavePNG(sheet, out) != 0) { fprintf(stderr, "artpreview: %s: %s\n", out, IMG_GetError()); rc = 1; }
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    return rc;
}

static int Usage(void)
{
    fprintf(stderr,
            "usage: artpreview sheet OUT.png [--scale S] [--width PX] [--bg RRGGBB] DIR...\n"
            "       artpreview rig OUT.png RIG.md POSES.txt [--scale S]\n"
            "       artpreview grid OUT.png [--cols N] [--scale S] [--crop X,Y,W,H] [--bg RRGGBB] [--no-labels] PNG...\n");
    /* Status 2 marks a wrong command line, apart from 1 for failed work or reported problems. */
    return 2;
}

int main(int argc, char **argv)
{
    if (argc < 4) return Usage();
    float scale = 1.0f;
    int width = 2400, bg = 0, cols = 8, labels = 1, crop[4], hasCrop = 0;
    Uint32 bgRgb = 0;
    char *rest[MAX_FILES];
    int nrest = 0;
    /* Options may stand before, between or after the inputs; whatever is not taken as an option is
       collected in order as a folder or file. */
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) scale = strtof(argv[++i], NULL);
        else if (strcmp(argv[i], "--width") == 0 && i + 1 < argc) width = atoi(argv[++i]);
        else if (strcmp(argv[i], "--bg") == 0 && i + 1 < argc) { bg = 1; bgRgb = (Uint32)strtoul(argv[++i], NULL, 16); }
        else if (strcmp(argv[i], "--cols") == 0 && i + 1 < argc) cols = atoi(argv[++i]);
        else if (strcmp(argv[i], "--no-labels") == 0) labels = 0;
        else if (strcmp(argv[i], "--crop") == 0 && i + 1 < argc) {
            if (sscanf(argv[++i], "%d,%d,%d,%d", &crop[0], &crop[1], &crop[2], &crop[3]) != 4) return Usage();
            hasCrop = 1;
        }
        else if (nrest < MAX_FILES) rest[nrest++] = argv[i];
    }
    /* strtof gives 0 for text that is not a number, so such a scale is refused here as well. */
    if (scale <= 0.0f || scale > 4.0f) return Usage();
    /* No subsystem is requested, since everything is drawn on surfaces in memory and no window is
       needed. */
    if (SDL_Init(0) != 0 || TTF_Init() != 0) { fprintf(stderr, "artpreview: %s\n", SDL_GetError()); return 1; }
    IMG_Init(IMG_INIT_PNG);
    int rc;
    if (strcmp(argv[1], "sheet") == 0 && nrest > 0) rc = Sheet(argv[2], scale, width, bg, bgRgb, rest, nrest);
    else if (strcmp(argv[1], "rig") == 0 && nrest == 2) rc = Rig(argv[2], rest[0], rest[1], scale);
    else if (strcmp(argv[1], "grid") == 0 && nrest > 0)
        rc = Grid(argv[2], cols, scale, hasCrop ? crop : NULL, labels, bg ? bgRgb : 0xFFF4DE, rest, nrest);
    else rc = Usage();
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    /* Only a successful result is changed, so the usage status 2 survives. The output has been
       written by then, even when problems make the run fail. */
    if (rc == 0 && g_problems) {
        fprintf(stderr, "artpreview: %d problem(s)\n", g_problems);
        rc = 1;
    }
    return rc;
}
