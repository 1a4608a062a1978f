/* nanosvg built as SDL_image 2.6.3 builds it in IMG_svg.c: the same replacements of the C runtime by
 * SDL's, so rasters match IMG_LoadSizedSVG_RW's to the last bit. */
#include <SDL2/SDL.h>

#include "lh_nanosvg.h"

/* These macros must come before the two nanosvg includes below, because they act only on text that
   follows them. Allocation and release are redirected together, so memory taken from SDL's
   allocator also goes back to it. */
#define free    SDL_free
#define malloc  SDL_malloc
#undef memcpy
#define memcpy  SDL_memcpy
#undef memset
#define memset  SDL_memset
#define qsort   SDL_qsort
#define realloc SDL_realloc
#define sscanf  SDL_sscanf
#undef strchr
#define strchr  SDL_strchr
#undef strcmp
#define strcmp  SDL_strcmp
#undef strncmp
#define strncmp SDL_strncmp
#undef strncpy
/* Unlike strncpy, SDL_strlcpy copies at most size - 1 characters, ends the result with a zero and
   does not pad the rest: with size 4, "abcdef" becomes "abc". */
#define strncpy SDL_strlcpy
#define strlen  SDL_strlen
#define strstr  SDL_strstr
#define strtol  SDL_strtol
#define strtoll SDL_strtoll

#define acosf   SDL_acosf
#define atan2f  SDL_atan2f
#define cosf    SDL_cosf
#define ceilf   SDL_ceilf
#define fabs    SDL_fabs
#define fabsf   SDL_fabsf
#define floorf  SDL_floorf
#define fmodf   SDL_fmodf
#define pow     SDL_pow
#define sinf    SDL_sinf
#define sqrt    SDL_sqrt
#define sqrtf   SDL_sqrtf
#define tanf    SDL_tanf
#define roundf  SDL_roundf
#ifndef FLT_MAX
#define FLT_MAX     3.402823466e+38F
#endif
#undef HAVE_STDIO_H

/* Keeps the library's exported functions local to this translation unit, so other code goes
   through the lh_ functions. */
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"

NSVGimage* lh_svg_parse(char* text) {
    NSVGimage* image = nsvgParse(text, "px", 96.0f);
    /* A picture without a positive size counts as no picture; it is freed here because the caller
       receives only NULL. */
    if (image && (image->width <= 0.0f || image->height <= 0.0f)) {
        nsvgDelete(image);
        image = NULL;
    }
    return image;
}

void lh_svg_size(const NSVGimage* image, float* width, float* height) {
    *width = image->width;
    *height = image->height;
}

int lh_svg_rasterise(const NSVGimage* image, float scale, unsigned char* pixels, int w, int h, int stride) {
    /* The rasterizer holds edges, points and a scanline that change during drawing, so each call
       makes its own and threads share only the image. */
    NSVGrasterizer* rasterizer = nsvgCreateRasterizer();
    if (!rasterizer) return 0;
    /* The rasteriser only reads the picture. */
    nsvgRasterize(rasterizer, (NSVGimage*)image, 0.0f, 0.0f, scale, pixels, w, h, stride);
    nsvgDeleteRasterizer(rasterizer);
    return 1;
}

int lh_svg_rasterise_unless(const NSVGimage* image, float scale, unsigned char* pixels, int w, int h, int stride,
                            int (*give_up)(void* context), void* context) {
    NSVGrasterizer* rasterizer = nsvgCreateRasterizer();
    if (!rasterizer) return 0;
    rasterizer->giveUp = give_up;
    rasterizer->giveUpContext = context;
    nsvgRasterize(rasterizer, (NSVGimage*)image, 0.0f, 0.0f, scale, pixels, w, h, stride);
    /* Must be read before the rasterizer is freed. */
    const int stopped = rasterizer->stopped;
    nsvgDeleteRasterizer(rasterizer);
    return !stopped;
}

int lh_svg_rasterise_rows(const NSVGimage* image, float scale, unsigned char* pixels, int w, int h, int stride, int y0, int y1) {
    NSVGrasterizer* rasterizer = nsvgCreateRasterizer();
    if (!rasterizer) return 0;
    /* y1 must be above 0, since a bandY1 of 0 means the whole picture. For 200 rows, calls with 0,
       100 and 100, 200 write separate rows. */
    rasterizer->bandY0 = y0;
    rasterizer->bandY1 = y1;
    nsvgRasterize(rasterizer, (NSVGimage*)image, 0.0f, 0.0f, scale, pixels, w, h, stride);
    nsvgDeleteRasterizer(rasterizer);
    return 1;
}

/* Run this once, after all bands are done: it takes colour for transparent pixels from the rows
   above and below, and a second run would divide by alpha again. */
void lh_svg_finish_rows(unsigned char* pixels, int w, int h, int stride) { nsvg__unpremultiplyAlpha(pixels, w, h, stride); }

/* A path that runs once around its own bounding box: every segment along one side (all four of its
   points on that side's line) and the area it encloses that of the box. */
static int lh_path_is_box(const NSVGpath* path) {
    const float* b = path->bounds;
    if (!path->closed || path->npts < 4 || b[2] <= b[0] || b[3] <= b[1]) return 0;
    /* The tolerance grows with the box: 100 x 50 allows 0.15 units. */
    const float eps = 1e-3f * ((b[2] - b[0]) + (b[3] - b[1]));
    double area = 0;
    /* Points form cubic segments that share their end points, hence steps of 3 while reading 4. */
    for (int i = 0; i + 3 < path->npts; i += 3) {
        const float* p = &path->pts[i * 2];
        int left = 1, right = 1, top = 1, bottom = 1;
        for (int k = 0; k < 4; ++k) {
            const float x = p[k * 2], y = p[k * 2 + 1];
            left &= fabsf(x - b[0]) <= eps;
            right &= fabsf(x - b[2]) <= eps;
            top &= fabsf(y - b[1]) <= eps;
            bottom &= fabsf(y - b[3]) <= eps;
        }
        if (!(left || right || top || bottom)) return 0;
        /* Shoelace sum over the segment's end points, giving twice the signed area; the direction
           of travel sets the sign. */
        area += (double)p[0] * p[7] - (double)p[6] * p[1];
    }
    /* Closing the path back to its start. */
    const float* last = &path->pts[(path->npts - 1) * 2];
    area += (double)last[0] * path->pts[1] - (double)path->pts[0] * last[1];
    const double box = (double)(b[2] - b[0]) * (b[3] - b[1]);
    /* Staying on the sides is not enough: a 100 x 50 box needs an area of 5000 within 5, while
       going round twice gives 10000 and doubling back gives too little. */
    return fabs(fabs(area) * 0.5 - box) <= 1e-3 * box;
}

int lh_svg_opaque_rect_covers(const NSVGimage* image, float x0, float y0, float x1, float y1) {
    for (const NSVGshape* s = image->shapes; s; s = s->next) {
        if (!(s->flags & NSVG_FLAGS_VISIBLE) || s->opacity < 1.0f || s->fill.type != NSVG_PAINT_COLOR || (s->fill.color >> 24) != 255)
            continue;
        /* A second path could cut a hole in the first, so only single-path shapes count. */
        if (!s->paths || s->paths->next || !lh_path_is_box(s->paths)) continue;
        const float* b = s->paths->bounds;
        if (b[0] <= x0 && b[1] <= y0 && b[2] >= x1 && b[3] >= y1) return 1;
    }
    /* Shapes are tested one by one, so two rectangles that cover the area only together still give
       0. */
    return 0;
}

void lh_svg_delete(NSVGimage* image) { nsvgDelete(image); }
