#!/usr/bin/python3
"""Writes an NMEA 0183 log made with pynmea2 and, for every sentence, the
values pynmea2 reads from it.

Usage: nmea_log.py LOG EXPECT [SEED]

Each line of EXPECT belongs to the sentence on the same line of LOG:
  kind lat lon alt sats time
where a value pynmea2 does not give is '-'; lat and lon are in degrees; for
GSV sats is the visible count once the sky view is complete.
"""
import random
import sys

import pynmea2

TALKERS = ["GP", "GL", "GN"]


def dm(value, degree_digits):
    value = abs(value)
    degrees = int(value)
    minutes = (value - degrees) * 60
    return "%0*d%07.4f" % (degree_digits, degrees, minutes)


def hms(rng):
    return "%02d%02d%05.2f" % (rng.randrange(24), rng.randrange(60), rng.randrange(6000) / 100)


def main():
    log_name, expect_name = sys.argv[1], sys.argv[2]
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    lines, expects = [], []
    for i in range(600):
        talker = rng.choice(TALKERS)
        lat = rng.uniform(-89.9, 89.9)
        lon = rng.uniform(-179.9, 179.9)
        ns = "N" if lat >= 0 else "S"
        ew = "E" if lon >= 0 else "W"
        lat_t, lon_t = dm(lat, 2), dm(lon, 3)
        alt = "%.1f" % rng.uniform(-50, 3000)
        sats = "%02d" % rng.randrange(0, 25)
        time = hms(rng)
        kind = rng.choice(["GGA", "GGA", "RMC", "GLL", "GNS", "GSV", "VTG", "ZDA", "GGA_EMPTY"])
        if kind == "GGA":
            msg = pynmea2.GGA(talker, "GGA", (time, lat_t, ns, lon_t, ew, "1", sats, "0.9", alt, "M", "46.9", "M", "", ""))
        elif kind == "GGA_EMPTY":
            msg = pynmea2.GGA(talker, "GGA", (time, "", "", "", "", "0", "00", "", "", "M", "", "M", "", ""))
        elif kind == "RMC":
            date = "%02d%02d%02d" % (rng.randrange(1, 29), rng.randrange(1, 13), rng.randrange(100))
            msg = pynmea2.RMC(talker, "RMC", (time, "A", lat_t, ns, lon_t, ew, "000.5", "054.7", date, "020.3", "E"))
        elif kind == "GLL":
            msg = pynmea2.GLL(talker, "GLL", (lat_t, ns, lon_t, ew, time, "A"))
        elif kind == "GNS":
            msg = pynmea2.GNS(talker, "GNS", (time, lat_t, ns, lon_t, ew, "AA", sats, "1.0", alt, "46.9", "", ""))
        elif kind == "VTG":
            msg = pynmea2.VTG(talker, "VTG", ("054.7", "T", "034.4", "M", "005.5", "N", "010.2", "K"))
        elif kind == "ZDA":
            msg = pynmea2.ZDA(talker, "ZDA", (time, "11", "03", "2024", "03", "30"))
        else:
            total = rng.randrange(1, 5)
            count = rng.randrange(0, 4 * total + 1)
            for n in range(1, total + 1):
                fields = [str(total), str(n), "%02d" % count]
                for k in range(4):
                    if (n - 1) * 4 + k < count:
                        fields += ["%02d" % rng.randrange(1, 99), "%02d" % rng.randrange(90),
                                   "%03d" % rng.randrange(360), "%02d" % rng.randrange(60)]
                part = pynmea2.GSV(talker, "GSV", tuple(fields))
                lines.append(str(part))
                # The last message completes the sky view: its count of
                # satellites in view becomes the visible count.
                expects.append("GSV - - - %d -" % count if n == total else "GSV - - - - -")
            continue
        text = str(msg)
        parsed = pynmea2.parse(text)
        out = [kind.split("_")[0]]
        if kind in ("GGA", "RMC", "GLL", "GNS"):
            out += ["%.12f" % parsed.latitude, "%.12f" % parsed.longitude]
        else:
            out += ["-", "-"]
        out.append("%.3f" % float(parsed.altitude) if kind in ("GGA", "GNS") else "-")
        out.append(str(int(parsed.num_sats)) if kind in ("GGA", "GNS") else "-")
        if kind in ("RMC", "ZDA"):
            t = parsed.timestamp
            out.append("%.2f" % (t.hour * 10000 + t.minute * 100 + t.second + t.microsecond / 1e6))
        else:
            out.append("-")
        lines.append(text)
        expects.append(" ".join(out))
    with open(log_name, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(expect_name, "w") as f:
        f.write("\n".join(expects) + "\n")


if __name__ == "__main__":
    main()
