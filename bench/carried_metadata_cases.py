#!/usr/bin/env python3
"""What a save keeps of metadata-rich files that outside writers made, field by field: makes
each file with Pillow, exiftool and tiffcp in the folder given, saves it with
tests/imaging/probe/resave_probe.exe over itself (enlarged by half, proportions kept) and as
JPEG and TIFF stretched (half again across only), and prints one table a file: each field as
exiftool (or tifffile, for an ImageJ stack) reads it in the original and in each saved file
("-" where it is missing). Run it with the probe of two builds for a before and after.
Usage: carried_metadata_cases.py <folder> <resave_probe.exe> [case name...]
       (under the build's Wine prefix, tools/wine-env; needs exiftool, tiffcp, python3-pil,
       python3-tifffile)"""
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

from PIL import Image

WIDTH, HEIGHT = 480, 320
FORMAT_JPEG, FORMAT_TIFF = 10, 3
NAMESPACES = ("xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'")


def picture(path, size=(WIDTH, HEIGHT), pages=1):
    """A gradient, red growing across and green down; JPEG or TIFF by the path's suffix."""
    image = Image.new("RGB", size)
    pixels = image.load()
    for y in range(size[1]):
        for x in range(size[0]):
            pixels[x, y] = (x * 255 // (size[0] - 1), y * 255 // (size[1] - 1), 90)
    if path.endswith(".jpg"):
        image.save(path, quality=92)
    else:
        image.save(path, save_all=pages > 1, append_images=[image] * (pages - 1))


def exiftool(path, *arguments):
    subprocess.run(["exiftool", "-q", "-q", "-m", "-overwrite_original", *arguments, path], check=True)


def packet(description, padding=100):
    return ("<?xpacket begin='\ufeff' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
            "<rdf:RDF " + NAMESPACES + ">" + description + "</rdf:RDF></x:xmpmeta>\n" + " " * padding
            + "<?xpacket end='w'?>").encode("utf-8")


def sized_packet(total):
    """A packet of at least `total` bytes: a title, keywords, the picture's width, then as
    many document ancestors as make it up."""
    head = ("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
            " xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
            "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour at dawn</rdf:li></rdf:Alt></dc:title>"
            "<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>boats</rdf:li></rdf:Bag></dc:subject>"
            "<tiff:ImageWidth>%d</tiff:ImageWidth><photoshop:DocumentAncestors><rdf:Bag>" % WIDTH)
    tail = "</rdf:Bag></photoshop:DocumentAncestors></rdf:Description>"
    items = []
    size = len(packet(head + tail))
    while size < total:
        item = "<rdf:li>xmp.did:%08x-aaaa-4a1b-9c2d-%012x</rdf:li>\n" % (len(items), len(items) * 7919)
        items.append(item)
        size += len(item)
    return packet(head + "".join(items) + tail)


def write_xmp(path, data, as_extended=False):
    """The packet as the file's XMP: whole, or through exiftool's tag copy, which splits a
    JPEG's into a main packet and its extension."""
    sidecar = path + ".xmp"
    with open(sidecar, "wb") as f:
        f.write(data)
    if as_extended:
        exiftool(path, "-tagsfromfile", sidecar, "-xmp:all")
    else:
        exiftool(path, "-XMP<=" + sidecar)
    os.remove(sidecar)


CAMERA = ["-Make=Harbour", "-Model=X1", "-XResolution=300", "-YResolution=300", "-ResolutionUnit=inches",
          "-ExifImageWidth=%d" % WIDTH, "-ExifImageHeight=%d" % HEIGHT, "-SubjectArea=240 160 100 80",
          "-SubjectLocation=240 160", "-FocalPlaneXResolution=2000", "-FocalPlaneYResolution=2000",
          "-FocalPlaneResolutionUnit=inches", "-InteropIndex=R03", "-RelatedImageWidth=%d" % WIDTH,
          "-RelatedImageHeight=%d" % HEIGHT, "-XPTitle=Harbour title", "-XPKeywords=boats;dawn",
          "-XPComment=A comment", "-XPAuthor=A. Pilot", "-IFD0:Rating=4",
          "-XMP-tiff:ImageWidth=%d" % WIDTH, "-XMP-tiff:ImageHeight=%d" % HEIGHT,
          "-XMP-exif:ExifImageWidth=%d" % WIDTH, "-XMP-exif:ExifImageHeight=%d" % HEIGHT,
          "-XMP-tiff:XResolution=300", "-XMP-exif:SubjectArea=240, 160, 100, 80", "-XMP-dc:Title=Harbour",
          "-RegionInfo={AppliedToDimensions={W=%d,H=%d,Unit=pixel},RegionList=[{Area={W=0.2,H=0.3,X=0.5,Y=0.5,"
          "Unit=normalized},Name=Pilot,Type=Face}]}" % (WIDTH, HEIGHT)]
CAMERA_FIELDS = ["IFD0:XResolution", "IFD0:ResolutionUnit", "IFD0:YCbCrPositioning", "ExifIFD:ExifImageWidth",
                 "ExifIFD:ExifImageHeight", "ExifIFD:ComponentsConfiguration", "ExifIFD:SubjectArea",
                 "ExifIFD:SubjectLocation", "ExifIFD:FocalPlaneXResolution", "InteropIFD:InteropIndex",
                 "InteropIFD:RelatedImageWidth", "InteropIFD:RelatedImageHeight", "IFD0:XPTitle", "IFD0:XPKeywords",
                 "IFD0:XPComment", "IFD0:XPAuthor", "IFD0:Rating", "IFD1:ThumbnailLength", "XMP-tiff:ImageWidth",
                 "XMP-tiff:ImageHeight", "XMP-exif:ExifImageWidth", "XMP-exif:ExifImageHeight",
                 "XMP-tiff:XResolution", "XMP-exif:SubjectArea", "XMP-mwg-rs:RegionAppliedToDimensionsW",
                 "XMP-mwg-rs:RegionAppliedToDimensionsH", "XMP-mwg-rs:RegionAreaW", "XMP-dc:Title", "validate"]


def camera_jpeg(path):
    picture(path)
    thumbnail = path + ".thumb.jpg"
    Image.open(path).resize((160, 107)).save(thumbnail)
    exiftool(path, *CAMERA, "-ThumbnailImage<=" + thumbnail)
    os.remove(thumbnail)


def camera_tiff(path):
    picture(path)
    exiftool(path, *CAMERA)


def motion_photo(path):
    """A phone's motion photo: the picture, its video appended, and XMP pointing at the video
    both ways phones write it (the older micro video's offset from the end, the newer
    container's directory of items)."""
    picture(path)
    video = b"\0\0\0\x18ftypmp42" + bytes((i * 31 + 7) & 255 for i in range(300 * 1024))
    write_xmp(path, packet(
        "<rdf:Description rdf:about='' xmlns:GCamera='http://ns.google.com/photos/1.0/camera/'"
        " xmlns:Container='http://ns.google.com/photos/1.0/container/'"
        " xmlns:Item='http://ns.google.com/photos/1.0/container/item/'"
        " xmlns:dc='http://purl.org/dc/elements/1.1/'"
        " GCamera:MicroVideo='1' GCamera:MicroVideoVersion='1' GCamera:MicroVideoOffset='%d'"
        " GCamera:MicroVideoPresentationTimestampUs='500000' GCamera:MotionPhoto='1'>"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Pier</rdf:li></rdf:Alt></dc:title>"
        "<Container:Directory><rdf:Seq>"
        "<rdf:li rdf:parseType='Resource'><Container:Item Item:Mime='image/jpeg' Item:Semantic='Primary'/></rdf:li>"
        "<rdf:li rdf:parseType='Resource'><Container:Item Item:Mime='video/mp4' Item:Semantic='MotionPhoto'"
        " Item:Length='%d'/></rdf:li></rdf:Seq></Container:Directory></rdf:Description>" % (len(video), len(video))))
    with open(path, "ab") as f:
        f.write(video)


MOTION_FIELDS = ["XMP-GCamera:MicroVideo", "XMP-GCamera:MicroVideoOffset", "XMP-GCamera:MotionPhoto",
                 "XMP-Container:ItemLength", "XMP-Container:ItemSemantic", "XMP-dc:Title",
                 "System:FileSize"]


def imagej_stack(path):
    """A stack of three slices as ImageJ saves it: its description names the slices."""
    picture(path + ".tif", pages=3)
    description = "ImageJ=1.53t\nimages=3\nslices=3\nunit=micron\nspacing=1.5\nloop=false\n"
    image = Image.open(path + ".tif")
    frames = []
    for i in range(3):
        image.seek(i)
        frames.append(image.copy())
    frames[0].save(path, save_all=True, append_images=frames[1:], tiffinfo={270: description})
    os.remove(path + ".tif")


IMAGEJ_FIELDS = ["IFD0:ImageDescription", "tifffile"]


def xmp_of_size(kilobytes, is_jpeg):
    def make(path):
        picture(path)
        write_xmp(path, sized_packet(kilobytes * 1024), as_extended=is_jpeg)
    return make


XMP_FIELDS = ["XMP-dc:Title", "XMP-dc:Subject", "XMP-tiff:ImageWidth", "XMP-photoshop:DocumentAncestors",
              "XMP-xmpNote:HasExtendedXMP"]


def tiff_entries(data):
    """The first directory's entries of a classic TIFF: (where, tag, type, count, value)."""
    order = "<" if data[:2] == b"II" else ">"
    at = struct.unpack(order + "I", data[4:8])[0]
    count = struct.unpack(order + "H", data[at:at + 2])[0]
    for i in range(count):
        entry = at + 2 + 12 * i
        tag, kind, number = struct.unpack(order + "HHI", data[entry:entry + 8])
        yield entry, tag, kind, number, order


def iptc_typed(is_big_endian, type_code):
    """IPTC as exiftool writes it into a TIFF (tag 33723 typed LONG), then retyped."""
    def make(path):
        picture(path + ".ii.tif")
        if is_big_endian:
            subprocess.run(["tiffcp", "-B", path + ".ii.tif", path], check=True)
            os.remove(path + ".ii.tif")
        else:
            os.replace(path + ".ii.tif", path)
        exiftool(path, "-IPTC:Caption-Abstract=Boats at dawn, the pier", "-IPTC:By-line=A. Pilot",
                 "-IPTC:Keywords=harbour", "-IPTC:Keywords=boats", "-IPTC:Keywords=dawn")
        with open(path, "rb") as f:
            data = bytearray(f.read())
        for entry, tag, kind, number, order in tiff_entries(data):
            if tag == 33723 and type_code != kind:
                data[entry + 2:entry + 8] = struct.pack(order + "HI", type_code, number * 4)
        with open(path, "wb") as f:
            f.write(data)
    return make


IPTC_FIELDS = ["IPTC:Caption-Abstract", "IPTC:By-line", "IPTC:Keywords", "pillow-iptc"]


def iptc_keywords(path):
    """A caption and 1,300 keywords: more than one APP13 segment holds."""
    picture(path)
    keywords = ["-IPTC:Keywords=harbour-boats-dawn-pier-morning-light-keyword-%04d" % i for i in range(1300)]
    exiftool(path, "-IPTC:Caption-Abstract=Boats at dawn", *keywords)


def resource(identifier, data, name=b""):
    name_field = bytes([len(name)]) + name
    if len(name_field) % 2:
        name_field += b"\0"
    return b"8BIM" + struct.pack(">H", identifier) + name_field + struct.pack(">I", len(data)) + data + (
        b"\0" if len(data) % 2 else b"")


def iptc_after_path(path):
    """IPTC after an 80 KB clipping path, the resources split over two APP13 segments as
    Photoshop splits them, a resource running on from one into the next."""
    picture(path)
    iptc = b"".join(b"\x1c\x02" + bytes([number]) + struct.pack(">H", len(value)) + value for number, value in
                    [(0, b"\0\4"), (120, b"Boats at dawn, the pier"), (80, b"A. Pilot"), (25, b"harbour"),
                     (25, b"boats")])
    resources = resource(0x07D0, bytes((i * 13) & 255 for i in range(80 * 1024)), b"Path 1") + resource(0x0404, iptc)
    header = b"Photoshop 3.0\0"
    room = 65533 - len(header)
    segments = b"".join(b"\xFF\xED" + struct.pack(">H", 2 + len(header) + len(piece)) + header + piece
                        for piece in (resources[at:at + room] for at in range(0, len(resources), room)))
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:2] + segments + data[2:])


