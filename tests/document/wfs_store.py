#!/usr/bin/env python3
"""A small transactional WFS on loopback for the WFS client tests: one
feature type "st:wells" (namespace http://example.org/st) of points with
the properties NAME and DEPTH, held in memory.

GetFeature answers WFS 2.0.0 (GML 3.2, wfs:member) in pages of two
features, each page but the last naming the next in its "next" attribute,
and WFS 1.1.0 (GML 3.1.1, gml:featureMember) whole. Positions are
latitude first (urn:ogc:def:crs:EPSG::4326). A POST is a Transaction,
applied to the store in the version it declares: 2.0.0 with wfs:Insert,
wfs:Replace and wfs:Delete addressed by fes:ResourceId, 1.1.0 with
wfs:Insert, wfs:Update and wfs:Delete addressed by ogc:FeatureId. Anything
else, or an operation on a feature the store lacks, is refused with an
exception report and changes nothing. "GET /state" answers the store, a
line "id|NAME|DEPTH|latitude|longitude" for each feature, and "GET /reset"
restores the first five features; every request line and the version and
counts of each transaction applied go to the log.

usage: wfs_store.py <port file> <log file>
"""
import http.server
import json
import os
import sys
import urllib.parse
import xml.etree.ElementTree as ET

PORT_FILE, LOG_FILE = sys.argv[1], sys.argv[2]
ST = "http://example.org/st"
NS = {
    "2.0.0": {"wfs": "http://www.opengis.net/wfs/2.0", "fes": "http://www.opengis.net/fes/2.0",
              "gml": "http://www.opengis.net/gml/3.2"},
    "1.1.0": {"wfs": "http://www.opengis.net/wfs", "fes": "http://www.opengis.net/ogc",
              "gml": "http://www.opengis.net/gml"},
}
PAGE = 2

INITIAL = {
    "wells.1": {"NAME": "north", "DEPTH": "12.5", "pos": [50.5, 30.5]},
    "wells.2": {"NAME": "east", "DEPTH": "7", "pos": [51.0, 31.5]},
    "wells.3": {"NAME": "south", "DEPTH": "3", "pos": [50.2, 31.0]},
    "wells.4": {"NAME": "west", "DEPTH": "20", "pos": [50.8, 30.1]},
    "wells.5": {"NAME": "middle", "DEPTH": "9", "pos": [50.6, 30.9]},
}
store = dict((k, dict(v)) for k, v in INITIAL.items())
serial = [len(store)]


def log(text):
    with open(LOG_FILE, "a") as f:
        f.write(text + "\n")


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def feature(fid, item, version):
    pos = "%.10f %.10f" % tuple(item["pos"])
    gid = ' gml:id="%s"' % esc(fid)
    props = "".join("<st:%s>%s</st:%s>" % (k, esc(item[k]), k) for k in ("NAME", "DEPTH") if k in item)
    return ('<st:wells%s><st:geom><gml:Point srsName="urn:ogc:def:crs:EPSG::4326"><gml:pos>%s</gml:pos>'
            "</gml:Point></st:geom>%s</st:wells>" % (gid, pos, props))


def collection(version, start, base):
    ns = NS[version]
    ids = sorted(store, key=lambda k: int(k.split(".")[1]))
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n<wfs:FeatureCollection xmlns:wfs="%s" xmlns:gml="%s" '
            'xmlns:st="%s"' % (ns["wfs"], ns["gml"], ST))
    if version == "1.1.0":
        members = "".join("<gml:featureMember>%s</gml:featureMember>" % feature(i, store[i], version) for i in ids)
        return head + ' numberOfFeatures="%d">' % len(ids) + members + "</wfs:FeatureCollection>"
    page = ids[start:start + PAGE]
    members = "".join("<wfs:member>%s</wfs:member>" % feature(i, store[i], version) for i in page)
    more = ""
    if start + PAGE < len(ids):
        more = ' next="%s"' % esc(base + "&STARTINDEX=%d" % (start + PAGE))
    return (head + ' numberMatched="%d" numberReturned="%d"%s>' % (len(ids), len(page), more) + members +
            "</wfs:FeatureCollection>")


class Refused(Exception):
    pass


def local(tag):
    return tag.split("}")[-1]


def read_feature(node, ns):
    item = {}
    for child in node:
        name = local(child.tag)
        if name == "geom":
            pos = child.find(".//{%s}pos" % ns["gml"])
            if pos is None:
                raise Refused("no position")
            item["pos"] = [float(v) for v in pos.text.split()]
        elif name in ("NAME", "DEPTH"):
            item[name] = child.text or ""
        else:
            raise Refused("unknown property " + name)
    if "pos" not in item:
        raise Refused("no geometry")
    return item


