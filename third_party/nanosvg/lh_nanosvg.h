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
/* lh_svg_rasterise, asking give_up(context) before each shape: 0 as soon as it answers non-zero (the
   pixels are then unfinished). */
int lh_svg_rasterise_unless(const struct NSVGimage* image, float scale, unsigned char* pixels, int w, int h, int stride,
                            int (*give_up)(void* context), void* context);
/* lh_svg_rasterise in parts that may run at once: each call draws rows y0 .. y1-1 of the same w x h
   pixels (the rows the whole raster gets); once every row is drawn, lh_svg_finish_rows turns the pixels
   into the same RGBA lh_svg_rasterise gives. */
int lh_svg_rasterise_rows(const struct NSVGimage* image, float scale, unsigned char* pixels, int w, int h, int stride, int y0, int y1);
void lh_svg_finish_rows(unsigned char* pixels, int w, int h, int stride);
/* 1 when one shape of the picture, drawn solid and opaque, is a rectangle holding x0..x1 x y0..y1 (the
   picture's own units): whatever is drawn over it, a raster of that part is opaque everywhere. */
int lh_svg_opaque_rect_covers(const struct NSVGimage* image, float x0, float y0, float x1, float y1);
void lh_svg_delete(struct NSVGimage* image);

#ifdef __cplusplus
}
#endif
#endif
