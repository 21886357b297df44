#!/usr/bin/python3
"""Rotations computed by scipy for the 3D sign geometry tests.

Reads lines from IN and writes one line per input line to OUT:
  R ax ay az angle x y z         -> the point rotated about the axis by angle degrees
  C a1 (x y z angle) a2 (x y z angle) -> the second rotation after the first, applied to (1, 2, 3)
  B cx cy cz w h d ax ay az angle -> lower and upper corner of the box element's eight rotated corners
"""
import sys

import numpy as np
from scipy.spatial.transform import Rotation


def rotation(ax, ay, az, angle):
    axis = np.array([ax, ay, az], dtype=np.float64)
    return Rotation.from_rotvec(axis / np.linalg.norm(axis) * np.deg2rad(angle))


def main():
    out = []
    for line in open(sys.argv[1]):
        f = line.split()
        v = [float(x) for x in f[1:]]
        if f[0] == "R":
            p = rotation(*v[0:4]).apply(np.array(v[4:7]))
            out.append("%.17g %.17g %.17g" % tuple(p))
        elif f[0] == "C":
            r = rotation(*v[4:8]) * rotation(*v[0:4])
            p = r.apply(np.array([1.0, 2.0, 3.0]))
            out.append("%.17g %.17g %.17g" % tuple(p))
        else:
            c, size = np.array(v[0:3]), v[3:6]
            lower = c
            upper = c + np.array([size[0], size[1], -size[2]])
            lo, hi = np.minimum(lower, upper), np.maximum(lower, upper)
            corners = np.array([[x, y, z] for x in (lo[0], hi[0]) for y in (lo[1], hi[1]) for z in (lo[2], hi[2])])
            turned = rotation(*v[6:10]).apply(corners)
            out.append(" ".join("%.17g" % x for x in list(turned.min(axis=0)) + list(turned.max(axis=0))))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
