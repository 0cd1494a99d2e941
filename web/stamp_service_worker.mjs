// Writes the page's service worker (page/service-worker.js filled in): the
// files it caches, every file of the page folder but itself and the text
// pages, and the cache's name, a hash of their names and contents. The
// music player's library is listed apart: the worker caches it after its
// install (page/service-worker.js says why).
//
//   node stamp_service_worker.mjs TEMPLATE PAGE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [template, pageDir] = process.argv.slice(2);
const kOwn = 'service-worker.js';
const kAfterInstall = new Set(['chiptune3/libopenmpt.worklet.js']);

function filesUnder(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).filter((e) => !e.name.startsWith('.')).flatMap((entry) => {
    const name = prefix + entry.name;
    if (entry.isDirectory()) return name === 'album' ? [] : filesUnder(path.join(dir, entry.name), `${name}/`);
    return name === kOwn ? [] : [name];
  }).sort();
}

const files = filesUnder(pageDir);
for (const name of kAfterInstall) {
  if (!files.includes(name)) throw new Error(`${name} is not in ${pageDir}`);
}
const hash = crypto.createHash('sha256');
for (const name of files) hash.update(`${name}\0`).update(fs.readFileSync(path.join(pageDir, name)));
const list = (names) => names.map((f) => JSON.stringify(f)).join(', ');
const worker = fs.readFileSync(template, 'utf8')
  .replace('@CACHE_VERSION@', hash.digest('hex').slice(0, 16))
  .replace('/* @CACHE_FILES@ */', list(files.filter((f) => !kAfterInstall.has(f))))
  .replace('/* @CACHE_FILES_AFTER_INSTALL@ */', list([...kAfterInstall]));
const out = path.join(pageDir, kOwn);
if (!fs.existsSync(out) || fs.readFileSync(out, 'utf8') !== worker) fs.writeFileSync(out, worker);
