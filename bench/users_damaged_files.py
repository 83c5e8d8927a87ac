#!/usr/bin/env python3
"""Files as users have them, cut or damaged as a partial download, an interrupted copy or one
flipped bit leaves them, loaded by the picture probe of one or more builds beside the
reference decoders: Pillow for BMP and PCX (ImageMagick for RLE4, whose literal runs Pillow
9.4 misreads), djpeg for JPEG, tiff2rgba for TIFF. The files:
8-bit palette BMP as ImageMagick writes it by default (RLE8) and 16-colour RLE4 BMP cut at 5,
50 and 95 % of their bytes; a screenshot saved at quality 90 by cjpeg, ImageMagick and Pillow,
and a photo by cjpeg, each with one bit of its scan flipped in many copies; PCX files Pillow
writes with one byte of their run-length data changed; palette TIFF files whose colour map
libtiff drops (its count, its type, its offset past the end); multi-page TIFF files cut or
damaged after their first page. Sound originals of each are loaded too.

For each group it prints, per build, how many loads were silent, warned or refused, and of
the loaded ones how many showed the reference decoder's pixels of the same file, the sound
original's, or neither; then each reference's own verdict, and, for the loads that were
silent, how wrong the reference's pixels of the copy are beside the sound file's (share of
pixels and PSNR), which are the probe's where it showed them. picture_probe prints a digest
of the pixels (tests/imaging/probe/PixelDigest.h), reproduced here for the references'.
For measuring only: the tools are Debian's python3-pil, python3-numpy, imagemagick,
libjpeg-turbo-progs and libtiff-tools, never installed by the project's set-up.
Usage: users_damaged_files.py <work folder> <name>=<picture_probe.exe>... [--seed N]
(run with WINEPREFIX set to a ready prefix, as tools/wine-env makes)"""
import io
import os
import random
import struct
import subprocess
import sys

import numpy
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONVERT = "/usr/bin/convert"  # ImageMagick's own, whatever stands before it on the path
SUCCESS = 1


def digest(rgb):
    """FNV-1a over each pixel's red, green and blue, rows from the top (PixelDigest.h)."""
    value = 0xCBF29CE484222325
    for byte in rgb.tobytes():
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, check=False, **options)


# ---- the pictures -------------------------------------------------------------------------

def make_sources(folder):
    """PPM pictures: a screenshot (the program's own main window on a desktop of one colour),
    ImageMagick's logo, a camera-like photo (plasma from a fixed seed, softened) and the wizard."""
    sources = {
        "screenshot": [CONVERT, os.path.join(ROOT, "docs", "sorvanta.png"), "-background", "#3A6EA5", "-gravity",
                       "north", "-extent", "800x700", "-type", "TrueColor"],
        "logo": [CONVERT, "logo:", "-type", "TrueColor"],
        "photo": [CONVERT, "-seed", "7", "-size", "640x480", "plasma:fractal", "-blur", "0x1"],
        "wizard": [CONVERT, "wizard:", "-type", "TrueColor"],
    }
    paths = {}
    for name, command in sources.items():
        paths[name] = os.path.join(folder, name + ".ppm")
        subprocess.run(command + ["-depth", "8", paths[name]], check=True)
    return paths


# ---- BMP ----------------------------------------------------------------------------------

def rle4_rows(indices):
    """RLE4 as paint programs write it: a run for each repeated pixel, literal groups of 3 and
    more between, padded to 16 bits; an end of line after each row and the end of bitmap."""
    out = bytearray()
    for row in indices:
        x, width = 0, len(row)
        while x < width:
            run_length = 1
            while x + run_length < width and run_length < 255 and row[x + run_length] == row[x]:
                run_length += 1
            if run_length >= 3 or width - x < 3:
                out += bytes([run_length, row[x] << 4 | row[x]])
                x += run_length
                continue
            end = x
            while end < width and end - x < 255:
                if end + 2 < width and row[end] == row[end + 1] == row[end + 2]:
                    break
                end += 1
            if end - x < 3:
                out += bytes([1, row[x] << 4 | row[x]])
                x += 1
                continue
            literal = row[x:end]
            packed = bytearray()
            for i in range(0, len(literal), 2):
                low = literal[i + 1] if i + 1 < len(literal) else 0
                packed.append(literal[i] << 4 | low)
            if len(packed) % 2:
                packed.append(0)
            out += bytes([0, len(literal)]) + packed
            x = end
        out += b"\0\0"
    return bytes(out + b"\0\1")


