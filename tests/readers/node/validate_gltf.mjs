// Validates a glTF file (binary, or JSON with its buffers and images beside
// it) with the Khronos glTF-Validator and prints "errors N", "warnings N",
// "triangles N" and every message it gave.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { validateBytes } from 'gltf-validator';

const path = process.argv[2];
const bytes = new Uint8Array(readFileSync(path));
const report = await validateBytes(bytes, {
  maxIssues: 0,
  uri: path,
  externalResourceFunction: (uri) =>
    new Promise((resolve, reject) => {
      try {
        resolve(new Uint8Array(readFileSync(join(dirname(path), decodeURIComponent(uri)))));
      } catch (e) {
        reject(e.toString());
      }
    }),
});
console.log(`errors ${report.issues.numErrors}`);
console.log(`warnings ${report.issues.numWarnings}`);
console.log(`triangles ${report.info.totalTriangleCount ?? 0}`);
for (const m of report.issues.messages) console.log(`message ${m.severity} ${m.code} ${m.pointer ?? ''} ${m.message}`);
