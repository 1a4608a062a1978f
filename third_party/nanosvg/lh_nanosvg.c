/* nanosvg built as SDL_image 2.6.3 builds it in IMG_svg.c: the same replacements of the C runtime by
 * SDL's, so rasters match IMG_LoadSizedSVG_RW's to the last bit. */
#include <SDL2/SDL.h>

#include "lh_nanosvg.h"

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

#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include "nanosvg.h"
#define NANOSVGRAST_IMPLEMENTATION
#include "nanosvgrast.h"

NSVGimage* lh_svg_parse(char* text) {
    NSVGimage* image = nsvgParse(text, "px", 96.0f);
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
    NSVGrasterizer* rasterizer = nsvgCreateRasterizer();
    if (!rasterizer) return 0;
    /* The rasteriser only reads the picture. */
    nsvgRasterize(rasterizer, (NSVGimage*)image, 0.0f, 0.0f, scale, pixels, w, h, stride);
    nsvgDeleteRasterizer(rasterizer);
    return 1;
}

int lh_svg_rasterise_rows(const NSVGimage* image, float scale, unsigned char* pixels, int w, int h, int stride, int y0, int y1) {
    NSVGrasterizer* rasterizer = nsvgCreateRasterizer();
    if (!rasterizer) return 0;
    rasterizer->bandY0 = y0;
    rasterizer->bandY1 = y1;
    nsvgRasterize(rasterizer, (NSVGimage*)image, 0.0f, 0.0f, scale, pixels, w, h, stride);
    nsvgDeleteRasterizer(rasterizer);
    return 1;
}

void lh_svg_finish_rows(unsigned char* pixels, int w, int h, int stride) { nsvg__unpremultiplyAlpha(pixels, w, h, stride); }

void lh_svg_delete(NSVGimage* image) { nsvgDelete(image); }
