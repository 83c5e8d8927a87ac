#!/bin/sh
# Writes the transparency fixtures beside this script as users' programs write them:
# ImageMagick 6.9 (convert), Pillow 9.4 (Debian's python3-pil) and libvips 8.14
# (libvips-tools, whose BMP goes through ImageMagick), from one 8 x 6 picture with two
# levels of transparency and its opaque twin. Run once on Linux (Debian 12, those packages
# installed) to make the files the tests read; the tests themselves need none of the tools.
set -eu
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The picture: a corner of four fully transparent pixels and one half transparent; its twin
# has the same colours, opaque.
/usr/bin/python3 - <<'PY'
from PIL import Image
rgba, opaque = Image.new("RGBA", (8, 6)), Image.new("RGB", (8, 6))
for y in range(6):
    for x in range(8):
        colour = (30 * x % 256, 40 * y % 256, x * y * 7 % 256)
        opaque.putpixel((x, y), colour)
        alpha = 0 if x < 2 and y < 2 else 128 if (x, y) == (5, 3) else 255
        rgba.putpixel((x, y), colour + (alpha,))
rgba.save("rgba.png")
opaque.save("opaque.png")
# Pillow: RGBA as users save it; an opaque RGBA (a screenshot's) keeps a transparent index in
# a GIF that no pixel has, and alpha 255 in TIFF and in a 32-bit BMP's fourth byte.
rgba.save("pillow_transparent.gif")
rgba.save("pillow_transparent.tif")
rgba.save("pillow_transparent.bmp")
solid = opaque.convert("RGBA")
solid.save("pillow_rgba_opaque.gif")
solid.save("pillow_rgba_opaque.tif")
solid.save("pillow_rgba_opaque.bmp")
PY

convert rgba.png magick_transparent.gif
# An animation whose later frame alone has a transparent colour, for the pixels it leaves.
convert opaque.png \( opaque.png -fill "rgb(250,0,0)" -draw "point 7,5" -draw "point 0,0" \) -layers optimize \
    magick_later_frame_transparent.gif
convert rgba.png magick_transparent.tif
convert rgba.png -define tiff:alpha=associated magick_associated.tif
convert rgba.png -depth 16 magick_transparent_16bit.tif
convert rgba.png -colorspace gray -depth 16 magick_grey_transparent_16bit.tif
convert opaque.png -alpha on magick_alpha_on.tif
convert rgba.png magick_transparent.bmp
convert opaque.png -alpha on magick_alpha_on.bmp

vips copy rgba.png vips_transparent.gif
vips copy opaque.png vips_opaque.gif
vips copy rgba.png vips_transparent.tif
vips copy rgba.png vips_transparent.bmp
vips bandjoin_const opaque.png solid.v 255
vips copy solid.v vips_alpha_opaque.tif
vips copy solid.v vips_alpha_opaque.bmp

cp pillow_* magick_* vips_* "$out/"
