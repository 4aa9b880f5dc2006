"""An independent reference for a route in plan laid out by intersection
points (交点法), in mpmath at 30 significant digits.

Each curve is built in its own frame from its curvature alone: the direction
turns by t²/(2R·Ls1) along the first spiral, by (t − Ls1)/R along the arc and
ends as α − (L − t)²/(2R·Ls2) along the second spiral, and the position is the
integral of (cos, sin) of the direction (mpmath quadrature; the first spiral
also checked against mpmath's Fresnel integrals). The tangent lengths are
where the tangents at the curve's two ends meet, E the distance from that
point to the circle: nothing of the p, q, β0 formulas the program uses.

Conventions: X north, Y east, azimuths clockwise from north; a curve turning
right turns clockwise. Stations: QD has the start station; the straight
between two curves is the leg less T2 and T1 (none where they overlap by
rounding); ZH = JD − T1, HY = ZH + Ls1, YH = HY + Ly, HZ = YH + Ls2,
QZ = ZH + L/2.
"""
import csv

import mpmath as mp

mp.mp.dps = 30


def read_plan(path):
    """The points of a plan CSV: (name, x, y, R, Ls1, Ls2), Ls2 defaulting to Ls1."""
    points = []
    with open(path, encoding="utf-8-sig") as f:
        rows = [r for r in csv.reader(f) if any(c.strip() for c in r)]
    for r in rows[1:]:
        r = [c.strip() for c in r] + [""] * 6
        ls1 = mp.mpf(r[4]) if r[4] else mp.mpf(0)
        points.append((r[0], mp.mpf(r[1]), mp.mpf(r[2]), mp.mpf(r[3]) if r[3] else mp.mpf(0), ls1,
                       mp.mpf(r[5]) if r[5] else ls1))
    return points


def azimuth(dx, dy):
    a = mp.atan2(dy, dx)
    return a + 2 * mp.pi if a < 0 else a


class Curve:
    """A curve of radius R with spirals Ls1, Ls2 turning through alpha, in its
    own frame: the start at the origin heading along +x, turning towards +y."""

    def __init__(self, R, ls1, ls2, alpha):
        self.R, self.ls1, self.ls2, self.alpha = R, ls1, ls2, alpha
        self.ly = R * alpha - ls1 / 2 - ls2 / 2
        assert self.ly > -mp.mpf("1e-3") / R * R, "spirals do not fit"
        self.ly = max(self.ly, mp.mpf(0))
        self.L = ls1 + self.ly + ls2
        self.breaks = [mp.mpf(0), ls1, ls1 + self.ly, self.L]
        self._at_breaks = [(mp.mpf(0), mp.mpf(0))]
        for k in range(1, 4):
            self._at_breaks.append(self._integrate(self.breaks[k - 1], self.breaks[k], self._at_breaks[-1]))
        if ls1 > 0:
            # The first spiral by the Fresnel integrals: x + iy = A√π (C(u) + i S(u)), u = l / (A√π).
            scale = mp.sqrt(R * ls1 * mp.pi)
            fx = scale * mp.fresnelc(ls1 / scale)
            fy = scale * mp.fresnels(ls1 / scale)
            hx, hy = self._at_breaks[1]
            assert abs(fx - hx) < mp.mpf("1e-18") and abs(fy - hy) < mp.mpf("1e-18"), (fx - hx, fy - hy)
        ex, ey = self._at_breaks[3]
        # The tangents at the ends: y = 0, and through the end at angle alpha.
        self.T2 = ey / mp.sin(alpha)
        self.T1 = ex - self.T2 * mp.cos(alpha)
        beta1 = self.direction(ls1)
        hx, hy = self._at_breaks[1]
        cx, cy = hx - R * mp.sin(beta1), hy + R * mp.cos(beta1)
        self.E = mp.hypot(cx - self.T1, cy) - R

    def direction(self, t):
        R, ls1, ls2 = self.R, self.ls1, self.ls2
        if t <= ls1 and ls1 > 0:
            return t * t / (2 * R * ls1)
        if t <= ls1 + self.ly or ls2 == 0:
            return ls1 / (2 * R) + (t - ls1) / R
        m = self.L - t
        return self.alpha - m * m / (2 * R * ls2)

    def curvature(self, t):
        R, ls1, ls2 = self.R, self.ls1, self.ls2
        if t < ls1:
            return t / (R * ls1)
        if t < ls1 + self.ly or ls2 == 0:
            return 1 / R
        return (self.L - t) / (R * ls2)

    def _integrate(self, a, b, start):
        if b <= a:
            return start
        x = mp.quad(lambda t: mp.cos(self.direction(t)), [a, b])
        y = mp.quad(lambda t: mp.sin(self.direction(t)), [a, b])
        return start[0] + x, start[1] + y

    def position(self, t):
        k = max(i for i in range(3) if self.breaks[i] <= t)
        return self._integrate(self.breaks[k], t, self._at_breaks[k])


