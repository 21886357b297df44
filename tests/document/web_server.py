#!/usr/bin/env python3
"""A loopback HTTP server in front of MapServer's CGI program for the web
layer tests: every GET runs mapserv with the request's query and the map
file given, logs the query, and answers with what mapserv wrote. Paths
"/status/<code>" answer with that HTTP status and "/cut" with a PNG cut
short, for the failure cases. The chosen port is written to a file.
MapServer reads its map file from the configuration file given.

usage: web_server.py <mapserver config file> <port file> <log file>
"""
import http.server
import os
import subprocess
import sys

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

    def do_GET(self):
        path, _, query = self.path.partition("?")
        with open(LOG_FILE, "a") as log:
            log.write(path + "?" + query + "\n")
        if path.startswith("/status/"):
            self.answer(int(path[8:]), b"failure", "text/plain")
            return
        if path == "/cut" and "GetMap" in query:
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