CASES = [
    ("camera JPEG", ".jpg", camera_jpeg, CAMERA_FIELDS),
    ("camera TIFF", ".tif", camera_tiff, CAMERA_FIELDS),
    ("motion photo", ".jpg", motion_photo, MOTION_FIELDS),
    ("ImageJ stack", ".tif", imagej_stack, IMAGEJ_FIELDS),
    ("XMP 1 KB TIFF", ".tif", xmp_of_size(1, False), XMP_FIELDS),
    ("XMP 64 KB TIFF", ".tif", xmp_of_size(63, False), XMP_FIELDS),
    ("XMP 66 KB TIFF", ".tif", xmp_of_size(66, False), XMP_FIELDS),
    ("XMP 5 MB TIFF", ".tif", xmp_of_size(5 * 1024, False), XMP_FIELDS),
    ("XMP 1 KB JPEG", ".jpg", xmp_of_size(1, True), XMP_FIELDS),
    ("XMP 66 KB JPEG, extended", ".jpg", xmp_of_size(66, True), XMP_FIELDS),
    ("XMP 5 MB JPEG, extended", ".jpg", xmp_of_size(5 * 1024, True), XMP_FIELDS),
    ("IPTC LONG II TIFF", ".tif", iptc_typed(False, 4), IPTC_FIELDS),
    ("IPTC LONG MM TIFF", ".tif", iptc_typed(True, 4), IPTC_FIELDS),
    ("IPTC UNDEFINED MM TIFF", ".tif", iptc_typed(True, 7), IPTC_FIELDS),
    ("IPTC BYTE MM TIFF", ".tif", iptc_typed(True, 1), IPTC_FIELDS),
    ("IPTC 1,300 keywords JPEG", ".jpg", iptc_keywords, IPTC_FIELDS),
    ("IPTC after a clipping path JPEG", ".jpg", iptc_after_path, IPTC_FIELDS),
]


