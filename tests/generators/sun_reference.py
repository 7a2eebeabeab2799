#!/usr/bin/env python3
"""Reference sun positions, sunrises and sunsets for tests/scenes/SunPositionTest.cpp.

Uses the equations of NOAA's solar calculator (Meeus' low-precision solar coordinates
with the equation of time), standard library only. Altitudes are geometric (no
refraction); sunrise and sunset are the moments the sun's centre reaches zenith 90
degrees, iterated until the declination and equation of time belong to the event's own
moment. Places cover both hemispheres, east and west; dates every season.

Run: python3 tests/generators/sun_reference.py > tests/fixtures/scenes/sun_reference.txt
"""
import calendar
import math

PLACES = [
    # name, longitude (east positive), latitude (north positive), zone hours
    ("London", -0.13, 51.5, 0),
    ("Oslo", 10.75, 59.9, 1),
    ("Quito", -78.5, -0.2, -5),
    ("NewYork", -74.0, 40.7, -5),
    ("Seattle", -122.3, 47.6, -8),
    ("Tokyo", 139.7, 35.7, 9),
    ("Singapore", 103.8, 1.35, 8),
    ("CapeTown", 18.4, -33.9, 2),
    ("Sydney", 151.2, -33.9, 10),
    ("BuenosAires", -58.4, -34.6, -3),
    ("Ushuaia", -68.3, -54.8, -3),
    ("Honolulu", -157.9, 21.3, -10),
    ("Auckland", 174.8, -36.8, 12),
]
DATES = [(2020, 3, 20), (2021, 6, 21), (2022, 9, 23), (2023, 12, 21), (2024, 2, 5),
         (2019, 11, 10), (1990, 7, 15), (2030, 4, 30)]
HOURS = range(0, 24, 3)


def julian_century(unix):
    jd = unix / 86400.0 + 2440587.5
    return (jd - 2451545.0) / 36525.0


def sun_terms(unix):
    """Declination (radians) and equation of time (minutes)."""
    t = julian_century(unix)
    l0 = (280.46646 + t * (36000.76983 + t * 0.0003032)) % 360.0
    m = 357.52911 + t * (35999.05029 - 0.0001537 * t)
    e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t)
    mr = math.radians(m)
    c = (math.sin(mr) * (1.914602 - t * (0.004817 + 0.000014 * t))
         + math.sin(2 * mr) * (0.019993 - 0.000101 * t) + math.sin(3 * mr) * 0.000289)
    omega = math.radians(125.04 - 1934.136 * t)
    apparent = math.radians(l0 + c - 0.00569 - 0.00478 * math.sin(omega))
    mean_obliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0
    obliquity = math.radians(mean_obliquity + 0.00256 * math.cos(omega))
    declination = math.asin(math.sin(obliquity) * math.sin(apparent))
    y = math.tan(obliquity / 2.0) ** 2
    l0r = math.radians(l0)
    eot = 4.0 * math.degrees(
        y * math.sin(2 * l0r) - 2 * e * math.sin(mr) + 4 * e * y * math.sin(mr) * math.cos(2 * l0r)
        - 0.5 * y * y * math.sin(4 * l0r) - 1.25 * e * e * math.sin(2 * mr))
    return declination, eot


def position(lon, lat, unix):
    """Geometric altitude and azimuth (clockwise from north) in degrees."""
    declination, eot = sun_terms(unix)
    minutes = (unix % 86400) / 60.0
    solar = (minutes + eot + 4.0 * lon) % 1440.0
    hour_angle = solar / 4.0 + 180.0 if solar / 4.0 < 0 else solar / 4.0 - 180.0
    latr = math.radians(lat)
    ha = math.radians(hour_angle)
    cos_zenith = (math.sin(latr) * math.sin(declination)
                  + math.cos(latr) * math.cos(declination) * math.cos(ha))
    zenith = math.acos(max(-1.0, min(1.0, cos_zenith)))
    denominator = math.cos(latr) * math.sin(zenith)
    ratio = (math.sin(latr) * math.cos(zenith) - math.sin(declination)) / denominator
    angle = math.degrees(math.acos(max(-1.0, min(1.0, ratio))))
    azimuth = (angle + 180.0) % 360.0 if hour_angle > 0 else (540.0 - angle) % 360.0
    return 90.0 - math.degrees(zenith), azimuth


def event(lon, lat, zone, local_date, rising):
    """UTC seconds of sunrise or sunset on the local date, or None."""
    midnight = calendar.timegm(local_date + (0, 0, 0)) - zone * 3600
    guess = midnight + (6 if rising else 18) * 3600
    for _ in range(6):
        declination, eot = sun_terms(guess)
        latr = math.radians(lat)
        value = -math.tan(latr) * math.tan(declination)
        if abs(value) > 1.0:
            return None
        half_day = math.degrees(math.acos(value))
        noon = 720.0 - 4.0 * lon - eot
        minutes = noon - 4.0 * half_day if rising else noon + 4.0 * half_day
        day_utc = calendar.timegm(local_date + (0, 0, 0))
        guess = day_utc + minutes * 60.0
    # The moment must lie in the half of the local day that the search covers.
    local = guess - midnight
    if rising and not 0 <= local <= 43200:
        return None
    if not rising and not 43200 <= local <= 86400:
        return None
    return guess


def main():
    print("# Sun reference values: NOAA solar calculator equations, geometric altitude,")
    print("# sunrise and sunset at zenith 90 degrees without refraction.")
    print("# position <place> <longitude> <latitude> <utc seconds> <altitude> <azimuth>")
    print("# sunrise|sunset <place> <longitude> <latitude> <zone hours> <utc seconds of local")
    print("#     noon> <utc seconds of the event, or none>")
    for name, lon, lat, zone in PLACES:
        for date in DATES:
            for hour in HOURS:
                unix = calendar.timegm(date + (hour, 17, 0))
                altitude, azimuth = position(lon, lat, unix)
                if -5.0 <= altitude <= 85.0:
                    print(f"position {name} {lon} {lat} {unix} {altitude:.4f} {azimuth:.4f}")
            noon = calendar.timegm(date + (12, 0, 0)) - zone * 3600
            for kind, rising in (("sunrise", True), ("sunset", False)):
                moment = event(lon, lat, zone, date, rising)
                result = "none" if moment is None else str(int(round(moment)))
                print(f"{kind} {name} {lon} {lat} {zone} {noon} {result}")
    # Polar day and night: no sunrise in the first half day at latitude 80.
    for lat, date in ((80.0, (2021, 6, 21)), (80.0, (2023, 12, 21)), (-80.0, (2021, 6, 21))):
        noon = calendar.timegm(date + (12, 0, 0))
        for kind, rising in (("sunrise", True), ("sunset", False)):
            moment = event(15.0, lat, 1, date, rising)
            result = "none" if moment is None else str(int(round(moment)))
            print(f"{kind} Polar {15.0} {lat} 1 {noon - 3600} {result}")


if __name__ == "__main__":
    main()
