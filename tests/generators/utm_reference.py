#!/usr/bin/env python3
"""Reference UTM coordinates for tests/model/GeoLocationTest.cpp.

An independent formulation of the transverse Mercator projection: Krueger's series in the
third flattening n, to sixth order, on the WGS84 ellipsoid (a = 6378137 m,
f = 1/298.257223563), with the UTM scale factor 0.9996, false easting 500000 m and false
northing 10000000 m south of the equator. Its error is well below a millimetre inside a
zone, so it checks the viewer's series formulas. Prints one table row per case:
{latitude, longitude, zone, easting, northing}.
"""
import math

A = 6378137.0
F = 1 / 298.257223563
K0 = 0.9996
N = F / (2 - F)
# Rectifying radius and the series coefficients alpha (forward).
A_RECT = A / (1 + N) * (1 + N**2 / 4 + N**4 / 64 + N**6 / 256)
ALPHA = [
    N / 2 - 2 * N**2 / 3 + 5 * N**3 / 16 + 41 * N**4 / 180 - 127 * N**5 / 288 + 7891 * N**6 / 37800,
    13 * N**2 / 48 - 3 * N**3 / 5 + 557 * N**4 / 1440 + 281 * N**5 / 630 - 1983433 * N**6 / 1935360,
    61 * N**3 / 240 - 103 * N**4 / 140 + 15061 * N**5 / 26880 + 167603 * N**6 / 181440,
    49561 * N**4 / 161280 - 179 * N**5 / 168 + 6601661 * N**6 / 7257600,
    34729 * N**5 / 80640 - 3418889 * N**6 / 1995840,
    212378941 * N**6 / 319334400,
]
E = math.sqrt(F * (2 - F))


def utm_zone(lat, lon):
    zone = int((lon + 180) // 6) + 1
    if 56 <= lat < 64 and 3 <= lon < 12:
        zone = 32
    if 72 <= lat < 84:
        for lo, hi, z in ((0, 9, 31), (9, 21, 33), (21, 33, 35), (33, 42, 37)):
            if lo <= lon < hi:
                zone = z
    return zone


def forward(lat, lon, zone):
    phi = math.radians(lat)
    lam = math.radians(lon - (zone * 6 - 183))
    # Conformal latitude through tau' (Karney 2011, eqs. 7-9).
    tau = math.tan(phi)
    sigma = math.sinh(E * math.atanh(E * tau / math.sqrt(1 + tau * tau)))
    tau_c = tau * math.sqrt(1 + sigma * sigma) - sigma * math.sqrt(1 + tau * tau)
    xi_p = math.atan2(tau_c, math.cos(lam))
    eta_p = math.asinh(math.sin(lam) / math.sqrt(tau_c * tau_c + math.cos(lam) ** 2))
    xi, eta = xi_p, eta_p
    for j, alpha in enumerate(ALPHA, start=1):
        xi += alpha * math.sin(2 * j * xi_p) * math.cosh(2 * j * eta_p)
        eta += alpha * math.cos(2 * j * xi_p) * math.sinh(2 * j * eta_p)
    easting = K0 * A_RECT * eta + 500000.0
    northing = K0 * A_RECT * xi + (10000000.0 if lat < 0 else 0.0)
    return easting, northing


CASES = [
    (0.0, 9.0), (0.5, 7.2), (47.37, 8.54), (60.0, 5.0), (75.0, 10.0), (51.48, -0.01),
    (40.7128, -74.006), (-33.8688, 151.2093), (-23.5505, -46.6333), (35.6762, 139.6503),
    (64.1466, -21.9426), (-54.8019, -68.303), (83.5, 30.0), (-79.5, 0.5), (10.0, -177.0),
    (20.0, 179.9), (45.0, 2.999), (-0.5, 36.5), (30.0, 70.0), (-45.0, 170.5),
]

for lat, lon in CASES:
    zone = utm_zone(lat, lon)
    easting, northing = forward(lat, lon, zone)
    print("    {%.4f, %.4f, %d, %.4f, %.4f}," % (lat, lon, zone, easting, northing))