def shown(value):
    if isinstance(value, list):
        return "%d items" % len(value) if len(value) > 2 else ", ".join(str(v) for v in value)
    text = str(value).replace("\n", "\\n").replace("|", "/")
    return text if len(text) <= 40 else text[:37] + "..."


def fields_of(path, names):
    result = subprocess.run(["exiftool", "-j", "-G1", "-a", "-n", "-struct", "-m", path], capture_output=True,
                            text=True)
    tags = {}
    try:
        tags = json.loads(result.stdout)[0]
    except (ValueError, IndexError):
        pass
    if "XMP-mwg-rs:RegionInfo" in tags:
        info = tags["XMP-mwg-rs:RegionInfo"]
        dims = info.get("AppliedToDimensions", {})
        tags["XMP-mwg-rs:RegionAppliedToDimensionsW"] = dims.get("W")
        tags["XMP-mwg-rs:RegionAppliedToDimensionsH"] = dims.get("H")
        tags["XMP-mwg-rs:RegionAreaW"] = (info.get("RegionList") or [{}])[0].get("Area", {}).get("W")
    if "XMP-Container:Directory" in tags:
        items = tags["XMP-Container:Directory"]
        tags["XMP-Container:ItemLength"] = [i.get("Item", {}).get("Length") for i in items]
        tags["XMP-Container:ItemSemantic"] = [i.get("Item", {}).get("Semantic") for i in items]
    values = {}
    for name in names:
        if name == "validate":
            check = subprocess.run(["exiftool", "-validate", "-warning", "-a", "-s3", path], capture_output=True,
                                   text=True)
            warnings = [line for line in check.stdout.splitlines() if line.strip() and "Validate" not in line]
            values[name] = "; ".join(sorted(set(warnings))) or "ok"
        elif name == "tifffile":
            values[name] = read_by_tifffile(path)
        elif name == "pillow-iptc":
            values[name] = iptc_by_pillow(path)
        else:
            value = tags.get(name)
            values[name] = "-" if value is None else shown(value)
    return values


