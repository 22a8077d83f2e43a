// Validates a glTF binary file with the Khronos glTF-Validator and prints
// "errors N", "warnings N", "triangles N" and every message it gave.
import { readFileSync } from 'node:fs';
import { validateBytes } from 'gltf-validator';

const bytes = new Uint8Array(readFileSync(process.argv[2]));
const report = await validateBytes(bytes, { maxIssues: 0 });
console.log(`errors ${report.issues.numErrors}`);
console.log(`warnings ${report.issues.numWarnings}`);
console.log(`triangles ${report.info.totalTriangleCount ?? 0}`);
for (const m of report.issues.messages) console.log(`message ${m.severity} ${m.code} ${m.pointer ?? ''} ${m.message}`);
