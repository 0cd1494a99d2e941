#!/usr/bin/python3
# Reads a PCX file with Pillow, an independent reader, and writes its
# pixels (row after row) and its 768-byte palette to the output file.
import sys
from PIL import Image

source, output = sys.argv[1], sys.argv[2]
with Image.open(source) as picture:
    picture.load()
    if picture.mode != "P":
        sys.exit("not a palette picture: " + picture.mode)
    palette = bytes(picture.getpalette()[:768]).ljust(768, b"\0")
    with open(output, "wb") as out:
        out.write(picture.tobytes())
        out.write(palette)
