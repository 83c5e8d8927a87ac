#!/usr/bin/env python3
"""Makes the JPEG files whose orientation a save must set right, one a case, in the folder
given: a 48 x 32 picture stored with its top-left 16 x 16 block red and the rest blue (so that
a turn shows), with EXIF and XMP segments after its start marker. Each file is then saved over
itself by tests/imaging/probe/resave_probe.cpp and read by exiftool -a -G1 -Orientation.
Usage: saved_orientation_cases.py <folder>   (needs ImageMagick's convert for the picture)"""
import hashlib
import os
import struct
import subprocess
import sys

NAMESPACES = ("xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
              "xmlns:tiff='http://ns.adobe.com/tiff/1.0/'")
XMP_HEADER = b"http://ns.adobe.com/xap/1.0/\0"
EXTENSION_HEADER = b"http://ns.adobe.com/xmp/extension/\0"


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def directory(entries, next_at=0):
    """An IFD, little-endian: (tag, type, count, value) entries, then the next one's offset."""
    out = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    return out + struct.pack("<I", next_at)


def exif(entries, next_at=0, after=b""):
    return segment(0xE1, b"Exif\0\0" + b"II*\0" + struct.pack("<I", 8) + directory(entries, next_at) + after)


def exif_orientation(value):
    return exif([(0x0112, 3, 1, value)])


def exif_count_into_thumbnail():
    """IFD0 of one entry (Make) whose count says 65535, linking a thumbnail whose bytes hold,
    where the lying count's entries would fall, an Orientation of 3."""
    thumbnail_ifd_at = 8 + 2 + 12 + 4
    thumbnail_at = thumbnail_ifd_at + 2 + 24 + 4
    thumbnail = b"\xFF\xD8"
    while (thumbnail_at + len(thumbnail) - 10) % 12 != 0:
        thumbnail += b"\0"
    thumbnail += struct.pack("<HHIHH", 0x0112, 3, 1, 3, 0) + b"\xFF\xD9"
    after = directory([(0x0201, 4, 1, thumbnail_at), (0x0202, 4, 1, len(thumbnail))]) + thumbnail
    body = b"II*\0" + struct.pack("<I", 8) + directory([(0x010F, 2, 4, 0x006D6143)], thumbnail_ifd_at) + after
    body = body[:8] + struct.pack("<H", 65535) + body[10:]
    return segment(0xE1, b"Exif\0\0" + body)


def packet(description):
    text = ("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
            " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n" + description +
            "\n </rdf:RDF>\n</x:xmpmeta>\n" + " " * 100 + "<?xpacket end='w'?>")
    return text.encode("utf-8")


def xmp(description):
    return segment(0xE1, XMP_HEADER + packet(description))


def described(inside):
    return "  <rdf:Description rdf:about='' " + NAMESPACES + inside


def extended_xmp(extended):
    """A main packet naming an extension that holds `extended`, in one piece."""
    extension = ("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                 + extended + "</rdf:RDF></x:xmpmeta>").encode("utf-8")
    digest = hashlib.md5(extension).hexdigest().upper()
    main = xmp("  <rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' "
               "xmpNote:HasExtendedXMP='" + digest + "'/>")
    piece = EXTENSION_HEADER + digest.encode("ascii") + struct.pack(">II", len(extension), 0) + extension
    return main + segment(0xE1, piece)


CASES = [
    ("xmp-only-6", xmp(described(" tiff:Orientation='6'/>"))),
    ("exif6-xmp-spaces", exif_orientation(6) + xmp(described(" tiff:Orientation=' 6 '/>"))),
    ("exif6-xmp-own-line", exif_orientation(6) + xmp(described(
        ">\n   <tiff:Orientation>\n    6\n   </tiff:Orientation>\n  </rdf:Description>"))),
    ("exif6-xmp-other-prefix", exif_orientation(6) + xmp(
        "  <rdf:Description rdf:about='' xmlns:t='http://ns.adobe.com/tiff/1.0/' t:Orientation='6'/>")),
    ("exif6-xmp-parsetype-resource", exif_orientation(6) + xmp(described(
        "><tiff:Orientation rdf:parseType='Resource'><rdf:value>6</rdf:value></tiff:Orientation></rdf:Description>"))),
    ("exif6-xmp-parsetype-literal", exif_orientation(6) + xmp(described(
        "><tiff:Orientation rdf:parseType='Literal'>6</tiff:Orientation></rdf:Description>"))),
    ("exif6-extended-xmp-6", exif_orientation(6) + extended_xmp(
        "<rdf:Description rdf:about='' " + NAMESPACES + " tiff:Orientation='6'/>")),
    ("extended-xmp-only-6", extended_xmp("<rdf:Description rdf:about='' " + NAMESPACES + " tiff:Orientation='6'/>")),
    ("ifd0-count-65535-into-thumbnail", exif_count_into_thumbnail()),
]


def main():
    folder = sys.argv[1]
    stored = os.path.join(folder, "stored.jpg")
    subprocess.run(["convert", "-size", "48x32", "xc:#1E1EDC", "-fill", "#DC1E1E", "-draw", "rectangle 0,0 15,15",
                    "-strip", "-quality", "95", stored], check=True)
    with open(stored, "rb") as f:
        picture = f.read()
    os.remove(stored)
    for name, segments in CASES:
        with open(os.path.join(folder, name + ".jpg"), "wb") as f:
            f.write(picture[:2] + segments + picture[2:])


if __name__ == "__main__":
    main()