def read_by_tifffile(path):
    if not path.endswith(".tif"):
        return "-"
    try:
        import tifffile
        with tifffile.TiffFile(path) as tiff:
            shape = tiff.series[0].shape
            return "shape %s%s" % ("x".join(map(str, shape)), ", ImageJ" if tiff.is_imagej else "")
    except Exception as error:  # what tifffile says of the file is the finding
        return "fails: " + str(error)[:60]


def iptc_by_pillow(path):
    from PIL import IptcImagePlugin
    try:
        info = IptcImagePlugin.getiptcinfo(Image.open(path))
        return "-" if not info else "%d datasets" % len(info)
    except Exception as error:
        return "fails: " + str(error)[:40]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    folder, probe = sys.argv[1], sys.argv[2]
    wanted = set(sys.argv[3:])
    os.makedirs(folder, exist_ok=True)
    for name, suffix, make, names in CASES:
        if wanted and name not in wanted:
            continue
        stem = os.path.join(folder, name.replace(" ", "_").replace(",", ""))
        original = stem + suffix
        make(original)
        source = fields_of(original, names)
        columns = [("original", source)]
        over = stem + ".over" + suffix
        shutil.copyfile(original, over)
        runs = [("Save over, x1.5", over, [windows_path(over)])]
        for label, format_code, extension in (("as JPEG, stretched", FORMAT_JPEG, ".jpg"),
                                              ("as TIFF, stretched", FORMAT_TIFF, ".tif")):
            saved = stem + ".as" + extension
            runs.append((label, saved, [windows_path(original), str(format_code), windows_path(saved), "150", "100"]))
        for label, saved, arguments in runs:
            done = subprocess.run(["wine", probe, *arguments], capture_output=True, text=True)
            columns.append((label, fields_of(saved, names) if done.returncode == 0 else
                            {n: "save failed: " + done.stdout.strip() for n in names}))
        print("\n### %s\n" % name)
        print("| field | " + " | ".join(label for label, _ in columns) + " |")
        print("|---" * (len(columns) + 1) + "|")
        for field in names:
            print("| %s | %s |" % (field, " | ".join(values[field] for _, values in columns)))


if __name__ == "__main__":
    main()