def as_rle4(bmp):
    """An uncompressed 4-bit BMP (BITMAPINFOHEADER) recoded as RLE4."""
    data_at, = struct.unpack_from("<I", bmp, 10)
    width, height = struct.unpack_from("<ii", bmp, 18)
    row_bytes = (width * 4 + 31) // 32 * 4
    rows = []
    for y in range(height):  # as stored: bottom-up
        row = bmp[data_at + y * row_bytes:data_at + (y + 1) * row_bytes]
        rows.append([row[x // 2] >> 4 if x % 2 == 0 else row[x // 2] & 15 for x in range(width)])
    data = rle4_rows(rows)
    head = bytearray(bmp[:data_at])
    struct.pack_into("<I", head, 2, data_at + len(data))
    struct.pack_into("<I", head, 30, 2)
    struct.pack_into("<I", head, 34, len(data))
    return bytes(head) + data


def bmp_cases(folder, sources):
    cases = []
    for name in ("screenshot", "logo", "photo", "wizard"):
        path = os.path.join(folder, "rle8_" + name + ".bmp")
        subprocess.run([CONVERT, sources[name], "-colors", "256", "-type", "Palette", path], check=True)
        cases += cut_cases("BMP RLE8 (ImageMagick)", name, path)
    for name in ("screenshot", "logo", "wizard"):
        plain = os.path.join(folder, "bmp4_" + name + ".bmp")
        subprocess.run([CONVERT, sources[name], "-colors", "16", "-type", "Palette", "BMP3:" + plain], check=True)
        path = os.path.join(folder, "rle4_" + name + ".bmp")
        with open(plain, "rb") as f, open(path, "wb") as out:
            out.write(as_rle4(f.read()))
        # Pillow 9.4 misreads RLE4's literal runs: ImageMagick's verdict, and the pixels of the
        # plain file the RLE4 one codes, as Pillow reads it.
        cases += cut_cases("BMP RLE4 (ImageMagick's verdict)", name, path, "ImageMagick", plain)
        cases += cut_cases("BMP 4-bit uncompressed (ImageMagick)", name, plain)
    return cases


def cut_cases(group, name, path, tool=None, original=None):
    with open(path, "rb") as f:
        data = f.read()
    original = original or path
    cases = [case(group, name, "sound", path, original, tool)]
    for share in (5, 50, 95):
        cut = "%s_cut%d%s" % (os.path.splitext(path)[0], share, os.path.splitext(path)[1])
        with open(cut, "wb") as out:
            out.write(data[:len(data) * share // 100])
        cases.append(case(group, name, "cut at %d %%" % share, cut, original, tool))
    return cases


def case(group, picture, change, path, original, tool=None):
    return {"group": group, "picture": picture, "change": change, "path": path, "original": original, "tool": tool}


# ---- JPEG ---------------------------------------------------------------------------------

def scan_data_range(jpeg):
    """From the first byte after the first start-of-scan header to the end marker."""
    at = jpeg.index(b"\xff\xda")
    length, = struct.unpack_from(">H", jpeg, at + 2)
    return at + 2 + length, len(jpeg) - 2


def jpeg_cases(folder, sources, rng, copies):
    cases = []
    makers = [
        ("screenshot, cjpeg", "screenshot", lambda src, out: run_to(["cjpeg", "-quality", "90", src], out)),
        ("screenshot, ImageMagick", "screenshot",
         lambda src, out: subprocess.run([CONVERT, src, "-quality", "90", out], check=True)),
        ("screenshot, Pillow", "screenshot", lambda src, out: Image.open(src).save(out, quality=90)),
        ("photo, cjpeg", "photo", lambda src, out: run_to(["cjpeg", "-quality", "90", src], out)),
    ]
    for maker, name, make in makers:
        stem = os.path.join(folder, "jpeg_" + maker.replace(", ", "_").replace(" ", ""))
        original = stem + ".jpg"
        make(sources[name], original)
        with open(original, "rb") as f:
            sound = f.read()
        group = "JPEG q90 " + maker + ", one bit flipped"
        cases.append(case(group, maker, "sound", original, original))
        first, end = scan_data_range(sound)
        for i in range(copies):
            at = rng.randrange(first, end)
            bit = rng.randrange(8)
            damaged = bytearray(sound)
            damaged[at] ^= 1 << bit
            path = "%s_flip%03d.jpg" % (stem, i)
            with open(path, "wb") as out:
                out.write(damaged)
            cases.append(case(group, maker, "bit %d of byte %d" % (bit, at), path, original))
    return cases


def run_to(command, path):
    with open(path, "wb") as out:
        subprocess.run(command, stdout=out, check=True)


# ---- PCX ----------------------------------------------------------------------------------

def pcx_cases(folder, sources, rng, copies):
    cases = []
    for name, mode in (("screenshot", "P"), ("logo", "P"), ("photo", "P"), ("photo", "RGB")):
        picture = Image.open(sources[name]).convert("RGB")
        if mode == "P":
            picture = picture.convert("P", palette=Image.ADAPTIVE, colors=256)
        original = os.path.join(folder, "pcx_%s_%s.pcx" % (name, mode))
        picture.save(original)
        with open(original, "rb") as f:
            sound = f.read()
        group = "PCX %s (Pillow), one byte of its data changed" % ("8-bit palette" if mode == "P" else "24-bit")
        cases.append(case(group, name, "sound", original, original))
        data_end = len(sound) - 769 if mode == "P" else len(sound)
        for i in range(copies):
            at = rng.randrange(128, data_end)
            damaged = bytearray(sound)
            damaged[at] = (damaged[at] + rng.randrange(1, 256)) % 256
            path = "%s_byte%03d.pcx" % (os.path.splitext(original)[0], i)
            with open(path, "wb") as out:
                out.write(damaged)
            cases.append(case(group, name, "byte %d" % at, path, original))
    return cases


# ---- TIFF ---------------------------------------------------------------------------------

def ifd_entries(tiff, at):
    """A classic little- or big-endian TIFF directory's entries: (entry offset, tag, type,
    count, value word) each, and the offset of the next directory."""
    order = "<" if tiff[:2] == b"II" else ">"
    count, = struct.unpack_from(order + "H", tiff, at)
    entries = []
    for i in range(count):
        entry = at + 2 + 12 * i
        tag, kind, number = struct.unpack_from(order + "HHI", tiff, entry)
        entries.append((entry, tag, kind, number))
    next_at, = struct.unpack_from(order + "I", tiff, at + 2 + 12 * count)
    return order, entries, next_at


def first_ifd(tiff):
    order = "<" if tiff[:2] == b"II" else ">"
    return struct.unpack_from(order + "I", tiff, 4)[0]


def values(tiff, order, entry, kind, count):
    size = {3: 2, 4: 4}[kind] * count
    at = entry + 8 if size <= 4 else struct.unpack_from(order + "I", tiff, entry + 8)[0]
    return list(struct.unpack_from(order + ("H" if kind == 3 else "I") * count, tiff, at))


def page_end(tiff, at):
    """Where the first page's directory, its values and its strips end."""
    order, entries, _ = ifd_entries(tiff, at)
    end = at + 2 + 12 * len(entries) + 4
    strips = {}
    for entry, tag, kind, count in entries:
        width = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 7: 1}.get(kind, 8) * count
        if width > 4:
            end = max(end, struct.unpack_from(order + "I", tiff, entry + 8)[0] + width)
        if tag in (273, 279):
            strips[tag] = values(tiff, order, entry, kind, count)
    for offset, count in zip(strips.get(273, []), strips.get(279, [])):
        end = max(end, offset + count)
    return end


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def tiff_cases(folder, sources):
    cases = []
    # Palette pictures whose colour map libtiff cannot read and drops.
    palettes = []
    for name in ("screenshot", "logo", "photo"):
        path = os.path.join(folder, "palette_im_%s.tif" % name)
        subprocess.run([CONVERT, sources[name], "-colors", "256", "-type", "Palette", "-compress", "lzw", path],
                       check=True)
        palettes.append(("ImageMagick", name, path))
    for name in ("screenshot", "wizard"):
        path = os.path.join(folder, "palette_pil_%s.tif" % name)
        Image.open(sources[name]).convert("RGB").convert("P", palette=Image.ADAPTIVE).save(path)
        palettes.append(("Pillow", name, path))
    for maker, name, path in palettes:
        group = "TIFF palette, colour map dropped"
        picture = "%s %s" % (maker, name)
        cases.append(case(group, picture, "sound", path, path))
        with open(path, "rb") as f:
            sound = f.read()
        order, entries, _ = ifd_entries(sound, first_ifd(sound))
        entry = next(e for e, tag, _, _ in entries if tag == 320)
        for change, kind, count, offset in (("count wrong", 3, 765, None), ("type wrong", 4, 768, None),
                                            ("offset past the end", 3, 768, 1 << 30)):
            damaged = bytearray(sound)
            struct.pack_into(order + "HI", damaged, entry + 2, kind, count)
            if offset is not None:
                struct.pack_into(order + "I", damaged, entry + 8, offset)
            damaged_path = "%s_%s.tif" % (os.path.splitext(path)[0], change.replace(" ", "_"))
            write(damaged_path, damaged)
            cases.append(case(group, picture, "colour map's " + change, damaged_path, path))
    # Multi-page files cut or damaged after the first page.
    pages = [sources["photo"], sources["logo"], sources["screenshot"]]
    multi = []
    path = os.path.join(folder, "pages_im.tif")
    subprocess.run([CONVERT] + pages + ["-compress", "lzw", path], check=True)
    multi.append(("ImageMagick", path))
    singles = []
    for i, page in enumerate(pages):
        single = os.path.join(folder, "page%d.tif" % i)
        subprocess.run([CONVERT, page, "-compress", "lzw", single], check=True)
        singles.append(single)
    path = os.path.join(folder, "pages_tiffcp.tif")
    subprocess.run(["tiffcp", "-c", "lzw"] + singles + [path], check=True)
    multi.append(("tiffcp", path))
    path = os.path.join(folder, "pages_pil.tif")
    frames = [Image.open(p).convert("RGB") for p in pages]
    frames[0].save(path, save_all=True, append_images=frames[1:], compression="tiff_lzw")
    multi.append(("Pillow", path))
    for maker, path in multi:
        group = "TIFF of 3 pages, cut or damaged after the first"
        cases.append(case(group, maker, "sound", path, path))
        with open(path, "rb") as f:
            sound = f.read()
        first = first_ifd(sound)
        start = page_end(sound, first)
        order, entries, second = ifd_entries(sound, first)
        stem = os.path.splitext(path)[0]
        if start < len(sound):
            for share in (10, 50, 90, 99):
                cut = start + (len(sound) - start) * share // 100
                write("%s_cut%d.tif" % (stem, share), sound[:cut])
                cases.append(case(group, maker, "cut %d %% of the way from page 1's end" % share,
                                  "%s_cut%d.tif" % (stem, share), path))
        damaged = bytearray(sound)
        struct.pack_into(order + "H", damaged, second, 0xFFFF)
        write(stem + "_dir2count.tif", damaged)
        cases.append(case(group, maker, "page 2's entry count 65535", stem + "_dir2count.tif", path))
        damaged = bytearray(sound)
        _, entries2, _ = ifd_entries(sound, second)
        for entry, tag, kind, count in entries2:
            if tag == 273:
                at = entry + 8 if count == 1 else struct.unpack_from(order + "I", sound, entry + 8)[0]
                struct.pack_into(order + "I", damaged, at, len(sound) + 4096)
        write(stem + "_strip2.tif", damaged)
        cases.append(case(group, maker, "page 2's first strip past the end", stem + "_strip2.tif", path))
    return cases


# ---- the references -----------------------------------------------------------------------

def reference(path, tool):
    """The reference decoder's verdict of a file ("refused", "warned" or "loaded") and its
    pixels (None when refused), as RGB rows from the top."""
    extension = os.path.splitext(path)[1]
    if tool == "ImageMagick":
        done = run([CONVERT, path, "ppm:-"])
        if done.returncode != 0 or not done.stdout:
            return "refused", None
        pixels = numpy.asarray(Image.open(io.BytesIO(done.stdout)).convert("RGB"))
        return ("warned" if done.stderr.strip() else "loaded"), pixels
    if extension == ".jpg":
        # djpeg answers 2 when libjpeg warned, and writes the picture as it decoded it.
        done = run(["djpeg", "-ppm", path])
        if done.returncode not in (0, 2) or not done.stdout:
            return "refused", None
        pixels = numpy.asarray(Image.open(io.BytesIO(done.stdout)).convert("RGB"))
        return ("warned" if done.returncode == 2 or done.stderr.strip() else "loaded"), pixels
    if extension == ".tif":
        out = path + ".rgba"
        done = run(["tiff2rgba", "-n", path, out])
        try:
            pixels = numpy.asarray(Image.open(out).convert("RGB"))
        except Exception:
            return "refused", None
        finally:
            if os.path.exists(out):
                os.remove(out)
        return ("warned" if done.returncode != 0 or done.stderr.strip() else "loaded"), pixels
    try:
        with Image.open(path) as image:
            image.load()
            return "loaded", numpy.asarray(image.convert("RGB"))
    except Exception:
        return "refused", None


def probe(executable, folder, names):
    """picture_probe's line for each file: its load's result, warning and digest; a file
    whose load ended the process has none."""
    lines = {}
    for i in range(0, len(names), 100):
        batch = names[i:i + 100]
        done = run(["wine", executable] + batch, cwd=folder)
        for name, line in zip(batch, done.stdout.decode().splitlines()):
            fields = line.split()
            lines[name] = (int(fields[0]), int(fields[1]), int(fields[5]))
    return lines


def verdict(line):
    if line is None:
        return "crashed"
    result, warning, _ = line
    if result != SUCCESS:
        return "refused"
    return "warned" if warning else "silent"


def wrongness(sound, pixels):
    """Share of pixels that differ, and PSNR in dB."""
    if sound is None or pixels is None or sound.shape != pixels.shape:
        return None
    differing = numpy.any(sound != pixels, axis=2).mean()
    error = numpy.mean((sound.astype(float) - pixels.astype(float)) ** 2)
    psnr = float("inf") if error == 0 else 10 * numpy.log10(255.0 ** 2 / error)
    return differing, psnr


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    seed = int(next((a.split("=")[1] for a in sys.argv if a.startswith("--seed=")), "1"))
    copies = int(next((a.split("=")[1] for a in sys.argv if a.startswith("--copies=")), "100"))
    if len(arguments) < 2:
        print(__doc__)
        return 2
    folder = os.path.abspath(arguments[0])
    builds = [a.split("=", 1) for a in arguments[1:]]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(seed)
    sources = make_sources(folder)
    cases = bmp_cases(folder, sources) + jpeg_cases(folder, sources, rng, copies) \
        + pcx_cases(folder, sources, rng, copies // 4) + tiff_cases(folder, sources)

    # Each copy by its group's reference; each sound original by its format's own.
    references = {}
    for c in cases:
        for path, tool in ((c["path"], c["tool"]), (c["original"], None)):
            if (path, tool) not in references:
                references[path, tool] = reference(path, tool)
    reference_of = lambda c: references[c["path"], c["tool"]]
    sound_of = lambda c: references[c["original"], None]
    names = [os.path.relpath(c["path"], folder) for c in cases]
    loads = {name: probe(executable, folder, names) for name, executable in builds}

    digests = {}

    def digest_of(key):
        if key not in digests:
            pixels = references[key][1]
            digests[key] = None if pixels is None else digest(pixels)
        return digests[key]

    groups = []
    for c in cases:
        if c["group"] not in groups:
            groups.append(c["group"])
    for group in groups:
        members = [c for c in cases if c["group"] == group]
        sound = [c for c in members if c["change"] == "sound"]
        damaged = [c for c in members if c["change"] != "sound"]
        print("\n== %s: %d sound, %d damaged" % (group, len(sound), len(damaged)))
        subsets = [("sound", sound), ("damaged", damaged)]
        for verdict_of_reference in ("warned", "refused"):
            subsets.append(("damaged, which the reference " + verdict_of_reference,
                            [c for c in damaged if reference_of(c)[0] == verdict_of_reference]))
        for label, subset in subsets:
            if not subset:
                continue
            ref_verdicts = {}
            for c in subset:
                ref_verdicts[reference_of(c)[0]] = ref_verdicts.get(reference_of(c)[0], 0) + 1
            print("  %s, reference: %s" % (label, ", ".join("%s %d" % kv for kv in sorted(ref_verdicts.items()))))
            for build, _ in builds:
                counts = {"silent": 0, "warned": 0, "refused": 0, "crashed": 0}
                same_as_reference = same_as_sound = neither = 0
                silent_wrong = []
                for c in subset:
                    line = loads[build].get(os.path.relpath(c["path"], folder))
                    v = verdict(line)
                    counts[v] += 1
                    if v not in ("silent", "warned"):
                        continue
                    if digest_of((c["path"], c["tool"])) == line[2]:
                        same_as_reference += 1
                        if v == "silent" and c["change"] != "sound":
                            silent_wrong.append(wrongness(sound_of(c)[1], reference_of(c)[1]))
                    elif digest_of((c["original"], None)) == line[2]:
                        same_as_sound += 1
                    else:
                        neither += 1
                print("    %-8s silent %3d, warned %3d, refused %3d%s; loaded: %d the reference's pixels, "
                      "%d the sound file's, %d neither" % (
                          build, counts["silent"], counts["warned"], counts["refused"],
                          ", crashed %d" % counts["crashed"] if counts["crashed"] else "",
                          same_as_reference, same_as_sound, neither))
                wrong = [w for w in silent_wrong if w is not None and w[0] > 0]
                if wrong:
                    print("             silent with the reference's other pixels: %d, %.1f to %.1f %% of pixels "
                          "wrong, PSNR %.1f to %.1f dB" % (
                              len(wrong), 100 * min(w[0] for w in wrong), 100 * max(w[0] for w in wrong),
                              min(w[1] for w in wrong), max(w[1] for w in wrong)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
