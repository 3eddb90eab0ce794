// A static file server for the built site on 127.0.0.1, on a port the system picks. The site is
// served from a folder below the server's root, as a host would put it anywhere, so that the page
// works only if everything it loads is relative to its own folder; every request is recorded.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';

export const SiteFolder = '/arcade/vostrelin/';

const ContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// The file that a request path names: under `root` (or among `extra`) when the path is in
// SiteFolder, under another folder when it is in that folder's path among `others`; null when it
// names none.
function fileFor(root, extra, others, path) {
  if (!path.startsWith(SiteFolder)) {
    const other = Object.keys(others).find((prefix) => path.startsWith(prefix));
    return other === undefined ? null : fileIn(others[other], decodeURIComponent(path.slice(other.length)));
  }
  const relative = decodeURIComponent(path.slice(SiteFolder.length));
  return Object.hasOwn(extra, relative) ? extra[relative] : fileIn(root, relative);
}

// The file `relative` names in the folder `root`, its index.html for a folder's address.
function fileIn(root, relative) {
  if (relative === '' || relative.endsWith('/')) {
    relative += 'index.html';
  }
  const file = normalize(join(root, relative));
  if (!file.startsWith(normalize(root) + sep)) {
    return null;
  }
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// Serves `root` at http://127.0.0.1:<port>/arcade/vostrelin/, and beside its files those of
// `extra` ({ name: path }: the benchmark's bare page); on the same origin, each folder of
// `options.others` at its own path ({ '/other/path/': folder }: another build of the site); every
// file with the response headers of `options.headers` besides its own (a host's
// Content-Security-Policy). Resolves to { url, origin, requests, close }: `url` is the site's folder,
// `requests` the list of { method, path, status } served so far.
export async function serveSite(root, extra = {}, { others = {}, headers = {} } = {}) {
  const requests = [];
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = request.method === 'GET' || request.method === 'HEAD' ? fileFor(root, extra, others, path) : null;
    const status = file ? 200 : 404;
    requests.push({ method: request.method, path, status });
    if (!file) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': ContentTypes[extname(file)] ?? 'application/octet-stream',
      'Content-Length': statSync(file).size,
      'Cache-Control': 'no-store',
      ...headers,
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}${SiteFolder}`,
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}
