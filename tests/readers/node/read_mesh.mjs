// Reads a Wavefront OBJ, binary STL or glTF binary file with three.js's own
// loaders and prints what they built: "triangles N", the bounds
// "min x y z" / "max x y z" in model units, and how the stored normals agree
// with the winding: "normals C against A flat F min_dot D", counting the
// corners whose normal points away from their triangle's face normal as
// three.js computes it from the corner order (Triangle.getNormal), the
// triangles too thin for a face normal, and the smallest dot product of a
// corner normal with its face normal.
import { readFileSync } from 'node:fs';
import { Box3, Mesh, Triangle, Vector3 } from 'three';
import { OBJLoader } from 'three/examples/jsm/loaders/OBJLoader.js';
import { STLLoader } from 'three/examples/jsm/loaders/STLLoader.js';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

// Node has no image decoder: embedded images go through the loader's own
// path (fetch of the image's blob, createImageBitmap) to this stand-in.
globalThis.self = globalThis;
globalThis.createImageBitmap = async () => ({ width: 1, height: 1, close() {} });

const path = process.argv[2];
const bytes = readFileSync(path);
const arrayBuffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);

function report(root) {
  root.updateMatrixWorld(true);
  let triangles = 0;
  const box = new Box3();
  const point = new Vector3();
  let checked = 0, against = 0, flat = 0, minDot = Infinity;
  const a = new Vector3(), b = new Vector3(), c = new Vector3(), face = new Vector3(), stored = new Vector3();
  root.traverse((node) => {
    if (!node.isMesh) return;
    const positions = node.geometry.getAttribute('position');
    const index = node.geometry.getIndex();
    const corners = index ? index.count : positions.count;
    triangles += corners / 3;
    for (let i = 0; i < corners; i++) {
      point.fromBufferAttribute(positions, index ? index.getX(i) : i).applyMatrix4(node.matrixWorld);
      box.expandByPoint(point);
    }
    const normals = node.geometry.getAttribute('normal');
    if (!normals) return;
    const at = (i) => (index ? index.getX(i) : i);
    for (let i = 0; i + 2 < corners; i += 3) {
      a.fromBufferAttribute(positions, at(i));
      b.fromBufferAttribute(positions, at(i + 1));
      c.fromBufferAttribute(positions, at(i + 2));
      Triangle.getNormal(a, b, c, face);
      if (face.lengthSq() === 0) {
        flat++;
        continue;
      }
      for (let k = 0; k < 3; k++) {
        stored.fromBufferAttribute(normals, at(i + k)).normalize();
        const dot = stored.dot(face);
        checked++;
        if (!(dot > 0)) against++;
        minDot = Math.min(minDot, dot);
      }
    }
  });
  console.log(`triangles ${triangles}`);
  if (triangles > 0) {
    console.log(`min ${box.min.x} ${box.min.y} ${box.min.z}`);
    console.log(`max ${box.max.x} ${box.max.y} ${box.max.z}`);
  }
  console.log(`normals ${checked} against ${against} flat ${flat} min_dot ${checked ? minDot : 1}`);
}

if (path.endsWith('.obj')) {
  report(new OBJLoader().parse(bytes.toString('utf8')));
} else if (path.endsWith('.stl')) {
  report(new Mesh(new STLLoader().parse(arrayBuffer)));
} else if (path.endsWith('.glb')) {
  new GLTFLoader().parse(arrayBuffer, '', (gltf) => report(gltf.scene), (error) => {
    console.error(String(error));
    process.exit(1);
  });
} else {
  console.error(`not a file type this script reads: ${path}`);
  process.exit(2);
}