class Route:
    def __init__(self, points, start=0):
        self.points = points
        n = len(points)
        self.legs = []
        for k in range(n - 1):
            dx = points[k + 1][1] - points[k][1]
            dy = points[k + 1][2] - points[k][2]
            self.legs.append((mp.hypot(dx, dy), azimuth(dx, dy)))
        self.curves = [None] * n
        self.turn = [0] * n
        self.alpha = [mp.mpf(0)] * n
        for k in range(1, n - 1):
            d = self.legs[k][1] - self.legs[k - 1][1]
            d = (d + mp.pi) % (2 * mp.pi) - mp.pi
            self.alpha[k] = abs(d)
            self.turn[k] = 1 if d > 0 else -1
            name, x, y, R, ls1, ls2 = points[k]
            if R > 0:
                self.curves[k] = Curve(R, ls1, ls2, abs(d))
        T1 = [c.T1 if c else mp.mpf(0) for c in self.curves]
        T2 = [c.T2 if c else mp.mpf(0) for c in self.curves]
        L = [c.L if c else mp.mpf(0) for c in self.curves]
        self.station = [mp.mpf(start)] * n
        self.zh = [mp.mpf(start)] * n
        self.hz = [mp.mpf(start)] * n
        self.straight = []
        for k in range(1, n):
            straight = max(self.legs[k - 1][0] - T2[k - 1] - T1[k], mp.mpf(0))
            self.straight.append(straight)
            self.zh[k] = self.hz[k - 1] + straight
            self.station[k] = self.zh[k] + T1[k]
            self.hz[k] = self.zh[k] + L[k]
        self.start = mp.mpf(start)
        self.end = self.station[-1]

    def main_points(self, k):
        """(name, station) of curve k's main points."""
        c = self.curves[k]
        zh = self.zh[k]
        out = [("ZH" if c.ls1 > 0 else "ZY", zh)]
        if c.ls1 > 0:
            out.append(("HY", zh + c.ls1))
        out.append(("QZ", zh + c.L / 2))
        if c.ls2 > 0:
            out.append(("YH", zh + c.ls1 + c.ly))
        out.append(("HZ" if c.ls2 > 0 else "YZ", zh + c.L))
        return out

    def at(self, s):
        """x, y, azimuth, curvature at station s."""
        for k in range(1, len(self.points) - 1):
            c = self.curves[k]
            if c and self.zh[k] <= s <= self.hz[k]:
                name, jx, jy, *_ = self.points[k]
                az = self.legs[k - 1][1]
                ux, uy = mp.cos(az), mp.sin(az)
                side = self.turn[k]
                nx, ny = -side * uy, side * ux
                zx, zy = jx - c.T1 * ux, jy - c.T1 * uy
                t = s - self.zh[k]
                lx, ly = c.position(t)
                a = (az + side * c.direction(t)) % (2 * mp.pi)
                return zx + lx * ux + ly * nx, zy + lx * uy + ly * ny, a, side * c.curvature(t)
        # On a straight: measured from the point it leads to.
        k = next(i for i in range(1, len(self.points)) if s <= self.zh[i] or i == len(self.points) - 1)
        length, az = self.legs[k - 1]
        name, jx, jy, *_ = self.points[k]
        along = s - self.station[k]
        return jx + along * mp.cos(az), jy + along * mp.sin(az), az, mp.mpf(0)
