#!/usr/bin/env python3
"""Serves the built site as a good static host does: every file with its type (.wasm as
application/wasm, so the browser compiles it while it downloads), gzipped for a browser that
accepts it (a phone on a slow link gets a third of the bytes), and revalidated rather than fetched
again (Last-Modified and ETag; an unchanged file costs a 304 and no body).

    serve.py SITE_DIR [--port N] [--bind ADDRESS]    (--port 0: any free port, printed)
"""
import argparse
import email.utils
import gzip
import hashlib
import http.server
import os
import threading
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
    ".wasm": "application/wasm", ".png": "image/png", ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json", ".json": "application/json",
}
# Already compressed, or too small to gain from it.
PLAIN = {".png"}
MIN_TO_COMPRESS = 1024


class Files:
    """The site's files as served: read, hashed and gzipped once per change of the file."""

    def __init__(self, root):
        self.root = Path(root).resolve()
        self.lock = threading.Lock()
        self.cache = {}

    def get(self, url_path):
        path = (self.root / url_path.lstrip("/")).resolve()
        if path.is_dir():
            path = path / "index.html"
        if self.root not in path.parents and path != self.root or not path.is_file():
            return None
        stat = path.stat()
        key = (stat.st_mtime_ns, stat.st_size)
        with self.lock:
            entry = self.cache.get(path)
            if entry and entry["key"] == key:
                return entry
        body = path.read_bytes()
        entry = {
            "key": key, "body": body, "type": TYPES.get(path.suffix, "application/octet-stream"),
            "etag": '"' + hashlib.sha256(body).hexdigest()[:20] + '"',
            "modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "gzip": None,
        }
        if path.suffix not in PLAIN and len(body) >= MIN_TO_COMPRESS:
            entry["gzip"] = gzip.compress(body, compresslevel=9, mtime=0)
        with self.lock:
            self.cache[path] = entry
        return entry


def handler(files):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_HEAD(self):
            self.respond(head=True)

        def do_GET(self):
            self.respond(head=False)

        def respond(self, head):
            entry = files.get(self.path.split("?", 1)[0].split("#", 1)[0])
            if entry is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            zipped = entry["gzip"] is not None and "gzip" in self.headers.get("Accept-Encoding", "")
            etag = entry["etag"][:-1] + ('-gz"' if zipped else '"')
            fresh = self.headers.get("If-None-Match") == etag or (
                "If-None-Match" not in self.headers and
                self.headers.get("If-Modified-Since") == entry["modified"])
            self.send_response(304 if fresh else 200)
            self.send_header("Content-Type", entry["type"])
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", entry["modified"])
            # Always asked again, answered with a 304 while unchanged: a new build shows at once.
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            if fresh:
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            body = entry["gzip"] if zipped else entry["body"]
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)

        def log_message(self, fmt, *args):
            if os.environ.get("BROADSIDE_SERVE_LOG"):
                super().log_message(fmt, *args)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler(Files(args.site)))
    host, port = server.server_address[:2]
    # The line the browser tests wait for (with --port 0 it names the port the system chose).
    print(f"web: serving on http://{host}:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
