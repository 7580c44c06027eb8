"""Serves the pages built by scripts/build-web: ORVALE2's page at "/", the environment's page, each
program's .js and .wasm (nothing else of the folder), and the manual's pages the build rendered,
which the page links, under "/manual/".

    serve.py FOLDER [PORT]    (default port 8000, on this machine only)
"""
import functools
import http.server
import os
import sys

PAGE = "orvale2"
PROGRAMS = (PAGE, "start", "center", "create", "train", "use", "putrange", "getrange", "newsheet", "namerange")
SERVED = {"/": PAGE + ".html", "/" + PAGE + ".html": PAGE + ".html", "/environment.html": "environment.html",
          **{"/" + name + extension: name + extension for name in PROGRAMS for extension in (".js", ".wasm")}}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
                      ".svg": "image/svg+xml"}

    def translate_path(self, path):
        manual = self.manual_file(path)
        return manual if manual else super().translate_path(path)

    def manual_file(self, path):
        """The file of the built manual a path names ("/manual/" its first page), or None."""
        path = path.split("?", 1)[0].split("#", 1)[0]
        if not path.startswith("/manual/"):
            return None
        manual = os.path.join(os.path.abspath(self.directory), "manual")
        file = os.path.normpath(os.path.join(manual, *(path[len("/manual/"):] or "README.html").split("/")))
        inside = os.path.commonpath([file, manual]) == manual
        return file if inside and os.path.isfile(file) else None

    def send_head(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if self.manual_file(path):
            return super().send_head()
        if path not in SERVED:
            self.send_error(404, "Not part of the page")
            return None
        self.path = "/" + SERVED[path]
        return super().send_head()

    def end_headers(self):
        # A rebuilt page is fetched again, never taken from the cache.
        self.send_header("Cache-Control", "no-store")
        # Cross-origin isolation, without which the page and the program's worker share no memory.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()



class QuietPageHandler(PageHandler):
    def log_message(self, format, *args):
        pass


def make_server(folder, port, host="127.0.0.1", quiet=False):
    handler = functools.partial(QuietPageHandler if quiet else PageHandler, directory=folder)
    return http.server.ThreadingHTTPServer((host, port), handler)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = sys.argv[1]
    port = sys.argv[2] if len(sys.argv) == 3 else "8000"
    if not port.isdigit() or not 0 < int(port) < 65536:
        print(f"serve.py: {port!r} is not a port number (1-65535)", file=sys.stderr)
        return 2
    port = int(port)
    if not os.path.isfile(os.path.join(folder, PAGE + ".html")):
        print(f"serve.py: no {PAGE}.html in {folder}: run scripts/build-web first", file=sys.stderr)
        return 1
    try:
        server = make_server(folder, port)
    except OSError as error:
        print(f"serve.py: cannot serve on port {port}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"ORVALE2 and the environment are at http://localhost:{port}/ (Ctrl-C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
