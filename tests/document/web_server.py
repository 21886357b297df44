#!/usr/bin/env python3
"""A loopback HTTP server in front of MapServer's CGI program for the web
layer tests: every GET runs mapserv with the request's query and the map
file given, logs the query, and answers with what mapserv wrote. Paths
"/status/<code>" answer with that HTTP status and "/cut" with a PNG (or
a coverage) cut short, for the failure cases. The chosen port is written to a file.
MapServer reads its map file from the configuration file given.

WMTS requests are answered here: GetCapabilities with the file
"wmts.xml" beside the configuration file, GetTile with a 256 x 256 GetMap
of mapserv over the tile's box in a web-Mercator tile grid (matrix "z" is
zoom z), or for the tile matrix set "geographic" in a grid of degrees
(2^(z+1) by 2^z tiles from 180 W, 90 N); below the path "/tilefail" every
tile fails with HTTP 500.
The path "/wms111" is a service that speaks WMS 1.1.1 only: its
capabilities are mapserv's 1.1.1 ones whatever version is asked (as
version negotiation gives), and a GetMap of another version, or naming CRS
rather than SRS, is answered with a service exception.
Paths "/static/<stem>" answer each request with the file
"<stem>.<request in lower case>" beside the configuration file (for
instance "huge.getmap"), whatever else the query says: the hostile
answers of the client tests.
POST requests are WFS transactions: the body is appended to the
file "transactions.xml" beside the configuration file and answered with a
TransactionResponse.

usage: web_server.py <mapserver config file> <port file> <log file>
"""
import http.server
import os
import subprocess
import sys
import urllib.parse

CONFIG, PORT_FILE, LOG_FILE = sys.argv[1], sys.argv[2], sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def mapserv(self, query):
        env = dict(os.environ, QUERY_STRING=query, REQUEST_METHOD="GET", MAPSERVER_CONFIG_FILE=CONFIG)
        out = subprocess.run(["mapserv"], env=env, capture_output=True).stdout
        head, _, body = out.partition(b"\r\n\r\n")
        return head, body

    def wmts(self, path, keys):
        folder = os.path.dirname(CONFIG)
        if keys.get("REQUEST") == "GetTile" and path == "/tilefail":
            self.answer(500, b"failure", "text/plain")
            return
        if keys.get("REQUEST") == "GetCapabilities":
            with open(os.path.join(folder, "wmts.xml"), "rb") as f:
                self.answer(200, f.read(), "application/xml")
            return
        try:
            z, row, col = int(keys["TILEMATRIX"]), int(keys["TILEROW"]), int(keys["TILECOL"])
        except (KeyError, ValueError):
            self.answer(400, b"bad tile", "text/plain")
            return
        if keys.get("TILEMATRIXSET") == "geographic":
            span = 180.0 / (1 << z)
            crs = "EPSG:4326"  # latitude first in 1.3.0
            box = "%.12f,%.12f,%.12f,%.12f" % (90 - (row + 1) * span, -180 + col * span,
                                               90 - row * span, -180 + (col + 1) * span)
        else:
            half = 20037508.342789244
            span = 2 * half / (1 << z)
            crs = "EPSG:3857"
            box = "%.9f,%.9f,%.9f,%.9f" % (-half + col * span, half - (row + 1) * span,
                                           -half + (col + 1) * span, half - row * span)
        query = urllib.parse.urlencode({"SERVICE": "WMS", "VERSION": "1.3.0", "REQUEST": "GetMap",
                                        "LAYERS": keys.get("LAYER", ""), "STYLES": "", "CRS": crs,
                                        "BBOX": box, "WIDTH": "256", "HEIGHT": "256", "FORMAT": "image/png",
                                        "TRANSPARENT": "TRUE"})
        _, body = self.mapserv(query)
        self.answer(200, body, "image/png")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(LOG_FILE, "a") as log:
            log.write("POST " + self.path + "\n")
        with open(os.path.join(os.path.dirname(CONFIG), "transactions.xml"), "ab") as f:
            f.write(body + b"\n")
        self.answer(200, b'<?xml version="1.0"?><wfs:TransactionResponse xmlns:wfs="http://www.opengis.net/wfs/2.0"'
                         b' version="2.0.0"/>', "application/xml")

    def do_GET(self):
        path, _, query = self.path.partition("?")
        with open(LOG_FILE, "a") as log:
            log.write(path + "?" + query + "\n")
        keys = {k.upper(): v[0] for k, v in urllib.parse.parse_qs(query).items()}
        if path.startswith("/static/"):
            stem = os.path.basename(path[8:])
            name = os.path.join(os.path.dirname(CONFIG), stem + "." + keys.get("REQUEST", "").lower())
            if not stem or not os.path.isfile(name):
                self.answer(404, b"no such file", "text/plain")
                return
            with open(name, "rb") as f:
                body = f.read()
            self.answer(200, body, "application/xml" if body.startswith(b"<") else "application/octet-stream")
            return
        if keys.get("SERVICE", "").upper() == "WMTS" and not path.startswith("/status/"):
            self.wmts(path, keys)
            return
        if path.startswith("/status/"):
            self.answer(int(path[8:]), b"failure", "text/plain")
            return
        if path == "/wms111":
            if keys.get("REQUEST") == "GetCapabilities":
                fields = {k: v[0] for k, v in urllib.parse.parse_qs(query).items() if k.upper() != "VERSION"}
                query = urllib.parse.urlencode(dict(fields, VERSION="1.1.1"))
            elif keys.get("VERSION") != "1.1.1" or "CRS" in keys or "SRS" not in keys:
                self.answer(200, b'<?xml version="1.0"?><ServiceExceptionReport version="1.1.1"><ServiceException>'
                                 b'WMS 1.1.1 only</ServiceException></ServiceExceptionReport>',
                            "application/vnd.ogc.se_xml")
                return
        if path == "/cut" and ("GetMap" in query or "GetCoverage" in query):
            env = dict(os.environ, QUERY_STRING=query, REQUEST_METHOD="GET", MAPSERVER_CONFIG_FILE=CONFIG)
            out = subprocess.run(["mapserv"], env=env, capture_output=True).stdout
            head, _, body = out.partition(b"\r\n\r\n")
            self.answer(200, body[: len(body) // 2], "image/png")
            return
        env = dict(os.environ, QUERY_STRING=query, REQUEST_METHOD="GET", MAPSERVER_CONFIG_FILE=CONFIG)
        out = subprocess.run(["mapserv"], env=env, capture_output=True).stdout
        head, _, body = out.partition(b"\r\n\r\n")
        kind = "application/octet-stream"
        status = 200
        for line in head.decode("latin-1").split("\r\n"):
            name, _, value = line.partition(":")
            if name.lower() == "content-type":
                kind = value.strip()
            elif name.lower() == "status":
                status = int(value.strip().split()[0])
        self.answer(status, body, kind)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