def target(node, ns, version):
    if version == "2.0.0":
        rid = node.find("{%s}Filter/{%s}ResourceId" % (ns["fes"], ns["fes"]))
        fid = None if rid is None else rid.get("rid")
    else:
        rid = node.find("{%s}Filter/{%s}FeatureId" % (ns["fes"], ns["fes"]))
        fid = None if rid is None else rid.get("fid")
    if fid not in store:
        raise Refused("no feature %s" % fid)
    return fid


def apply(body):
    root = ET.fromstring(body)
    version = root.get("version")
    if version not in NS or local(root.tag) != "Transaction" or root.tag != "{%s}Transaction" % NS[version]["wfs"]:
        raise Refused("not a transaction of a known version")
    ns = NS[version]
    work = dict((k, dict(v)) for k, v in store.items())
    counts = {"insert": 0, "update": 0, "delete": 0}
    for op in root:
        kind = local(op.tag)
        if kind == "Insert":
            for node in op:
                serial[0] += 1
                work["wells.%d" % serial[0]] = read_feature(node, ns)
                counts["insert"] += 1
        elif kind == "Replace" and version == "2.0.0":
            fid = target(op, ns, version)
            work[fid] = read_feature(op[0], ns)
            counts["update"] += 1
        elif kind == "Update" and version == "1.1.0":
            fid = target(op, ns, version)
            for prop in op.findall("{%s}Property" % ns["wfs"]):
                name = local(prop.find("{%s}Name" % ns["wfs"]).text.split(":")[-1])
                value = prop.find("{%s}Value" % ns["wfs"])
                if name == "geom":
                    work[fid]["pos"] = [float(v) for v in value.find(".//{%s}pos" % ns["gml"]).text.split()]
                elif name in ("NAME", "DEPTH"):
                    work[fid][name] = value.text or ""
                else:
                    raise Refused("unknown property " + name)
            counts["update"] += 1
        elif kind == "Delete":
            del work[target(op, ns, version)]
            counts["delete"] += 1
        else:
            raise Refused("unknown operation " + kind)
    store.clear()
    store.update(work)
    return version, counts


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, kind):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        log("GET " + self.path)
        if path == "/state":
            ids = sorted(store, key=lambda k: int(k.split(".")[1]))
            self.answer(200, "".join("%s|%s|%s|%.7f|%.7f\n" % (i, store[i].get("NAME", ""), store[i].get("DEPTH", ""),
                                                                store[i]["pos"][0], store[i]["pos"][1]) for i in ids),
                        "text/plain")
            return
        if path == "/reset":
            store.clear()
            store.update((k, dict(v)) for k, v in INITIAL.items())
            serial[0] = len(store)
            self.answer(200, "reset", "text/plain")
            return
        keys = {k.upper(): v[0] for k, v in urllib.parse.parse_qs(query).items()}
        version = keys.get("VERSION", "2.0.0")
        names = keys.get("TYPENAMES", keys.get("TYPENAME", ""))
        if keys.get("REQUEST") != "GetFeature" or version not in NS or names != "st:wells":
            self.answer(400, '<ows:ExceptionReport xmlns:ows="http://www.opengis.net/ows/1.1"/>', "text/xml")
            return
        start = int(keys.get("STARTINDEX", "0"))
        base = "http://%s%s?%s" % (self.headers.get("Host"), path,
                                   "&".join(p for p in query.split("&") if not p.upper().startswith("STARTINDEX=")))
        self.answer(200, collection(version, start, base), "text/xml; subtype=gml/3.2")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        try:
            version, counts = apply(body)
        except (Refused, ET.ParseError, KeyError, ValueError, AttributeError, TypeError, IndexError) as e:
            log("REFUSED %s" % e)
            self.answer(400, '<ows:ExceptionReport xmlns:ows="http://www.opengis.net/ows/1.1"/>', "text/xml")
            return
        log("TRANSACTION %s %s" % (version, json.dumps(counts, sort_keys=True)))
        ns = NS[version]["wfs"]
        self.answer(200, '<?xml version="1.0"?><wfs:TransactionResponse xmlns:wfs="%s" version="%s">'
                         "<wfs:TransactionSummary><wfs:totalInserted>%d</wfs:totalInserted><wfs:totalUpdated>%d"
                         "</wfs:totalUpdated><wfs:totalDeleted>%d</wfs:totalDeleted></wfs:TransactionSummary>"
                         "</wfs:TransactionResponse>" % (ns, version, counts["insert"], counts["update"],
                                                          counts["delete"]), "text/xml")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
