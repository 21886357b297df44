#!/usr/bin/env python3
"""What gdalinfo -json says of a raster, one fact a line, for the tests:

  size W H / bands N / type T / block W H / geotransform g0 ... g5
  compression C / interleave I / nbits N / colors N / color i r g b a

usage: tif_info.py <file>
"""
import json
import subprocess
import sys

info = json.loads(subprocess.run(["gdalinfo", "-json", sys.argv[1]], check=True,
                                 capture_output=True, text=True).stdout)
out = []
out.append("size %d %d" % tuple(info["size"]))
bands = info.get("bands", [])
out.append("bands %d" % len(bands))
if bands:
    first = bands[0]
    out.append("type " + first["type"])
    out.append("block %d %d" % tuple(first["block"]))
    nbits = first.get("metadata", {}).get("IMAGE_STRUCTURE", {}).get("NBITS")
    if nbits:
        out.append("nbits " + nbits)
    table = first.get("colorTable")
    if table:
        out.append("colors %d" % table["count"])
        for i, entry in enumerate(table["entries"]):
            out.append("color %d %d %d %d %d" % (i, *entry))
if "geoTransform" in info:
    out.append("geotransform " + " ".join("%.17g" % v for v in info["geoTransform"]))
structure = info.get("metadata", {}).get("IMAGE_STRUCTURE", {})
if "COMPRESSION" in structure:
    out.append("compression " + structure["COMPRESSION"])
if "INTERLEAVE" in structure:
    out.append("interleave " + structure["INTERLEAVE"])
print("\n".join(out))
