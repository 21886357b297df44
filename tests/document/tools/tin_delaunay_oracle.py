"""Writes a surface model's points, their Delaunay triangles and heights at
interior points interpolated on those triangles, for the surface-model C
host to judge itself by:

    tin_delaunay_oracle.py <output>

Output lines: "n m k area", n points "x y h", m triangles "a b c" (point
numbers from 0), k queries "x y h", with area the convex hull's area.
Exits 3 when NumPy or SciPy is missing."""
import sys

try:
    import numpy as np
    from scipy.interpolate import LinearNDInterpolator
    from scipy.spatial import ConvexHull, Delaunay
except ImportError:
    sys.exit(3)

rng = np.random.default_rng(75218)
n = 400
pts = np.column_stack([rng.uniform(6000000, 6002000, n), rng.uniform(300000, 301500, n)])
h = 150 + 60 * np.sin((pts[:, 0] - 6000000) / 310) * np.cos((pts[:, 1] - 300000) / 270) + rng.uniform(-2, 2, n)
tri = Delaunay(pts)
q = np.column_stack([rng.uniform(6000000, 6002000, 20000), rng.uniform(300000, 301500, 20000)])
q = q[tri.find_simplex(q) >= 0][:5000]
hq = LinearNDInterpolator(tri, h)(q)
with open(sys.argv[1], "w") as f:
    f.write("%d %d %d %.17g\n" % (n, len(tri.simplices), len(q), ConvexHull(pts).volume))
    for p, z in zip(pts, h):
        f.write("%.17g %.17g %.17g\n" % (p[0], p[1], z))
    for s in tri.simplices:
        f.write("%d %d %d\n" % tuple(s))
    for p, z in zip(q, hq):
        f.write("%.17g %.17g %.17g\n" % (p[0], p[1], z))
