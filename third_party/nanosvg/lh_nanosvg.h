/* A parsed SVG picture that can be rasterised at any scale, many times and from several threads at once. */
#ifndef LH_NANOSVG_H
#define LH_NANOSVG_H

#ifdef __cplusplus
extern "C" {
#endif

struct NSVGimage;

/* Parses text (changed in place) in pixels at 96 dpi; NULL when it is no picture. */
struct NSVGimage* lh_svg_parse(char* text);
void lh_svg_size(const struct NSVGimage* image, float* width, float* height);
/* Draws the picture scaled by scale into w x h RGBA32 pixels (stride bytes a row); 0 on failure. */
int lh_svg_rasterise(const struct NSVGimage* image, float scale, unsigned char* pixels, int w, int h, int stride);
void lh_svg_delete(struct NSVGimage* image);

#ifdef __cplusplus
}
#endif
#endif
