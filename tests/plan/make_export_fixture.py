"""Writes other_program_export.xml: a LandXML file as another design program
exports a centreline, in international feet, its elements (Line, Spiral,
Curve) worked out by the independent reference (plan_reference.py) from the
design below, coordinates to four decimals as such programs round them.

The design, in metres (X north, Y east), start station 1000:
  QD  3456000     512000
  JD1 3456800     512300   R 600, Ls1 120, Ls2 120 (right)
  JD2 3457300     513300   R 450, Ls1 100, Ls2 80  (left)
  JD3 3458200     513500   R 1000, no spirals      (right)
  ZD  3458500     514400
Usage: make_export_fixture.py > other_program_export.xml
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plan_reference as ref  # noqa: E402

mp = ref.mp
FOOT = mp.mpf("0.3048")
DESIGN = [("QD", 3456000, 512000, 0, 0, 0), ("JD1", 3456800, 512300, 600, 120, 120),
          ("JD2", 3457300, 513300, 450, 100, 80), ("JD3", 3458200, 513500, 1000, 0, 0),
          ("ZD", 3458500, 514400, 0, 0, 0)]
START = 1000


def ft(v, places=4):
    """Metres in feet, to `places` decimals."""
    q = int(mp.nint(mp.mpf(v) / FOOT * 10**places))
    digits = str(abs(q)).rjust(places + 1, "0")
    return ("-" if q < 0 else "") + digits[:-places] + "." + digits[-places:]


def point(tag, x, y):
    return f"<{tag}>{ft(x)} {ft(y)}</{tag}>"


def main():
    route = ref.Route([(n, mp.mpf(x), mp.mpf(y), mp.mpf(r), mp.mpf(a), mp.mpf(b)) for n, x, y, r, a, b in DESIGN], START)
    out = []
    w = out.append
    w('<?xml version="1.0" encoding="UTF-8"?>')
    w('<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2" date="2024-05-06" time="10:20:30">')
    w('  <Units><Imperial areaUnit="squareFoot" linearUnit="foot" volumeUnit="cubicYard" temperatureUnit="fahrenheit" pressureUnit="inHG" angularUnit="decimal degrees" directionUnit="decimal degrees"/></Units>')
    w('  <Project name="Route 7"/>')
    w('  <Application name="Another Design Program" version="12.0"/>')
    w('  <Alignments name="Alignments">')
    w(f'    <Alignment name="CL-1" length="{ft(route.end - route.start)}" staStart="{ft(START)}" desc="Centerline">')
    w('      <CoordGeom>')
    s = route.start
    for k in range(1, len(DESIGN) - 1):
        c = route.curves[k]
        rot = "cw" if route.turn[k] > 0 else "ccw"
        zh = route.zh[k]
        p0 = route.at(s)
        p1 = route.at(zh)
        w(f'        <Line staStart="{ft(s)}" length="{ft(zh - s)}">{point("Start", p0[0], p0[1])}{point("End", p1[0], p1[1])}</Line>')
        t = zh
        if c.ls1 > 0:
            a, b = route.at(t), route.at(t + c.ls1)
            pi_x, pi_y = intersect(a, b)
            w(f'        <Spiral staStart="{ft(t)}" length="{ft(c.ls1)}" radiusStart="INF" radiusEnd="{ft(c.R)}" rot="{rot}" spiType="clothoid">'
              f'{point("Start", a[0], a[1])}{point("PI", pi_x, pi_y)}{point("End", b[0], b[1])}</Spiral>')
            t += c.ls1
        a, b = route.at(t), route.at(t + c.ly)
        side = route.turn[k]
        cx = a[0] - side * c.R * mp.sin(a[2])
        cy = a[1] + side * c.R * mp.cos(a[2])
        w(f'        <Curve staStart="{ft(t)}" length="{ft(c.ly)}" radius="{ft(c.R)}" rot="{rot}" crvType="arc">'
          f'{point("Start", a[0], a[1])}{point("Center", cx, cy)}{point("End", b[0], b[1])}</Curve>')
        t += c.ly
        if c.ls2 > 0:
            a, b = route.at(t), route.at(t + c.ls2)
            pi_x, pi_y = intersect(a, b)
            w(f'        <Spiral staStart="{ft(t)}" length="{ft(c.ls2)}" radiusStart="{ft(c.R)}" radiusEnd="INF" rot="{rot}" spiType="clothoid">'
              f'{point("Start", a[0], a[1])}{point("PI", pi_x, pi_y)}{point("End", b[0], b[1])}</Spiral>')
            t += c.ls2
        s = t
    p0, p1 = route.at(s), route.at(route.end)
    w(f'        <Line staStart="{ft(s)}" length="{ft(route.end - s)}">{point("Start", p0[0], p0[1])}{point("End", p1[0], p1[1])}</Line>')
    w('      </CoordGeom>')
    w('      <Profile name="CL-1">')
    w('        <ProfAlign name="FG">')
    w(f'          <PVI>{ft(START)} {ft(100)}</PVI>')
    w(f'          <PVI>{ft(route.end)} {ft(110)}</PVI>')
    w('        </ProfAlign>')
    w('      </Profile>')
    w('    </Alignment>')
    w('  </Alignments>')
    w('</LandXML>')
    print("\n".join(out))


def intersect(a, b):
    ux, uy = mp.cos(a[2]), mp.sin(a[2])
    vx, vy = mp.cos(b[2]), mp.sin(b[2])
    dx, dy = b[0] - a[0], b[1] - a[1]
    along = (dx * vy - dy * vx) / (ux * vy - uy * vx)
    return a[0] + along * ux, a[1] + along * uy


if __name__ == "__main__":
    main()
